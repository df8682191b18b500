// The online session of the game: connect, start the engine on the front end with the rollback
// audio in front of its sound, then a frame every frame time on the front end's clock, the link
// serviced while waiting. Local keys of either key set drive the local cat; the title shows the
// connection and F4 a status line of the link's figures, drawn over the game.
#include "net/OnlineGame.h"

#include <ifaddrs.h>
#include <netdb.h>
#include <sys/socket.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <iostream>
#include <map>
#include <random>

#include "df/Config.h"
#include "df/DisplayManager.h"
#include "df/KeyRecorder.h"
#include "df/Locations.h"
#include "df/ObjectList.h"
#include "df/ObjectListIterator.h"
#include "df/WorldManager.h"
#include "df/LogManager.h"
#include "df/platform/FrontEnd.h"
#include "flow/GameStart.h"
#include "flow/PlayerNotes.h"
#include "flow/Startup.h"
#include "net/DataDigest.h"
#include "net/MatchSettings.h"
#include "net/NetLink.h"
#include "net/OnlineMatch.h"
#include "net/RollbackAudio.h"
#include "net/RollbackSession.h"
#include "net/SavedTypes.h"
#include "protocol/RoomCode.h"
#include "protocol/RoomMessage.h"

namespace {

bool digitsIn(const std::string& text, unsigned long low, unsigned long high, unsigned long& out) {
  if (text.empty() || text.size() > 5) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  out = std::strtoul(text.c_str(), nullptr, 10);
  return out >= low && out <= high;
}

// The machine's IPv4 addresses other than loopback, for the host to tell the other player.
std::string machineAddresses() {
  std::string list;
  ifaddrs* p_all = nullptr;
  if (getifaddrs(&p_all) != 0) return list;
  for (ifaddrs* p = p_all; p != nullptr; p = p->ifa_next) {
    if (p->ifa_addr == nullptr || p->ifa_addr->sa_family != AF_INET) continue;
    char text[NI_MAXHOST];
    if (getnameinfo(p->ifa_addr, sizeof(sockaddr_in), text, sizeof text, nullptr, 0, NI_NUMERICHOST) != 0) continue;
    if (std::string(text).rfind("127.", 0) == 0) continue;
    list += (list.empty() ? "" : ", ") + std::string(text);
  }
  freeifaddrs(p_all);
  return list;
}

}  // namespace

bool parseOnlineArgs(int argc, const char* const* argv, OnlineRequest& request, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    unsigned long number = 0;
    if (arg == "--host") {
      request.host = true;
      if (i + 1 < argc && argv[i + 1][0] != '-') {
        if (!digitsIn(argv[i + 1], 1, 65535, number)) {
          error = "--host takes a port from 1 to 65535, not '" + std::string(argv[i + 1]) + "'";
          return false;
        }
        request.port = static_cast<std::uint16_t>(number);
        ++i;
      }
    } else if (arg == "--join") {
      if (i + 1 >= argc) {
        error = "--join needs the host: --join HOST[:PORT]";
        return false;
      }
      std::string value = argv[++i];
      const std::string::size_type colon = value.rfind(':');
      if (colon != std::string::npos) {
        if (!digitsIn(value.substr(colon + 1), 1, 65535, number)) {
          error = "--join takes HOST[:PORT] with a port from 1 to 65535, not '" + value + "'";
          return false;
        }
        request.port = static_cast<std::uint16_t>(number);
        value = value.substr(0, colon);
      }
      if (value.empty()) {
        error = "--join needs the host: --join HOST[:PORT]";
        return false;
      }
      request.join_host = value;
    } else if (arg == "--room") {
      request.room = true;
      if (i + 1 < argc && argv[i + 1][0] != '-') {
        if (!normalRoomCode(argv[i + 1], request.room_code)) {
          error = "--room takes a code of 5 letters and digits (as the server gave it), not '" +
                  std::string(argv[i + 1]) + "'";
          return false;
        }
        ++i;
      }
    } else if (arg == "--no-direct") {
      request.no_direct = true;
    } else if (arg == "--input-delay") {
      if (i + 1 >= argc || !digitsIn(argv[i + 1], 0, RollbackSession::MAX_INPUT_DELAY, number)) {
        error = "--input-delay takes a number of frames from 0 to 4";
        return false;
      }
      request.input_delay = static_cast<int>(number);
      ++i;
    }
  }
  if (request.host && !request.join_host.empty()) {
    error = "--host and --join cannot both be given";
    return false;
  }
  if (request.room && (request.host || !request.join_host.empty())) {
    error = "--room meets the other player through a server; it goes without --host and --join";
    return false;
  }
  if (request.no_direct && !request.room) {
    error = "--no-direct is for --room";
    return false;
  }
  return true;
}

