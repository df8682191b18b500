// The game watching a room's match: `pounce --server HOST[:PORT] --watch CODE` connects to the
// server (saying so on the console), then follows the match on the chosen front end.
#ifndef POUNCE_ROOM_WATCH_H
#define POUNCE_ROOM_WATCH_H

#include "df/Config.h"
#include "df/GameManager.h"
#include "net/OnlineOptions.h"

// Watches until the match ends, the watcher leaves or the server goes away; what the watcher
// must read goes to stderr once the terminal is given back. The status is the online runner's.
int watchRoom(const OnlineOptions& request, df::FrontEndOpener open, const df::Config& settings);

#endif
