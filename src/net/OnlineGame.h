// The game played online: `pounce --host [PORT]` or `pounce --join HOST[:PORT]` connects first
// (saying so on the console), then starts the chosen front end with the host's seed and plays
// the whole session, title screen included, through the rollback session.
#ifndef POUNCE_ONLINE_GAME_H
#define POUNCE_ONLINE_GAME_H

#include <cstdint>
#include <string>

#include "df/GameManager.h"

struct OnlineRequest {
  bool host = false;
  std::string join_host;  // empty: not joining
  std::uint16_t port = 7777;
  int input_delay = 1;
  // Or meet through a room of the settings' server: a new room (hosting) or the one of the code.
  bool room = false;
  std::string room_code;
  bool no_direct = false;
  bool active() const { return host || !join_host.empty() || room; }
};

// The server of a room, from the settings' HOST[:PORT]; false with the reason when there is none.
bool roomServer(const std::string& setting, std::string& host, std::uint16_t& port, std::string& error);

// Reads --host [PORT], --join HOST[:PORT], --room [CODE], --no-direct and --input-delay N from the command line, leaving
// every other argument alone. False, with the reason, for a bad port, delay or combination.
bool parseOnlineArgs(int argc, const char* const* argv, OnlineRequest& request, std::string& error);

// Plays the session with the given settings (the seed and keys are the session's); what the
// player must read (refusals, "the other player left") goes to stderr once the terminal is
// given back. The exit status, 0 however it ends.
int playOnline(const OnlineRequest& request, df::FrontEndOpener open, const df::Config& settings);

#endif
