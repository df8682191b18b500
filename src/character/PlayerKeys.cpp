// The players' key maps: the game's defaults, and the lists the configuration puts in force.
#include "character/PlayerKeys.h"

#include "df/Config.h"
#include "df/GameManager.h"

namespace {

// Chooses between a player's configured keys and the built-in ones: a configured list counts only
// at exactly PLAYER_KEY_COUNT entries, and keysInForce and keysRemapped share that test.
const std::vector<df::Keyboard::Key>& configured(int player) {
  const df::Config& config = df::GameManager::getInstance().getConfig();
  return player == 1 ? config.keys_one : config.keys_two;
}

}  // namespace

const std::vector<df::Keyboard::Key>& defaultKeys(int player) {
  using namespace df::Keyboard;
  // Position gives each key its role: keysInForce reads by index, so W at 0 becomes jump and D at
  // 7 right.
  static const std::vector<Key> one = {W, S, Q, E, F, LEFTSHIFT, A, D};
  static const std::vector<Key> two = {I, K, U, O, H, SEMICOLON, J, L};
  static const std::vector<Key> none;
  return player == 1 ? one : player == 2 ? two : none;
}

bool keysInForce(int player, PlayerKeys& keys) {
  // Must precede the lookups: configured() answers any number but 1 with player two's list, and
  // the defaults would be empty; keys stays untouched.
  if (player != 1 && player != 2) return false;
  const std::vector<df::Keyboard::Key>& list = configured(player);
  // A list of another length is passed over whole, not topped up from the defaults.
  const std::vector<df::Keyboard::Key>& keys_list =
      list.size() == static_cast<size_t>(df::PLAYER_KEY_COUNT) ? list : defaultKeys(player);
  keys = PlayerKeys{keys_list[0], keys_list[1], keys_list[2], keys_list[3],
                    keys_list[4], keys_list[5], keys_list[6], keys_list[7]};
  return true;
}

bool keysRemapped(int player) {
  const std::vector<df::Keyboard::Key>& list = configured(player);
  // Order counts, so the default keys with two swapped are a remap.
  return list.size() == static_cast<size_t>(df::PLAYER_KEY_COUNT) && list != defaultKeys(player);
}
