// The online options both programs take (--host [PORT], --join HOST[:PORT], --input-delay N,
// and to meet through a server's room --room [CODE], --server HOST[:PORT], --no-direct, or to
// watch a room's match --watch CODE),
// read one at a time by one reader with one set of messages. Needs no network library, so a
// build without online play can still name the options it refuses.
#ifndef POUNCE_ONLINE_OPTIONS_H
#define POUNCE_ONLINE_OPTIONS_H

#include <cstdint>
#include <string>

struct OnlineOptions {
  static const std::uint16_t DEFAULT_PORT = 7777;
  static const int DEFAULT_INPUT_DELAY = 1;

  bool host = false;
  std::string join_host;  // empty: not joining
  std::uint16_t port = DEFAULT_PORT;
  int input_delay = DEFAULT_INPUT_DELAY;
  // Or meet through a room of a server: a new room (this player hosts) or the one of the code.
  bool room = false;
  std::string room_code;  // upper case; empty: create a room
  bool no_direct = false;  // skip the direct attempt: the server relays
  std::string server;      // HOST[:PORT] of the server (the game takes its setting 'server')
  // Or watch the match of a room by its code (--watch CODE): nothing is played.
  std::string watch_code;  // upper case; empty: not watching

  bool active() const { return host || !join_host.empty() || room || watching(); }
  bool watching() const { return !watch_code.empty(); }
  // Through a server: a room played or watched.
  bool throughServer() const { return room || watching(); }
  // This player is player one and gives the seed: the host, or a room's creator.
  bool hosting() const { return host || (room && room_code.empty()); }
  // The room's server as host and port (7780 by default); false with the reason when there is
  // none or it is malformed.
  bool roomServer(std::string& name, std::uint16_t& port, std::string& error) const;

  // Whether `name` ("--host") is one of the online options.
  static bool isOption(const std::string& name);
  // Reads one online option and its value ("" when none was given: --host alone waits on the
  // default port). False, with the reason, for a bad port or delay.
  bool read(const std::string& name, const std::string& value, std::string& error);
  // Once every option is read: false, with the reason, for a combination that cannot be played.
  bool check(std::string& error) const;
};

#endif
