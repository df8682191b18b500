// The online loop of pounce-sim: a frame every frame time (a little longer for the player
// ahead), the link serviced while waiting for the next, and a clear line on stderr for every
// way a match can end early.
#include "OnlineRun.h"

#include <chrono>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <thread>

#include "LineWriter.h"
#include "TraceWriter.h"
#include "df/GameManager.h"
#include "df/KeyRecorder.h"
#include "df/LogManager.h"
#include "df/ObjectList.h"
#include "df/WorldManager.h"
#include "flow/Startup.h"
#include "headless/HeadlessFrontEnd.h"
#include "net/DataDigest.h"
#include "net/MatchSettings.h"
#include "net/NetLink.h"
#include "net/OnlineMatch.h"
#include "net/RollbackAudio.h"
#include "net/RollbackSession.h"
#include "net/SavedTypes.h"

namespace sim {

namespace {

using Clock = std::chrono::steady_clock;

long msSince(Clock::time_point start) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// Services the link until it is connected or closed, or `limit_ms` passes. A room's code is
// the first line on stdout as soon as the server gives it (a test or a script reads it there).
bool connect(NetLink& link, int limit_ms, bool show_code) {
  const Clock::time_point start = Clock::now();
  bool code_shown = false;
  while (link.state() != LinkState::CONNECTED && link.state() != LinkState::CLOSED && msSince(start) < limit_ms) {
    link.service(20);
    if (show_code && !code_shown && !link.roomCode().empty()) {
      std::cout << "room " << link.roomCode() << std::endl;
      code_shown = true;
    }
  }
  return link.state() == LinkState::CONNECTED;
}

std::string describe(long frame, const std::vector<AudioNote>& notes) {
  std::vector<df::AudioAction> actions;
  actions.reserve(notes.size());
  for (const AudioNote& n : notes) actions.push_back({frame, n.music, n.label, n.action, n.loop});
  df::ObjectList all = df::WorldManager::getInstance().getAllObjects(true);
  std::vector<const df::Object*> objects;
  objects.reserve(static_cast<std::size_t>(all.getCount()));
  for (int i = 0; i < all.getCount(); ++i) objects.push_back(all.at(i));
  return TraceWriter::frameLine(frame, objects, actions);
}

}  // namespace

int runOnline(const SimOptions& options, df::Config config, const std::vector<InputEvent>& events,
              std::ostream* p_trace, std::ostream* p_record) {
  NetHello mine;
  mine.data_digest = dataDigest(".");
  NetLink link(mine);
  std::string error;
  const std::uint32_t seed = options.has_seed ? options.seed
                             : config.has_random_seed ? config.random_seed
                                                      : std::random_device{}();
  // A room's creator hosts: it gives the seed and waits as long as a host does.
  const bool hosting = options.host || (options.room && options.room_code.empty());
  if (options.room) {
    RoomRequest request;
    request.server = options.server_host;
    request.port = static_cast<std::uint16_t>(options.server_port);
    request.code = options.room_code;
    request.no_direct = options.no_direct;
    if (link.room(request, seed, error) != 0) {
      std::cerr << "pounce-sim: " << error << '\n';
      return EXIT_NO_CONNECTION;
    }
  } else if (options.host) {
    if (link.host(static_cast<std::uint16_t>(options.port), seed, error) != 0) {
      std::cerr << "pounce-sim: " << error << '\n';
      return EXIT_NO_CONNECTION;
    }
  } else if (link.join(options.join_host, static_cast<std::uint16_t>(options.port), error) != 0) {
    std::cerr << "pounce-sim: " << error << '\n';
    return EXIT_NO_CONNECTION;
  }
  if (!connect(link, hosting ? HOST_WAIT_MS : 2 * NetLink::TIMEOUT_MS, options.room)) {
    std::string why = link.closeText();
    if (why.empty()) why = hosting ? "no guest came" : options.room ? "no answer in the room" : "the host did not answer";
    std::cerr << "pounce-sim: " << why << '\n';
    link.close(CLOSE_REFUSED, 200);
    return EXIT_NO_CONNECTION;
  }

  config.has_random_seed = true;
  config.random_seed = link.seed();
  config.record_file.clear();  // the session feeds the keys; the confirmed ones are recorded below
  // Both games read the merged keys the same way: with the default keys on the default grid,
  // whatever either player's configuration says (local keys of either default set drive the
  // local cat).
  shareMatchSettings(config);
  if (p_record) *p_record << df::RECORDING_MARK << "\n# seed " << link.seed() << '\n';

  df::FrontEnd front_end = df::makeHeadlessFrontEnd();
  RollbackAudio* p_audio = RollbackAudio::wrap(front_end);

  df::GameManager& game = df::GameManager::getInstance();
  if (game.startUp(config, std::move(front_end)) != 0) {
    game.shutDown();
    std::cerr << "pounce-sim: the engine did not start; see " << df::LOGFILE_NAME << '\n';
    link.close(CLOSE_LEFT, 200);
    return 1;
  }
  // The log is gathered in blocks (as in a plain run), and the trace and the recording are
  // written by threads of their own: the frames never wait on the disk.
  loadResources();
  populateWorld();
  declareSavedTypes();

  if (options.room) {
    // How the two reached each other, for scripts and tests: "path direct" or "path relayed".
    std::cout << "path " << link.pathText() << std::endl;
    df::LogManager::getInstance().writeLog("pounce-sim: room %s, %s", link.roomCode().c_str(),
                                           link.pathText().c_str());
  }
  RollbackSession session(hosting ? 1 : 2, options.input_delay, p_audio);
  if (session.start() != 0) {
    game.shutDown();
    std::cerr << "pounce-sim: the world cannot be saved; see " << df::LOGFILE_NAME << '\n';
    link.close(CLOSE_LEFT, 200);
    return 1;
  }
  // Whether the game was over after each frame as last run, for the frame's confirmation.
  std::map<long, bool> over_after;
  session.describe_frame = [&](long frame, const std::vector<AudioNote>& notes) {
    over_after[frame] = game.getGameOver();
    return describe(frame, notes);
  };

  const int frame_ms = config.frame_time > 0 ? config.frame_time : 33;
  OnlineMatch match(session, link, frame_ms);
  long last_frame = options.frames;
  std::unique_ptr<LineWriter> trace_lines = p_trace ? std::make_unique<LineWriter>(*p_trace) : nullptr;
  std::unique_ptr<LineWriter> record_lines = p_record ? std::make_unique<LineWriter>(*p_record) : nullptr;
  match.on_confirmed = [&](const ConfirmedFrame& frame) {
    // A match that ended in the game (F3 on the title) ends at that frame on both sides.
    if (over_after[frame.frame] && frame.frame < last_frame) last_frame = frame.frame;
    over_after.erase(over_after.begin(), over_after.upper_bound(frame.frame));
    if (trace_lines) trace_lines->add(frame.description + '\n');
    if (record_lines) {
      std::string lines;
      for (const df::KeyInput& k : frame.keys) {
        lines += std::to_string(frame.frame) + (k.action == df::KEY_PRESSED ? " press " : " release ") +
                 df::Keyboard::keyName(k.key) + '\n';
      }
      if (!lines.empty()) record_lines->add(std::move(lines));
    }
  };

  std::map<long, std::vector<df::KeyInput>> script;
  for (const InputEvent& e : events) script[e.frame].push_back({e.key, e.action});
  LocalKeys local;
  long script_frame = 0;
  auto sample = [&]() {
    ++script_frame;
    auto it = script.find(script_frame);
    return local.sample(it == script.end() ? std::vector<df::KeyInput>{} : it->second);
  };

  const Clock::duration frame_time = std::chrono::milliseconds(frame_ms);
  const Clock::time_point started = Clock::now();
  Clock::time_point deadline = started;
  while (match.end() == MatchEnd::NONE) {
    const Clock::time_point tick_start = Clock::now();
    match.tick(sample, last_frame);
    const long tick_ms = msSince(tick_start);
    // A frame held up this long risks the other player's patience (NetLink::TIMEOUT_MS).
    if (tick_ms > 1000) {
      std::cerr << "pounce-sim: frame " << session.frame() << " took " << tick_ms << " ms to run\n";
    }
    deadline += frame_time + std::chrono::microseconds(match.slowdownUs());
    if (Clock::now() - deadline > 4 * frame_time) deadline = Clock::now();  // too far behind: no burst
    for (long left = 0; (left = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                      deadline - Clock::now())
                                                      .count())) > 0;) {
      const Clock::time_point wait_start = Clock::now();
      link.service(static_cast<int>(left));
      if (msSince(wait_start) > left + 1000) {
        std::cerr << "pounce-sim: waiting " << left << " ms for the next frame took " << msSince(wait_start) << " ms\n";
      }
    }
  }

  const long wall_ms = msSince(started);
  int status = 0;
  switch (match.end()) {
    case MatchEnd::DONE:
      link.close(CLOSE_DONE, 1000);
      break;
    case MatchEnd::DESYNC:
      std::cerr << "pounce-sim: " << match.endText() << '\n';
      status = EXIT_DESYNC;
      break;
    default:
      std::cerr << "pounce-sim: " << match.endText() << " at frame " << session.confirmedFrame() << '\n';
      link.close(CLOSE_LEFT, 200);
      status = EXIT_PEER_GONE;
      break;
  }
  // Written once the session has stopped holding lines back, so it is kept however the match
  // ended: the match's wall time against its frames' own time, and what the link went through.
  session.stop();
  df::LogManager::getInstance().writeLog(
      "pounce-sim: online match ended at frame %ld after %ld ms (%ld ms of frames): %ld rollbacks (%ld frames, at "
      "most %d), %ld frames waited, %ld packets dropped, %ld inputs refused, link closed: %s",
      session.confirmedFrame(), wall_ms, session.confirmedFrame() * frame_ms, session.stats().rollbacks,
      session.stats().frames_rolled_back, session.stats().max_rollback, session.stats().frames_waited,
      link.dropped(), match.rejectedInputs(), link.closeText().c_str());
  game.shutDown();
  if (trace_lines) trace_lines->finish();
  if (record_lines) record_lines->finish();
  return status;
}

}  // namespace sim
