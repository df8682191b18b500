// A player's side of a Pounce server's room: asks for a room or joins one by code, punches a
// direct path to the other member at the addresses the server gave (both at once, up to
// PUNCH_MS), and wraps the game's messages for the server's relay when no direct path opens.
// NetLink drives it: it owns the ENet host whose socket the punches share, so the router's
// mapping toward the server is the one the other player reaches.
#ifndef POUNCE_NET_ROOM_PATH_H
#define POUNCE_NET_ROOM_PATH_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "protocol/RoomMessage.h"

struct _ENetHost;  // NOLINT(bugprone-reserved-identifier): ENet's own name
struct _ENetPeer;  // NOLINT(bugprone-reserved-identifier): ENet's own name
struct _ENetEvent;  // NOLINT(bugprone-reserved-identifier): ENet's own name

class RoomPath {
 public:
  static constexpr int PUNCH_MS = 2000;       // then the relay
  static constexpr int PUNCH_EVERY_MS = 100;
  static constexpr std::size_t MAX_PATHS = 4;  // addresses a punch may come from (home network, outside)

  enum class Event { NONE, CODE, REFUSED, PAIRED, RELAYED, DATA, PEER_LEFT, GOODBYE, WATCHERS };

  // `code` empty: create a room (this player hosts); otherwise join it.
  RoomPath(std::string code, bool no_direct);
  ~RoomPath();
  RoomPath(const RoomPath&) = delete;
  RoomPath& operator=(const RoomPath&) = delete;

  // Starts connecting `p_host` to the server; -1 with the reason when the name does not resolve.
  int connect(_ENetHost* p_host, const std::string& server, std::uint16_t port, std::string& error);
  _ENetPeer* server() const;
  bool creating() const;
  // The server's link is up: asks for the room.
  void onServerConnected();
  void onServerGone();
  // A message from the server; DATA leaves the game message in payload().
  Event onServerMessage(const std::uint8_t* p_data, std::size_t size);
  // Sends the punches that are due.
  void tick();
  // The guest's moment to connect directly: a punch of the host that heard ours came from `ip`/`port`.
  bool directReady(std::uint32_t& ip, std::uint16_t& port) const;
  // The punches' time is over (or no direct attempt was wanted) and the relay not yet asked for.
  bool shouldAskRelay() const;
  void askRelay();
  void reportDirect();
  // Whether a connection from this address (network byte order) proved itself with a punch.
  bool punchedFrom(std::uint32_t ip, std::uint16_t port) const;
  void sendData(const std::vector<std::uint8_t>& bytes, bool reliable);
  // A message of the host's for the server itself (the session and frames for its watchers).
  void sendToServer(const RoomMessage& message);

  const std::string& code() const;
  const std::string& refusalText() const;
  const std::vector<std::uint8_t>& payload() const;
  std::uint32_t peerCloseCode() const;
  int watchers() const;  // how many watch the room, as the server last said
  bool paired() const;
  bool relayed() const;
  // The round trip to the server, for the relayed match's estimate.
  std::uint32_t serverRoundTripMs() const;
  long strayPunches() const;  // punch-shaped datagrams with a wrong token or role

 private:
  static int intercept(_ENetHost* p_host, _ENetEvent* p_event);
  bool onDatagram();
  void sendRoom(const RoomMessage& m, bool reliable);
  void punchTo(std::uint32_t ip, std::uint16_t port);
  RoomAddress localAddress(std::uint32_t server_ip) const;

  std::string m_code;
  bool m_creating;
  bool m_no_direct;
  _ENetHost* m_p_host = nullptr;
  _ENetPeer* m_p_server = nullptr;
  std::uint32_t m_server_ip = 0;
  std::string m_refusal;
  std::vector<std::uint8_t> m_payload;
  std::uint32_t m_peer_close = 0;
  bool m_paired = false;
  bool m_relayed = false;
  bool m_relay_asked = false;
  RoomRole m_role = RoomRole::HOST;
  std::uint64_t m_token = 0;
  bool m_try_direct = false;
  RoomAddress m_candidates[2];     // where to punch: as the server saw the other, as it reported
  std::int64_t m_paired_ms = 0;
  std::int64_t m_next_punch_ms = 0;
  bool m_heard = false;            // a punch of the other arrived
  // Where the other's punches came from (network byte order, as ENet keeps it): the first few.
  std::vector<std::pair<std::uint32_t, std::uint16_t>> m_heard_from;
  bool m_heard_back = false;       // a punch said it had heard ours; it came from here:
  std::uint32_t m_back_ip = 0;
  std::uint16_t m_back_port = 0;
  long m_stray = 0;
  int m_watchers = 0;
};

#endif
