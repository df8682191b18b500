// The Pounce server: rooms by code over ENet. A player creates a room and gets its code, a
// second joins by it; the server tells each the other's addresses so they can punch a direct
// path, and carries their game messages when none opens, only between the two of one room.
#ifndef POUNCE_ROOM_SERVER_H
#define POUNCE_ROOM_SERVER_H

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "SourceLimits.h"
#include "protocol/RoomMessage.h"

struct _ENetHost;  // NOLINT(bugprone-reserved-identifier): ENet's own name
struct _ENetPeer;  // NOLINT(bugprone-reserved-identifier): ENet's own name
struct _ENetEvent;  // NOLINT(bugprone-reserved-identifier): ENet's own name

class RoomServer {
 public:
  // ENet numbers peers with 12 bits: two members a room and some left over for newcomers.
  static constexpr int MAX_ROOMS_LIMIT = 2000;
  static constexpr int SPARE_PEERS = 95;
  static constexpr int HALF_OPEN_MAX = 256;     // connections not yet answered, all sources together
  static constexpr int PEERS_PER_ADDRESS = 16;  // players behind one router, or one machine's tests
  static constexpr int PACKETS_PER_SECOND = 100;  // a player sends 30 a second in a match
  static constexpr int RELIABLE_RELAYS = 32;    // a handshake needs three
  static constexpr int BAD_MESSAGES = 10;       // then the peer is dropped
  static constexpr int HALF_OPEN_MS = 900;      // an unanswered connection is forgotten after this
  static constexpr int IDLE_MS = 10000;         // a peer in no room is dropped after this

  struct Settings {
    std::string bind;  // empty: every address
    std::uint16_t port = DEFAULT_SERVER_PORT;
    int max_rooms = 1000;
    int expire_s = 600;  // a room nobody joined closes after this
  };
  struct Counters {
    long rooms_open = 0;
    long rooms_waiting = 0;
    long relayed = 0;        // rooms whose packets the server carries
    long direct = 0;         // rooms whose members reached each other
    long relay_packets = 0;  // since the server started
    long relay_bytes = 0;
    long dropped = 0;        // datagrams and messages refused
  };

  explicit RoomServer(const Settings& settings);
  ~RoomServer();
  RoomServer(const RoomServer&) = delete;
  RoomServer& operator=(const RoomServer&) = delete;

  // Binds the port; -1 with the reason when it cannot.
  int open(std::string& error);
  std::uint16_t port() const;
  // Handles what arrives within timeout_ms, and frees what has gone quiet.
  void service(int timeout_ms);
  // Says goodbye to every peer and waits up to wait_ms for it to be heard.
  void close(int wait_ms);
  Counters counters() const;
  // The minute's log line: rooms, matches relayed and direct, relay packets and bytes a second
  // since the last line. Starts a new interval.
  std::string statusLine();

 private:
  enum class RoomState { WAITING, PAIRED, RELAYED, DIRECT };
  struct Room {
    _ENetPeer* members[2] = {nullptr, nullptr};
    RoomAddress reported[2];
    bool no_direct[2] = {false, false};
    std::int64_t created_ms = 0;
    std::uint64_t token = 0;
    RoomState state = RoomState::WAITING;
  };
  struct PeerState {
    std::string room;  // empty: in no room
    int member = 0;
    std::int64_t since_ms = 0;   // first seen half-open, or connected, or left its room
    double tokens = 0;
    std::int64_t refill_ms = 0;
    int reliable_relays = 0;
    int bad = 0;
  };

  static int intercept(_ENetHost* p_host, _ENetEvent* p_event);
  int onDatagram();
  PeerState& state(_ENetPeer* p_peer);
  void onConnect(_ENetPeer* p_peer);
  void onReceive(_ENetPeer* p_peer, const std::uint8_t* p_data, std::size_t size, std::uint8_t channel);
  void onDisconnect(_ENetPeer* p_peer, std::uint32_t code);
  void create(_ENetPeer* p_peer, const RoomMessage& m);
  void join(_ENetPeer* p_peer, const RoomMessage& m);
  void relay(_ENetPeer* p_peer, const RoomMessage& m, bool reliable);
  void setState(const std::string& code, RoomState next, bool tell);
  void leaveRoom(_ENetPeer* p_peer, std::uint32_t code);
  void bad(_ENetPeer* p_peer, const std::string& reason);
  void send(_ENetPeer* p_peer, const RoomMessage& m, bool reliable);
  void refuse(_ENetPeer* p_peer, RoomRefusal why);
  void sweep();
  bool allowedAddress(const RoomAddress& a) const;

  Settings m_settings;
  _ENetHost* m_p_host = nullptr;
  SourceLimits m_limits;
  std::vector<PeerState> m_peers;
  std::unordered_map<std::string, Room> m_rooms;
  std::unordered_map<std::string, std::int64_t> m_expired;  // codes that expired, for a while
  std::deque<std::string> m_expired_order;
  std::int64_t m_last_sweep_ms = 0;
  std::int64_t m_last_slow_sweep_ms = 0;
  int m_half_open = 0;
  Counters m_counters;
  std::int64_t m_interval_start_ms = 0;
  long m_interval_packets = 0;
  long m_interval_bytes = 0;
};

#endif
