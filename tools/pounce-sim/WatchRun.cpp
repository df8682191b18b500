// The watcher's link and feed, the follower shared with the game, and the trace written by a
// thread of its own as the players' online traces are. "watching CODE" goes to stdout once the
// server lets this watcher in (a test or a script waits for it there).
#include "WatchRun.h"

#include <iostream>
#include <memory>

#include "LineWriter.h"
#include "app/MatchFollower.h"
#include "df/ObjectList.h"
#include "df/WorldManager.h"
#include "headless/HeadlessFrontEnd.h"
#include "net/OnlineRunner.h"
#include "net/WatchLink.h"
#include "system/SystemClock.h"
#include "trace/TraceWriter.h"

namespace sim {

int runWatch(const SimOptions& options, const df::Config& config, std::ostream* p_trace) {
  std::string server;
  std::uint16_t port = 0;
  std::string error;
  WatchFeed feed(options.net.watch_code);
  WatchLink link(feed);
  if (!options.net.roomServer(server, port, error) || link.start(server, port, error) != 0) {
    std::cerr << "pounce-sim: " << error << '\n';
    return ONLINE_NO_CONNECTION;
  }
  df::SystemClock wait_clock;
  MatchFollower follower(feed, wait_clock);
  bool told = false;
  follower.service = [&](int timeout_ms) {
    link.service(timeout_ms);
    if (!told && feed.state() == WatchFeed::State::WATCHING) {
      std::cout << "watching " << feed.code() << std::endl;
      told = true;
    }
  };
  follower.note = [](const std::string& line) { std::cerr << "pounce-sim: " << line << '\n'; };
  follower.open_front_end = [](const df::Config&, std::string&) {
    df::FrontEnd front_end = df::makeHeadlessFrontEnd();
    front_end.clock = std::make_unique<df::SystemClock>();
    return front_end;
  };
  std::unique_ptr<LineWriter> lines = p_trace ? std::make_unique<LineWriter>(*p_trace) : nullptr;
  if (lines) {
    // The line of each frame shown, as the players' describe it (objects, then the frame's sounds).
    follower.on_frame = [&](long frame, const std::vector<ReplaySound>& sounds) {
      std::vector<df::AudioAction> actions;
      actions.reserve(sounds.size());
      for (const ReplaySound& s : sounds) actions.push_back({s.frame, s.music, s.label, s.action, s.loop});
      df::ObjectList all = df::WorldManager::getInstance().getAllObjects(true);
      std::vector<const df::Object*> objects;
      objects.reserve(static_cast<size_t>(all.getCount()));
      for (int i = 0; i < all.getCount(); ++i) objects.push_back(all.at(i));
      lines->add(TraceWriter::frameLine(frame, objects, actions) + '\n');
    };
  }
  const int status = follower.run(config, "");
  link.close();
  if (lines) lines->finish();
  return status;
}

}  // namespace sim
