// Each player's keys on the shared keyboard: the cats read them, and so does the computer
// opponent, which presses the same keys a person would.
#ifndef POUNCE_PLAYER_KEYS_H
#define POUNCE_PLAYER_KEYS_H

#include "df/Keyboard.h"

// One player's keys. Charging has two keys per player.
struct PlayerKeys {
  df::Keyboard::Key jump, stomp, dash_left, dash_right, charge, charge_alt, left, right;
};

const PlayerKeys PLAYER_ONE_KEYS = {df::Keyboard::W, df::Keyboard::S, df::Keyboard::Q,
                                    df::Keyboard::E, df::Keyboard::F, df::Keyboard::LEFTSHIFT,
                                    df::Keyboard::A, df::Keyboard::D};
const PlayerKeys PLAYER_TWO_KEYS = {df::Keyboard::I, df::Keyboard::K, df::Keyboard::U,
                                    df::Keyboard::O, df::Keyboard::H, df::Keyboard::SEMICOLON,
                                    df::Keyboard::J, df::Keyboard::L};

// The keys of player 1 or 2; nullptr for any other number.
inline const PlayerKeys* keysOfPlayer(int player) {
  return player == 1 ? &PLAYER_ONE_KEYS : player == 2 ? &PLAYER_TWO_KEYS : nullptr;
}

#endif
