// The browser's link to the other player through a room of a Pounce server, over a WebSocket
// (the page has no UDP): the room messages in binary WebSocket messages, always relayed, the
// same handshake as the native room link inside DATA, and PING/PONG for the round trip.
#ifndef POUNCE_NET_WEB_ROOM_LINK_H
#define POUNCE_NET_WEB_ROOM_LINK_H

#include <cstdint>
#include <string>

#include "net/FrameBatcher.h"
#include "net/WatcherUpload.h"
#include "net/LinkHandshake.h"
#include "net/PeerLink.h"
#include "protocol/RoomMessage.h"

class WebRoomLink : public PeerLink {
 public:
  static const int PING_EVERY_MS = 1000;
  // The WebSocket close status of a goodbye: this plus the CloseCode, so the server can tell
  // the other member why (4000 to 4999 are the application's own).
  static const unsigned short CLOSE_STATUS_BASE = 4000;
  // The WebSocket subprotocol the server's door speaks: the room messages, in binary messages.
  static constexpr const char* SUBPROTOCOL = "pounce-room";

  explicit WebRoomLink(const NetHello& mine);
  ~WebRoomLink() override;
  WebRoomLink(const WebRoomLink&) = delete;
  WebRoomLink& operator=(const WebRoomLink&) = delete;

  // Opens the WebSocket to `url` (ws:// or wss://) and asks for a room: a new one when `code` is
  // empty (this player hosts, with `seed`), else the one of the code. -1 with the reason when
  // the browser cannot even try.
  int start(const std::string& url, const std::string& code, std::uint32_t seed, std::string& error);

  // Everything arrives through the browser's callbacks; this sends the round trip's PING when due.
  void service(int timeout_ms) override;
  void sendInputs(const NetInputs& inputs) override;
  bool takeInputs(NetInputs& out) override;
  // The goodbye goes as the WebSocket's close status; the browser sends it without waiting.
  void close(CloseCode code, int wait_ms) override;

  LinkState state() const override;
  std::uint32_t seed() const override;
  // Twice this player's round trip to the server: the other player's leg taken to be alike.
  std::uint32_t roundTripMs() const override;
  std::uint32_t closeCode() const override;
  const std::string& closeText() const override;
  long dropped() const override;
  std::string pathText() const override;  // "relayed" once connected
  // The host sends the server the session's description and every confirmed frame, in
  // batches, for the room's watchers.
  void sessionStarted(const std::string& description) override;
  void confirmedFrame(long frame, const FramePair& keys) override;
  int watchers() const override;  // how many watch, as the server last said

  bool isHost() const;
  bool serverReached() const;           // the WebSocket opened
  const std::string& roomCode() const;  // once the server gave it (the creator), or as asked

  // The browser's events (public for its C callbacks).
  void onOpen();
  void onMessage(const std::uint8_t* p_data, std::size_t size);
  void onClose(unsigned short status);

 private:
  void onRoomMessage(RoomMessage& m);
  void onGameData(const std::vector<std::uint8_t>& bytes);
  void sendRoom(const RoomMessage& m);
  void sendGame(const NetMessage& m);
  void sendFrames(bool all);
  void finish(std::uint32_t code, const std::string& text);
  void peerGone(std::uint32_t code);
  std::uint32_t nowMs() const;

  NetHello m_mine;
  LinkHandshake m_talk;
  int m_socket = 0;
  std::string m_url;
  std::string m_code;
  bool m_creating = true;
  bool m_open = false;
  bool m_reached = false;  // the WebSocket opened at least once
  bool m_relayed = false;
  LinkState m_state = LinkState::IDLE;
  std::uint32_t m_close_code = CLOSE_LOST;
  std::string m_close_text;
  long m_dropped = 0;
  std::uint32_t m_round_trip_ms = 0;
  std::uint32_t m_next_ping_ms = 0;
  int m_watchers = 0;
  WatcherUpload m_upload{"WebRoomLink"};  // the session and its frames for the server's watchers
};

#endif
