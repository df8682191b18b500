// The Pounce server: rooms by code over ENet and over a WebSocket door. A player creates a room
// and gets its code, a second joins by it; the server tells each the other's addresses so they
// can punch a direct path, and carries their game messages when none opens (always when either
// is a browser), only between the two of one room. Watchers of a room get the host's session
// and confirmed frames from the start, and never reach the players.
#ifndef POUNCE_ROOM_SERVER_H
#define POUNCE_ROOM_SERVER_H

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "SourceLimits.h"
#include "WsDoor.h"
#include "protocol/RoomMessage.h"

struct _ENetHost;  // NOLINT(bugprone-reserved-identifier): ENet's own name
struct _ENetPeer;  // NOLINT(bugprone-reserved-identifier): ENet's own name
struct _ENetEvent;  // NOLINT(bugprone-reserved-identifier): ENet's own name

class RoomServer : private WsDoor::Listener {
 public:
  // ENet numbers peers with 12 bits: 4095 of them hold two members a room, the watchers over
  // ENet, and some left over for newcomers (2 x rooms + SPARE_PEERS + watchers <= 4095).
  static constexpr int ENET_PEER_LIMIT = 4095;
  static constexpr int MAX_ROOMS_LIMIT = 2000;
  static constexpr int SPARE_PEERS = 95;
  static constexpr int DEFAULT_WATCHERS = 1000;  // server-wide, when that many fit
  static constexpr int DEFAULT_ROOM_WATCHERS = 256;
  static constexpr int HALF_OPEN_MAX = 256;     // connections not yet answered, all sources together
  static constexpr int PEERS_PER_ADDRESS = 16;  // players behind one router, or one machine's tests
  static constexpr int PACKETS_PER_SECOND = 100;  // a player sends 30 a second in a match
  static constexpr int RELIABLE_RELAYS = 32;    // a handshake needs three
  static constexpr int BAD_MESSAGES = 10;       // then the peer is dropped
  static constexpr int HALF_OPEN_MS = 900;      // an unanswered connection is forgotten after this
  static constexpr int IDLE_MS = 10000;         // a peer in no room is dropped after this
  // The frames a room keeps for watchers, by default: half an hour at 30 a second (432 KB,
  // taken only as the session runs that long); --watch-minutes sets it.
  static constexpr int FRAMES_PER_MINUTE = 1800;
  static constexpr int DEFAULT_WATCH_MINUTES = 30;
  static constexpr std::size_t MAX_KEPT_FRAMES = static_cast<std::size_t>(DEFAULT_WATCH_MINUTES) * FRAMES_PER_MINUTE;
  // A watcher catching up is sent at most this many FRAMES a turn of the sweep (every 50 ms).
  static constexpr int BACKLOG_BURST = 4;
  // ...and, over WebSocket, only while less than this waits on its connection.
  static constexpr std::size_t BACKLOG_QUEUE = 32 * 1024;
  static constexpr int WATCHERS_EVERY_MS = 1000;  // the players hear the count at most this often

  struct Settings {
    std::string bind;  // empty: every address
    std::uint16_t port = DEFAULT_SERVER_PORT;
    int max_rooms = 1000;
    int expire_s = 600;  // a room nobody joined closes after this
    bool ws = true;      // the WebSocket door
    std::uint16_t ws_port = DEFAULT_WS_PORT;
    std::string tls_cert;  // both set: wss:// instead of ws://
    std::string tls_key;
    int max_watchers = -1;  // all rooms together; -1: DEFAULT_WATCHERS or what fits beside the rooms
    int room_watchers = DEFAULT_ROOM_WATCHERS;
    std::size_t kept_frames = MAX_KEPT_FRAMES;  // a room's frames kept for its watchers
  };
  struct Counters {
    long rooms_open = 0;
    long rooms_waiting = 0;
    long relayed = 0;        // rooms whose packets the server carries
    long direct = 0;         // rooms whose members reached each other
    long relay_packets = 0;  // since the server started
    long relay_bytes = 0;
    long dropped = 0;        // datagrams and messages refused
    long watchers = 0;
    long ws_connections = 0;
  };

  // The watchers that fit beside `max_rooms` rooms in ENet's peers, at most DEFAULT_WATCHERS.
  static int defaultWatchers(int max_rooms);
  // The most `max_rooms` rooms leave for watchers.
  static int watchersThatFit(int max_rooms);

  explicit RoomServer(const Settings& settings);
  ~RoomServer() override;
  RoomServer(const RoomServer&) = delete;
  RoomServer& operator=(const RoomServer&) = delete;

  // Binds the ports; -1 with the reason when it cannot.
  int open(std::string& error);
  std::uint16_t port() const;
  std::uint16_t wsPort() const;  // 0 without the door
  bool wsTls() const;
  int maxWatchers() const { return m_max_watchers; }
  // Handles what arrives within timeout_ms, and frees what has gone quiet.
  void service(int timeout_ms);
  // Says goodbye to every peer and waits up to wait_ms for it to be heard.
  void close(int wait_ms);
  Counters counters() const;
  // The minute's log line: rooms, matches relayed and direct, relay packets and bytes a second
  // since the last line. Starts a new interval.
  std::string statusLine();

