// The link to the other player through a room of a Pounce server: the server introduces the
// two, they punch a direct path on this link's one socket, and when none opens the server
// relays; then the same handshake (protocol, version, data digest), seed and inputs as NetLink.
// The room's creator hosts; the one who joins by code is the guest.
#ifndef POUNCE_NET_ROOM_LINK_H
#define POUNCE_NET_ROOM_LINK_H

#include <cstdint>
#include <memory>
#include <string>

#include "net/FrameBatcher.h"
#include "net/WatcherUpload.h"
#include "net/LinkHandshake.h"
#include "net/NetMessage.h"
#include "net/PeerLink.h"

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

class RoomLink : public PeerLink {
 public:
  explicit RoomLink(const NetHello& mine);
  ~RoomLink() override;
  RoomLink(const RoomLink&) = delete;
  RoomLink& operator=(const RoomLink&) = delete;

  // Connects to the server and asks for the room; the creator gives `seed`.
  int start(const RoomRequest& request, std::uint32_t seed, std::string& error);

  void service(int timeout_ms) override;
  void sendInputs(const NetInputs& inputs) override;
  bool takeInputs(NetInputs& out) override;
  void close(CloseCode code, int wait_ms) override;

  LinkState state() const override;
  std::uint32_t seed() const override;
  // Direct: ENet's estimate; relayed: twice this player's to the server.
  std::uint32_t roundTripMs() const override;
  std::uint32_t closeCode() const override;
  const std::string& closeText() const override;
  long dropped() const override;
  std::string pathText() const override;  // "direct" or "relayed" once connected
  // The host sends the server the session's description and every confirmed frame, in
  // batches (WatcherUpload), through its connection to the server, direct or relayed.
  void sessionStarted(const std::string& description) override;
  void confirmedFrame(long frame, const FramePair& keys) override;
  int watchers() const override;

  bool isHost() const;
  std::uint16_t port() const;           // this link's own UDP port
  long refusedGuests() const;           // connections turned away: not the room's other player
  const std::string& roomCode() const;  // once the server gave it (the creator), or as asked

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
  void sendFrames(bool all);

  NetHello m_mine;
  _ENetHost* m_p_host = nullptr;
  _ENetPeer* m_p_peer = nullptr;     // the other player's way: the direct peer, or the server
  LinkState m_state = LinkState::IDLE;
  bool m_is_host = false;
  std::uint32_t m_close_code = CLOSE_LOST;
  std::string m_close_text;
  long m_dropped = 0;
  long m_refused_guests = 0;
  LinkHandshake m_talk;  // the game's own conversation, once the two can talk
  std::unique_ptr<RoomPath> m_p_room;
  _ENetPeer* m_p_direct = nullptr;  // the guest's direct connection being tried
  bool m_relayed = false;           // the other player is reached through the server
  std::string m_empty;
  WatcherUpload m_upload{"RoomLink"};  // the session and its frames for the server's watchers
};

#endif