bool roomServer(const std::string& setting, std::string& host, std::uint16_t& port, std::string& error) {
  if (setting.empty()) {
    error = "--room needs a server: put 'server = HOST[:PORT]' in df-config.txt or give --server HOST[:PORT]";
    return false;
  }
  unsigned long number = DEFAULT_SERVER_PORT;
  const std::string::size_type colon = setting.rfind(':');
  host = setting.substr(0, colon);
  if (host.empty() || (colon != std::string::npos && !digitsIn(setting.substr(colon + 1), 1, 65535, number))) {
    error = "the server is HOST[:PORT] with a port from 1 to 65535, not '" + setting + "'";
    return false;
  }
  port = static_cast<std::uint16_t>(number);
  return true;
}

int playOnline(const OnlineRequest& request, df::FrontEndOpener open, const df::Config& settings) {
  PlayerNotes notes;
  NetHello mine;
  const std::string& data_folder = df::Locations::current().data_folder;
  mine.data_digest = dataDigest(data_folder.empty() ? "." : data_folder);
  NetLink link(mine);
  std::string error;
  if (request.room) {
    RoomRequest room;
    room.code = request.room_code;
    room.no_direct = request.no_direct;
    if (!roomServer(settings.server, room.server, room.port, error) ||
        link.room(room, std::random_device{}(), error) != 0) {
      notes.add(error);
      return 0;
    }
    std::cout << "Pounce: " << (room.code.empty() ? "asking " + room.server + " for a room"
                                                  : "joining room " + room.code + " on " + room.server)
              << " ...; Ctrl+C stops." << std::endl;
  } else if (request.host) {
    if (link.host(request.port, std::random_device{}(), error) != 0) {
      notes.add(error);
      return 0;
    }
    const std::string addresses = machineAddresses();
    std::cout << "Pounce: waiting for the other player on port " << request.port
              << (addresses.empty() ? "" : " (this machine: " + addresses + ")") << "; Ctrl+C stops." << std::endl;
  } else {
    if (link.join(request.join_host, request.port, error) != 0) {
      notes.add(error);
      return 0;
    }
    std::cout << "Pounce: joining " << request.join_host << ":" << request.port << " ..." << std::endl;
  }
  bool code_shown = !request.room || !request.room_code.empty();
  while (link.state() != LinkState::CONNECTED && link.state() != LinkState::CLOSED) {
    link.service(50);
    if (!code_shown && !link.roomCode().empty()) {
      std::cout << "Room " << link.roomCode() << ": give this code to the other player" << std::endl;
      code_shown = true;
    }
  }
  if (link.state() != LinkState::CONNECTED) {
    notes.add(link.closeText());
    return 0;
  }
  const bool hosting = link.isHost();
  std::cout << "Pounce: connected" << (request.room ? ", " + link.pathText() : "") << "; you play "
            << (hosting ? "player one (cyan)" : "player two (red)") << " with either key set." << std::endl;

  df::Config config = settings;
  notes.addAll(config.warnings);
  config.has_random_seed = true;
  config.random_seed = link.seed();
  // This player's keys, of either set as configured here, drive this player's buttons; both
  // games then read the merged keys with the default keys, on the default grid. The session
  // feeds them, and the confirmed ones are recorded here.
  LocalKeys local(config.keys_one, config.keys_two);
  shareMatchSettings(config);
  const std::string record_path = config.record_file;
  config.record_file.clear();
  // A recording of the game's own, as offline: a new file every session, never over another.
  df::KeyRecorder record;
  if (!record_path.empty()) {
    std::string chosen;
    std::string why;
    if (record.open(record_path, link.seed(), chosen, why) != 0) notes.add("no recording: " + why);
  }

  df::FrontEnd front_end = open(config, error);
  if (!front_end.screen || !front_end.keys || !front_end.clock) {
    notes.add(error);
    link.close(CLOSE_LEFT, 200);
    return 0;
  }
  RollbackAudio* p_audio = RollbackAudio::wrap(front_end);
  df::GameManager& game = df::GameManager::getInstance();
  std::string reason;
  if (game.startUp(config, std::move(front_end), &reason) != 0) {
    game.shutDown();
    notes.add(reason);
    link.close(CLOSE_LEFT, 200);
    return 0;
  }
  if (game.getFrontEnd().screen->holdsTerminal()) notes.hold();
  df::LogManager& log = df::LogManager::getInstance();
  log.setFlush(true);
  loadResources();
  populateWorld();
  declareSavedTypes();

  RollbackSession session(hosting ? 1 : 2, request.input_delay, p_audio);
  if (session.start() != 0) {
    game.shutDown();
    notes.add("the game cannot be saved for online play; see " + df::LogManager::getInstance().getFile());
    notes.release();
    link.close(CLOSE_LEFT, 200);
    return 0;
  }
  const int frame_ms = game.getFrameTime();
  OnlineMatch match(session, link, frame_ms);
  long last_frame = LONG_MAX;
  std::map<long, bool> over_after;
  session.describe_frame = [&](long frame, const std::vector<AudioNote>&) {
    over_after[frame] = game.getGameOver();
    return std::string();
  };
  match.on_confirmed = [&](const ConfirmedFrame& frame) {
    if (over_after[frame.frame] && frame.frame < last_frame) last_frame = frame.frame;
    over_after.erase(over_after.begin(), over_after.upper_bound(frame.frame));
    for (const df::KeyInput& k : frame.keys) record.record(frame.frame, k.key, k.action);
  };

  // The title says who is connected and the round trip; in a match F4 shows the link's figures.
  bool show_status = false;
  bool on_title = true;  // as last shown
  const std::string who = hosting ? "you are player one (cyan)" : "you are player two (red)";
  // A room's match says on the title how the two are linked; the direct --host/--join as before.
  const std::string path = link.pathText();
  session.before_show = [&]() {
    df::ObjectList titles = df::WorldManager::getInstance().objectsOfType("GameStart");
    df::ObjectListIterator it(&titles);
    on_title = !it.isDone() && it.currentObject()->isActive();
    std::string line;
    if (on_title && !path.empty()) {
      line = "Online, " + path + ": " + who + ", round trip " + std::to_string(link.roundTripMs()) + " ms";
    } else if (on_title) {
      line = "Online: " + who + ", the other player is connected, round trip " +
             std::to_string(link.roundTripMs()) + " ms";
    } else if (show_status) {
      line = match.statusLine();
    } else {
      return;
    }
    const df::Box view = df::WorldManager::getInstance().getView();
    df::DisplayManager::getInstance().drawString(
        df::Vector(view.getCorner().getX() + view.getHorizontal() / 2,
                   view.getCorner().getY() + view.getVertical() - 1),
        line, df::CENTER_JUSTIFIED, df::YELLOW);
  };

  df::KeySource& keys = *game.getFrontEnd().keys;
  df::Clock& clock = *game.getFrontEnd().clock;
  std::vector<df::KeyInput> pending;
  // This player's own F3 on the title, which ends the session; an F3 in a match only knocks
  // out both cats, so the other player may still be the one who leaves.
  bool quit_here = false;
  bool window_closed = false;
  auto sample = [&]() {
    PlayerInput input = local.sample(pending);
    pending.clear();
    if (((input.held | input.taps) & (1u << BUTTON_QUIT)) && on_title) quit_here = true;
    return input;
  };

  std::int64_t deadline = clock.now();
  while (match.end() == MatchEnd::NONE && !window_closed) {
    std::vector<df::KeyInput> polled;
    keys.poll(polled, window_closed);
    for (const df::KeyInput& k : polled) {
      if (k.key == df::Keyboard::F4) {
        if (k.action == df::KEY_PRESSED) show_status = !show_status;
      } else {
        pending.push_back(k);
      }
    }
    match.tick(sample, last_frame);
    deadline += static_cast<std::int64_t>(frame_ms) * 1000 + match.slowdownUs();
    if (clock.now() - deadline > 4LL * frame_ms * 1000) deadline = clock.now();  // far behind: no burst
    // The link is serviced while the frame time runs out, in slices, so keys arriving are
    // acknowledged at once; the clock's own sleep takes the rest.
    for (std::int64_t budget_ms = (deadline - clock.now()) / 1000; budget_ms > 1 && deadline - clock.now() > 1000;
         budget_ms -= 5) {
      link.service(5);
    }
    clock.sleepUntil(deadline);
  }

  switch (match.end()) {
    case MatchEnd::DONE:
      link.close(CLOSE_DONE, 500);
      if (!quit_here) notes.add("the other player left");
      break;
    case MatchEnd::NONE:  // the window was closed
      link.close(CLOSE_LEFT, 500);
      break;
    case MatchEnd::PEER_LEFT:
      notes.add("the other player left");
      break;
    default:
      notes.add(match.endText());
      link.close(CLOSE_LEFT, 200);
      break;
  }
  session.stop();  // before the last line, which must not wait for a frame
  log.writeLog("Online: session ended at frame %ld: %s", session.confirmedFrame(), match.statusLine().c_str());
  game.shutDown();
  notes.release();
  return 0;
}