 private:
  static constexpr int NONE = -1;
  enum class RoomState { WAITING, PAIRED, RELAYED, DIRECT, ENDED };
  struct Room {
    int members[2] = {NONE, NONE};  // member ids; the host first
    RoomAddress reported[2];
    bool no_direct[2] = {false, false};
    std::int64_t created_ms = 0;
    std::uint64_t token = 0;
    RoomState state = RoomState::WAITING;
    std::vector<int> watchers;
    std::vector<std::uint8_t> session;  // empty until the host sends it
    std::vector<std::uint8_t> frames;   // kept, from frame 1, FRAME_BYTES each
    std::uint32_t next_frame = 1;       // the frame the host sends next
    bool too_long = false;              // frames past MAX_KEPT_FRAMES came and were not kept
    std::uint32_t end_code = 0;         // ENDED: the host's close code
    int watchers_told = 0;
    std::int64_t watchers_told_ms = 0;
  };
  // One ENet peer or one WebSocket connection: ids below the ENet peer count are ENet peers.
  struct PeerState {
    bool open = false;
    std::uint32_t ip = 0;  // network byte order
    std::uint16_t port = 0;
    std::string room;  // empty: in no room
    int member = 0;
    bool watcher = false;
    bool session_sent = false;       // watcher: SESSION went out
    std::uint32_t next_frame = 1;    // watcher: the frame it is sent next
    std::int64_t since_ms = 0;   // first seen half-open, or connected, or left its room
    double tokens = 0;
    std::int64_t refill_ms = 0;
    int reliable_relays = 0;
    int bad = 0;
  };

  static int intercept(_ENetHost* p_host, _ENetEvent* p_event);
  int onDatagram();
  int idOf(const _ENetPeer* p_peer) const;
  _ENetPeer* enetPeer(int id) const;  // null for a WebSocket connection
  bool isWs(int id) const;
  PeerState& state(int id);
  RoomAddress seenAddress(int id) const;

  void onEnetEvent(_ENetEvent& event);
  void opened(int id, std::uint32_t ip, std::uint16_t port);
  void onReceive(int id, const std::uint8_t* p_data, std::size_t size, bool reliable);
  void closed(int id, std::uint32_t code);
  void create(int id, const RoomMessage& m);
  // The room a join or watch asks for, or nullptr once the asker is refused or dropped.
  Room* openRoomFor(int id, const RoomMessage& m, const char* asked);
  // The room `id` hosts, or nullptr once a message (`what`) from one hosting none is counted bad.
  Room* hostedRoom(int id, const char* what);
  void join(int id, const RoomMessage& m);
  void watch(int id, const RoomMessage& m);
  void session(int id, const RoomMessage& m);
  void frames(int id, const RoomMessage& m);
  void relay(int id, const RoomMessage& m, bool reliable);
  void setState(const std::string& code, RoomState next, bool tell);
  void leaveRoom(int id, std::uint32_t code);
  void endRoom(const std::string& code, std::uint32_t close_code);
  static bool finished(const Room& room);
  void eraseIfDone(const std::string& code);
  void leaveWatching(int id);
  void pumpWatchers(Room& room, int burst);
  bool pumpWatcher(Room& room, int id, int burst);
  void tellWatchers(Room& room, std::int64_t now, bool force);
  void bad(int id, const std::string& reason);
  void send(int id, const RoomMessage& m, bool reliable);
  void refuse(int id, RoomRefusal why);
  void disconnect(int id, std::uint32_t code, bool after_queue);
  void sweep();
  bool allowedAddress(const RoomAddress& a) const;

  // The WebSocket door's events.
  bool wsAllowed(std::uint32_t ip) override;
  void wsOpened(int slot, std::uint32_t ip, std::uint16_t port) override;
  void wsMessage(int slot, const std::uint8_t* p_data, std::size_t size) override;
  void wsBad(int slot, const std::string& reason) override;
  void wsClosed(int slot, std::uint32_t code) override;

  Settings m_settings;
  int m_max_watchers = 0;
  int m_enet_peers = 0;
  _ENetHost* m_p_host = nullptr;
  std::unique_ptr<WsDoor> m_p_door;
  SourceLimits m_limits;
  std::vector<PeerState> m_peers;
  std::unordered_map<std::string, Room> m_rooms;
  std::unordered_map<std::string, std::int64_t> m_expired;  // codes that expired, for a while
  std::deque<std::string> m_expired_order;
  std::int64_t m_last_sweep_ms = 0;
  std::int64_t m_last_slow_sweep_ms = 0;
  int m_half_open = 0;
  int m_watchers = 0;
  bool m_closing = false;
  Counters m_counters;
  std::int64_t m_interval_start_ms = 0;
  long m_interval_packets = 0;
  long m_interval_bytes = 0;
};

#endif
