// pounce-sim's side of the online runner: the link over ENet (to a host, or through a room of a
// server), the headless front end on the real clock, the scripted keys by frame, and the trace
// and recording of confirmed frames, written by threads of their own so the frames never wait
// on the disk.
#include "OnlineRun.h"

#include <iostream>
#include <map>
#include <memory>
#include <random>

#include "LineWriter.h"
#include "trace/TraceWriter.h"
#include "df/KeyRecorder.h"
#include "app/OnlineGame.h"
#include "app/Startup.h"
#include "headless/HeadlessFrontEnd.h"
#include "net/DataDigest.h"
#include "replay/RecordingHeader.h"
#include "net/NetLink.h"
#include "net/OnlineRunner.h"
#include "net/RoomLink.h"
#include "system/SystemClock.h"

namespace sim {

namespace {

std::string describe(long frame, const std::vector<AudioNote>& notes) {
  std::vector<df::AudioAction> actions;
  actions.reserve(notes.size());
  for (const AudioNote& n : notes) actions.push_back({frame, n.music, n.label, n.action, n.loop});
  return TraceWriter::worldLine(frame, actions);
}

}  // namespace

int runOnline(const SimOptions& options, const df::Config& config, const std::vector<InputEvent>& events,
              std::ostream* p_trace, std::ostream* p_record) {
  const OnlineOptions& net = options.net;
  NetHello mine;
  mine.data_digest = dataDigest(".");
  std::string error;
  const std::uint32_t seed = options.has_seed ? options.seed
                             : config.has_random_seed ? config.random_seed
                                                      : std::random_device{}();
  std::unique_ptr<NetLink> direct;
  std::unique_ptr<RoomLink> room;
  PeerLink* p_link = nullptr;
  std::string peer = net.join_host + ":" + std::to_string(net.port);
  if (net.room) {
    RoomRequest ask;
    ask.code = net.room_code;
    ask.no_direct = net.no_direct;
    room = std::make_unique<RoomLink>(mine);
    if (!net.roomServer(ask.server, ask.port, error) || room->start(ask, seed, error) != 0) {
      std::cerr << "pounce-sim: " << error << '\n';
      return ONLINE_NO_CONNECTION;
    }
    peer = ask.server + ":" + std::to_string(ask.port);
    p_link = room.get();
  } else {
    direct = std::make_unique<NetLink>(mine);
    if (net.host) {
      if (direct->host(net.port, seed, error) != 0) {
        std::cerr << "pounce-sim: " << error << '\n';
        return ONLINE_NO_CONNECTION;
      }
    } else if (direct->join(net.join_host, net.port, error) != 0) {
      std::cerr << "pounce-sim: " << error << '\n';
      return ONLINE_NO_CONNECTION;
    }
    p_link = direct.get();
  }

  OnlineRunner::Settings how;
  how.host = net.hosting();
  how.input_delay = net.input_delay;
  how.frames = options.frames;
  how.connect_limit_ms = net.hosting() ? HOST_WAIT_MS : OnlineRunner::JOIN_LIMIT_MS;
  how.peer = peer;
  if (room) how.peer_kind = "server";
  how.session_header = onlineRecordingHeader(config, dataDigestText(""));
  df::SystemClock wait_clock;
  OnlineRunner runner(*p_link, wait_clock, how);
  runner.note = [](const std::string& line) { std::cerr << "pounce-sim: " << line << '\n'; };
  // A host turns away whoever does not complete the handshake, says why, and waits on. In a
  // room, the code is the first line on stdout as soon as the server gives it (a test or a
  // script reads it there).
  long turned_away = 0;
  bool code_shown = false;
  runner.waiting = [&]() {
    if (room) {
      if (!code_shown && !room->roomCode().empty()) {
        std::cout << "room " << room->roomCode() << std::endl;
        code_shown = true;
      }
      return;
    }
    if (direct->refusedGuests() + direct->droppedConnections() <= turned_away) return;
    turned_away = direct->refusedGuests() + direct->droppedConnections();
    if (direct->state() == LinkState::WAITING) {
      std::cerr << "pounce-sim: turned a guest away (" << direct->lastRefusal() << "); still waiting\n";
    }
  };
  // How many watch, whenever it changes: "watchers N".
  int watchers_told = 0;
  runner.each_tick = [&room, &watchers_told]() {
    if (!room || room->watchers() == watchers_told) return;
    watchers_told = room->watchers();
    std::cout << "watchers " << watchers_told << std::endl;
  };
  runner.connected = [&room, p_record, &config](std::uint32_t seed) {
    // How the two reached each other, for scripts and tests: "path direct" or "path relayed".
    if (room) std::cout << "path " << room->pathText() << std::endl;
    if (!p_record) return;
    *p_record << df::RECORDING_MARK << "\n# seed " << seed << '\n';
    // What a replay needs: the match's own keys and grid (the shared ones), version and data.
    for (const std::string& line : onlineRecordingHeader(config, dataDigestText(""))) {
      *p_record << "# " << line << '\n';
    }
  };
  // The headless front end, paced by the real clock: the other player plays in real time.
  runner.build_world = [] {
    loadResources();
    populateWorld();
  };
  runner.open_front_end = [](const df::Config&, std::string&) {
    df::FrontEnd front_end = df::makeHeadlessFrontEnd();
    front_end.clock = std::make_unique<df::SystemClock>();
    return front_end;
  };

  std::map<long, std::vector<df::KeyInput>> script;
  for (const InputEvent& e : events) script[e.frame].push_back({e.key, e.action});
  LocalKeys local;
  long script_frame = 0;
  runner.local_input = [&](const std::vector<df::KeyInput>&) {
    ++script_frame;
    auto it = script.find(script_frame);
    return local.sample(it == script.end() ? std::vector<df::KeyInput>{} : it->second);
  };

  std::unique_ptr<LineWriter> trace_lines = p_trace ? std::make_unique<LineWriter>(*p_trace) : nullptr;
  std::unique_ptr<LineWriter> record_lines = p_record ? std::make_unique<LineWriter>(*p_record) : nullptr;
  if (trace_lines) runner.describe = describe;
  long last_confirmed = 0;
  runner.confirmed = [&](const ConfirmedFrame& frame) {
    last_confirmed = frame.frame;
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
  runner.finished = [&]() {
    if (trace_lines) trace_lines->finish();
    if (record_lines) {
      // The last frame traced, the same on both sides.
      record_lines->add("# end " + std::to_string(last_confirmed) + "\n");
      record_lines->finish();
    }
  };
  return runner.run(config);
}

}  // namespace sim
