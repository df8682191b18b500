// Each player's keys: the defaults, and the ones in force (keys_one and keys_two of the
// configuration), in the order jump, stomp, dash left, dash right, charge, second charge
// key, left, right.
#ifndef POUNCE_PLAYER_KEYS_H
#define POUNCE_PLAYER_KEYS_H

#include <vector>

#include "df/Keyboard.h"

struct PlayerKeys {
  df::Keyboard::Key jump, stomp, dash_left, dash_right, charge, charge_alt, left, right;
};

// W S Q E F LEFTSHIFT A D for player one, I K U O H SEMICOLON J L for player two;
// empty for any other player number.
const std::vector<df::Keyboard::Key>& defaultKeys(int player);
// The configured keys when the configuration holds a full list, else the defaults.
// False for a player number other than 1 or 2.
bool keysInForce(int player, PlayerKeys& keys);
// The configured list differs from the defaults for that player.
bool keysRemapped(int player);

#endif
