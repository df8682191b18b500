// What the game derives from a player number (1 or 2): the word its resource labels begin
// with, its sprites, and the respawn point where its cat starts a match and comes back.
#ifndef POUNCE_PLAYERS_H
#define POUNCE_PLAYERS_H

#include <string>

#include "df/Vector.h"

namespace df {
class Sprite;
}

// "one" for player 1, "two" for player 2, nullptr for any other number.
const char* playerWord(int player);

// The sprite labelled with the player word, "_" and `what` ("one_laser"), or nullptr when the
// number is no player's or no such sprite is loaded.
df::Sprite* playerSprite(int player, const std::string& what);

// (W / 2 - 10, 5) for player 1 and (W / 2 + 10, 5) for player 2, W the width of the world's
// boundary; false, leaving `point` alone, for any other number.
bool respawnPoint(int player, df::Vector& point);

#endif
