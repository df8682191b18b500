// The command line of pounce-server: --port, --max-rooms, --bind, --expire-after, the WebSocket
// door's --ws-port, --tls-cert and --tls-key, and the watchers' --max-watchers and
// --max-room-watchers, each refused with a clear reason when out of range.
#ifndef POUNCE_SERVER_OPTIONS_H
#define POUNCE_SERVER_OPTIONS_H

#include <string>

#include "RoomServer.h"

const char* const SERVER_USAGE =
    "usage: pounce-server [--port N] [--max-rooms N] [--bind IPV4] [--expire-after SECONDS]\n"
    "                     [--ws-port N|off] [--tls-cert FILE --tls-key FILE]\n"
    "                     [--max-watchers N] [--max-room-watchers N] [--watch-minutes N]\n"
    "  --port N             UDP port of the native game's door (7780; 0: any free one)\n"
    "  --ws-port N|off      TCP port of the browsers' WebSocket door (7781; 0: any free one;\n"
    "                       off: no WebSocket door)\n"
    "  --tls-cert, --tls-key  the door speaks wss:// with this certificate and key (PEM)\n"
    "  --max-watchers N     watchers of all rooms together (1000, or what ENet's 4095 peers\n"
    "                       leave beside 2 per room and 95 spare)\n"
    "  --max-room-watchers N  watchers of one room (256)\n"
    "  --watch-minutes N    a session a newcomer can still watch from its start (30; 1,800\n"
    "                       frames, 14 KB a minute per room)";

struct ServerOptions {
  RoomServer::Settings settings;
  bool help = false;
  bool version = false;
};

// False with the reason in `error` for an unknown option, a missing value, a bad number or
// settings that do not go together.
bool parseServerOptions(int argc, const char* const* argv, ServerOptions& options, std::string& error);

#endif
