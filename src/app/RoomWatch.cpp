// The game's side of the follower: the watcher's ENet link, the console lines and the notes.
#include "app/RoomWatch.h"

#include <iostream>

#include "app/MatchFollower.h"
#include "app/PlayerNotes.h"
#include "df/Locations.h"
#include "df/LogManager.h"
#include "df/platform/FrontEnd.h"
#include "net/OnlineRunner.h"
#include "net/WatchLink.h"
#include "system/SystemClock.h"

// Connects a WatchLink to the room's server, then leaves the session to a MatchFollower, whose
// hooks lead back to the link, the console and the notes. The link and the follower share one
// feed, which carries the match between them. The hooks capture these locals by reference, so all
// must outlive run().
int watchRoom(const OnlineOptions& request, df::FrontEndOpener open, const df::Config& settings) {
  PlayerNotes notes;
  notes.addAll(settings.warnings);
  std::string server;
  std::uint16_t port = 0;
  std::string error;
  WatchFeed feed(request.watch_code);
  WatchLink link(feed);
  // The order matters: roomServer() supplies the server and port that start() then uses, and
  // either failure reports through the same error string.
  if (!request.roomServer(server, port, error) || link.start(server, port, error) != 0) {
    notes.add(error);
    return ONLINE_NO_CONNECTION;
  }
  std::cout << "Pounce: asking " << server << " to watch room " << request.watch_code << " ...; Ctrl+C stops."
            << std::endl;
  df::SystemClock wait_clock;
  MatchFollower follower(feed, wait_clock);
  follower.service = [&link](int timeout_ms) { link.service(timeout_ms); };
  follower.say = [](const std::string& line) { std::cout << "Pounce: " << line << std::endl; };
  follower.note = [&notes](const std::string& line) { notes.add(line); };
  follower.open_front_end = [open](const df::Config& config, std::string& why) { return open(config, why); };
  follower.started = [&notes]() {
    // Without a held terminal, notes keep going to stderr at once.
    if (df::GameManager::getInstance().getFrontEnd().screen->holdsTerminal()) notes.hold();
    df::LogManager::getInstance().setFlush(true);
  };
  follower.finished = [&notes]() { notes.release(); };
  const std::string& data_folder = df::Locations::current().data_folder;
  const int status = follower.run(settings, data_folder);
  link.close();
  // Harmless after the finished hook's release: the waiting list is already empty, so nothing is
  // written twice.
  notes.release();
  return status;
}
