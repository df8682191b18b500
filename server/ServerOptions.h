// The command line of pounce-server: --port, --max-rooms, --bind and --expire-after, each
// refused with a clear reason when out of range.
#ifndef POUNCE_SERVER_OPTIONS_H
#define POUNCE_SERVER_OPTIONS_H

#include <string>

#include "RoomServer.h"

const char* const SERVER_USAGE =
    "usage: pounce-server [--port N] [--max-rooms N] [--bind IPV4] [--expire-after SECONDS]";

struct ServerOptions {
  RoomServer::Settings settings;
  bool help = false;
  bool version = false;
};

// False with the reason in `error` for an unknown option, a missing value or a bad number.
bool parseServerOptions(int argc, const char* const* argv, ServerOptions& options, std::string& error);

#endif
