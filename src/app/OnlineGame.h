// The game played online: `pounce --host [PORT]`, `pounce --join HOST[:PORT]` or `pounce --room
// [CODE]` (through a server) connects first
// (saying so on the console), then starts the chosen front end with the host's seed and plays
// the whole session, title screen included, through the rollback session.
#ifndef POUNCE_ONLINE_GAME_H
#define POUNCE_ONLINE_GAME_H

#include <string>
#include <vector>

#include "app/OnlineHeader.h"
#include "df/GameManager.h"
#include "net/OnlineOptions.h"

// Plays the session with the given settings (the seed and keys are the session's); what the
// player must read (refusals, "the other player left") goes to stderr once the terminal is
// given back. A host whose guest is lost waits for another. The exit status is the online
// runner's (OnlineStatus) of the last session.
int playOnline(const OnlineOptions& request, df::FrontEndOpener open, const df::Config& settings);

#endif
