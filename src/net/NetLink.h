// The connection between two online players over ENet: the host takes one guest, both sides
// check each other's hello (protocol, game version, data digest), the host hands out the seed;
// then inputs travel unreliably. Every received datagram is decoded as untrusted input.
#ifndef POUNCE_NET_LINK_H
#define POUNCE_NET_LINK_H

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "net/NetMessage.h"

struct _ENetHost;  // NOLINT(bugprone-reserved-identifier): ENet's own name
struct _ENetPeer;  // NOLINT(bugprone-reserved-identifier): ENet's own name
class RoomPath;

// A room on a Pounce server: created (no code; this player hosts) or joined by code.
struct RoomRequest {
  std::string server;  // host name or address
  std::uint16_t port = 0;
  std::string code;    // empty: create a room
  bool no_direct = false;  // skip the direct attempt: the server relays
};

// Why a link closed, as the closing side tells the other.
enum CloseCode : std::uint32_t {
  CLOSE_LOST = 0,    // no goodbye: timed out, or the program went away
  CLOSE_DONE = 1,    // the match ran its frames
  CLOSE_LEFT = 2,    // the player quit
  CLOSE_DESYNC = 3,  // the two games disagreed
  CLOSE_REFUSED = 4,
};

enum class LinkState { IDLE, WAITING, HANDSHAKE, CONNECTED, CLOSED };

class NetLink {
 public:
  static const std::uint16_t DEFAULT_PORT = 7777;
  static const int TIMEOUT_MS = 5000;  // no packets for this long: the connection is lost

  explicit NetLink(const NetHello& mine);
  ~NetLink();
  NetLink(const NetLink&) = delete;
  NetLink& operator=(const NetLink&) = delete;

  // Listens on `port` (0: any free port) of every address for one guest; it gets `seed`.
  int host(std::uint16_t port, std::uint32_t seed, std::string& error);
  // Connects to a host by name or address.
  int join(const std::string& address, std::uint16_t port, std::string& error);
  // Meets the other player in a room of a server: the creator hosts (and gives `seed`), the one
  // who joins is the guest; then the same handshake and match, directly or through the relay.
  int room(const RoomRequest& request, std::uint32_t seed, std::string& error);

  // Handles what has arrived, waiting up to timeout_ms for something to arrive.
  void service(int timeout_ms);
  // Sends inputs to the other player, unreliably; nothing unless connected.
  void sendInputs(const NetInputs& inputs);
  // The oldest inputs received and not yet taken.
  bool takeInputs(NetInputs& out);
  // Tells the other player why, and waits up to wait_ms for it to be heard.
  void close(CloseCode code, int wait_ms);

  LinkState state() const;
  bool isHost() const;
  std::uint32_t seed() const;          // the match's seed, once connected
  std::uint16_t port() const;          // the port listened on or connected from
  std::uint32_t roundTripMs() const;   // ENet's running estimate
  std::uint32_t closeCode() const;     // once closed: why (the other player's code, or ours)
  const std::string& closeText() const;  // once closed: what to tell the player
  long dropped() const;                // datagrams refused by the decoder or out of place
  long refusedGuests() const;          // connections turned away because one guest is in
  const std::string& roomCode() const;  // a room's code once the server gave or took it; else empty
  // "direct" or "relayed" once a room's match is connected; empty otherwise.
  std::string pathText() const;

 private:
  void onReceive(_ENetPeer* p_peer, const std::uint8_t* p_data, std::size_t size);
  void send(_ENetPeer* p_peer, const NetMessage& message, bool reliable);
  void finish(std::uint32_t code, const std::string& text);
  void refuse(_ENetPeer* p_peer, RefuseReason reason);
  void peerGone(std::uint32_t code);
  bool onRoomConnect(_ENetPeer* p_peer);
  void onRoomEvent(const std::uint8_t* p_data, std::size_t size);
  void roomTick();
  void sayHello();

  NetHello m_mine;
  _ENetHost* m_p_host = nullptr;
  _ENetPeer* m_p_peer = nullptr;
  LinkState m_state = LinkState::IDLE;
  bool m_is_host = false;
  std::uint32_t m_seed = 0;
  std::uint32_t m_close_code = CLOSE_LOST;
  std::string m_close_text;
  long m_dropped = 0;
  long m_refused_guests = 0;
  std::deque<NetInputs> m_inputs;
  std::unique_ptr<RoomPath> m_p_room;
  _ENetPeer* m_p_direct = nullptr;  // the guest's direct connection being tried
  bool m_relayed = false;           // the other player is reached through the server
  std::string m_empty;
};

#endif
