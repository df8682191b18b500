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
  bool active() const { return host || !join_host.empty(); }
};

// Reads --host [PORT], --join HOST[:PORT] and --input-delay N from the command line, leaving
// every other argument alone. False, with the reason, for a bad port, delay or combination.
bool parseOnlineArgs(int argc, const char* const* argv, OnlineRequest& request, std::string& error);

// Plays the session with the given settings (the seed and keys are the session's); what the
// player must read (refusals, "the other player left") goes to stderr once the terminal is
// given back. The exit status, 0 however it ends.
int playOnline(const OnlineRequest& request, df::FrontEndOpener open, const df::Config& settings);

#endif
