// The online session of the game: the link over ENet (to a host, or through a server's room),
// what the console says while waiting, the local keys of either configured key set, the
// session's recording and the notes at the end; the online runner does the rest.
#include "app/OnlineGame.h"

#include <ifaddrs.h>
#include <netdb.h>
#include <sys/socket.h>

#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "df/Config.h"
#include "df/GameManager.h"
#include "df/KeyRecorder.h"
#include "df/Locations.h"
#include "df/LogManager.h"
#include "df/StopRequest.h"
#include "df/platform/FrontEnd.h"
#include "app/PlayerNotes.h"
#include "app/Startup.h"
#include "net/DataDigest.h"
#include "net/NetLink.h"
#include "net/OnlineRunner.h"
#include "net/RoomLink.h"
#include "replay/RecordingHeader.h"
#include "system/SystemClock.h"

namespace {

// Console lines fit 80 columns.
const std::size_t CONSOLE_COLUMNS = 80;

// The machine's IPv4 addresses other than loopback, for the host to tell the other player.
std::vector<std::string> machineAddresses() {
  std::vector<std::string> list;
  ifaddrs* p_all = nullptr;
  if (getifaddrs(&p_all) != 0) return list;
  for (ifaddrs* p = p_all; p != nullptr; p = p->ifa_next) {
    if (p->ifa_addr == nullptr || p->ifa_addr->sa_family != AF_INET) continue;
    char text[NI_MAXHOST];
    if (getnameinfo(p->ifa_addr, sizeof(sockaddr_in), text, sizeof text, nullptr, 0, NI_NUMERICHOST) != 0) continue;
    if (std::string(text).rfind("127.", 0) == 0) continue;
    list.emplace_back(text);
  }
  freeifaddrs(p_all);
  return list;
}

// "Pounce: this machine: A, B, ..." in lines of at most CONSOLE_COLUMNS, never splitting one.
std::vector<std::string> addressLines(const std::vector<std::string>& addresses) {
  std::vector<std::string> lines;
  std::string line;
  for (const std::string& address : addresses) {
    const std::string start = line.empty() ? "Pounce: this machine: " : line + ", ";
    if (!line.empty() && start.size() + address.size() > CONSOLE_COLUMNS) {
      lines.push_back(line + ",");
      line = "Pounce:   " + address;
    } else {
      line = start + address;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// One session: the link, the wait for the other player, the match.
int playSession(const OnlineOptions& request, df::FrontEndOpener open, const df::Config& settings,
                PlayerNotes& notes) {
  NetHello mine;
  const std::string& data_folder = df::Locations::current().data_folder;
  mine.data_digest = dataDigest(data_folder.empty() ? "." : data_folder);
  std::string error;
  std::unique_ptr<NetLink> direct;
  std::unique_ptr<RoomLink> room;
  PeerLink* p_link = nullptr;
  std::string peer = request.join_host + ":" + std::to_string(request.port);
  if (request.room) {
    RoomRequest ask;
    ask.code = request.room_code;
    ask.no_direct = request.no_direct;
    room = std::make_unique<RoomLink>(mine);
    if (!request.roomServer(ask.server, ask.port, error) || room->start(ask, std::random_device{}(), error) != 0) {
      notes.add(error);
      return ONLINE_NO_CONNECTION;
    }
    peer = ask.server + ":" + std::to_string(ask.port);
    std::cout << "Pounce: " << (ask.code.empty() ? "asking " + ask.server + " for a room"
                                                 : "joining room " + ask.code + " on " + ask.server)
              << " ...; Ctrl+C stops." << std::endl;
    p_link = room.get();
  } else {
    direct = std::make_unique<NetLink>(mine);
    if (request.host) {
      if (direct->host(request.port, std::random_device{}(), error) != 0) {
        notes.add(error);
        return ONLINE_NO_CONNECTION;
      }
      std::cout << "Pounce: waiting for the other player on port " << request.port << "; Ctrl+C stops." << std::endl;
      for (const std::string& line : addressLines(machineAddresses())) std::cout << line << std::endl;
    } else {
      if (direct->join(request.join_host, request.port, error) != 0) {
        notes.add(error);
        return ONLINE_NO_CONNECTION;
      }
      std::cout << "Pounce: joining " << peer << " ..." << std::endl;
    }
    p_link = direct.get();
  }

  OnlineRunner::Settings how;
  how.host = request.hosting();
  how.input_delay = request.input_delay;
  how.peer = peer;
  if (room) how.peer_kind = "server";
  how.connect_limit_ms = request.hosting() ? 0 : OnlineRunner::JOIN_LIMIT_MS;
  how.session_header = onlineRecordingHeader(settings, dataDigestText(data_folder));
  df::SystemClock wait_clock;
  OnlineRunner runner(*p_link, wait_clock, how);
  runner.say = [](const std::string& line) { std::cout << "Pounce: " << line << std::endl; };
  runner.note = [&notes](const std::string& line) { notes.add(line); };
  // A host turns away whoever does not complete the handshake, says why, and waits on; a room's
  // creator shows the room's code as soon as the server gives it.
  long turned_away = 0;
  bool code_shown = !request.room_code.empty();
  runner.waiting = [&]() {
    if (room) {
      if (!code_shown && !room->roomCode().empty()) {
        std::cout << "Room " << room->roomCode() << ": give this code to the other player" << std::endl;
        code_shown = true;
      }
      return;
    }
    if (direct->refusedGuests() + direct->droppedConnections() <= turned_away) return;
    turned_away = direct->refusedGuests() + direct->droppedConnections();
    if (direct->state() == LinkState::WAITING) {
      std::cout << "Pounce: turned a guest away (" << direct->lastRefusal() << "); still waiting." << std::endl;
    }
  };

  // This player's keys, of either set as configured here, drive this player's buttons; both
  // games then read the merged keys with the default keys, on the default grid.
  LocalKeys local(settings.keys_one, settings.keys_two);
  runner.local_input = [&local](const std::vector<df::KeyInput>& polled) { return local.sample(polled); };
  // A recording of the game's own, as offline: a new file every session, never over another.
  df::KeyRecorder record;
  // The header the program set for its recordings (made with the shared match settings).
  record.setHeaderLines(df::KeyRecorder::getInstance().headerLines());
  long last_confirmed = 0;
  runner.connected = [&](std::uint32_t seed) {
    if (room) std::cout << "Pounce: the two games are linked " << room->pathText() << "." << std::endl;
    if (settings.record_file.empty()) return;
    std::string chosen;
    std::string why;
    if (record.open(settings.record_file, seed, chosen, why) != 0) notes.add("no recording: " + why);
  };
  runner.confirmed = [&record, &last_confirmed](const ConfirmedFrame& frame) {
    last_confirmed = frame.frame;
    for (const df::KeyInput& k : frame.keys) record.record(frame.frame, k.key, k.action);
  };
  runner.build_world = [] {
    loadResources();
    populateWorld();
  };
  runner.open_front_end = [open](const df::Config& config, std::string& why) { return open(config, why); };
  runner.started = [&notes]() {
    if (df::GameManager::getInstance().getFrontEnd().screen->holdsTerminal()) notes.hold();
    df::LogManager::getInstance().setFlush(true);
  };
  runner.finished = [&]() {
    if (record.isOpen()) {
      record.end(last_confirmed);
      record.close();
      if (!record.failure().empty()) notes.add("the key recording stopped: writing " + record.failure());
    }
    notes.release();
  };
  return runner.run(settings);
}

}  // namespace

int playOnline(const OnlineOptions& request, df::FrontEndOpener open, const df::Config& settings) {
  PlayerNotes notes;
  notes.addAll(settings.warnings);
  int status = playSession(request, open, settings, notes);
  // A host whose guest was lost waits for a guest again (the terminal given back meanwhile);
  // one who left says goodbye, and that ends the session as the host's own F3 does.
  // (A room's creator opens a new room, whose code it shows.)
  while (request.hosting() && status == ONLINE_PEER_GONE && df::StopRequest::taken() == 0) {
    std::cout << "Pounce: the match with that guest is over." << std::endl;
    status = playSession(request, open, settings, notes);
  }
  return status;
}
