// The messages between a player's game and a Pounce server, and the punch datagrams two players
// send each other to open a direct path. Each message is one datagram (or, for a browser, one
// WebSocket binary message): it carries its own magic, version and type and needs nothing of
// the transport but its length. The relayed game messages travel inside DATA as opaque bytes.
#ifndef POUNCE_ROOM_MESSAGE_H
#define POUNCE_ROOM_MESSAGE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Raised whenever the layout or meaning of a room message changes.
const std::uint8_t ROOM_PROTOCOL_VERSION = 2;
// The largest game message a server relays (an input packet is at most 159 bytes).
const std::size_t MAX_RELAY_PAYLOAD = 256;
// The host's description of its session, kept by the server for each watcher.
const std::size_t MAX_SESSION_PAYLOAD = 2048;
// One confirmed frame in FRAMES: player one held, taps, player two held, taps (four u16, big-endian).
const std::size_t FRAME_BYTES = 8;
const std::size_t MAX_FRAMES_PER_MESSAGE = 64;
const std::uint16_t DEFAULT_SERVER_PORT = 7780;
// The server's WebSocket door, for browsers.
const std::uint16_t DEFAULT_WS_PORT = 7781;

enum class RoomType : std::uint8_t {
  // player to server
  CREATE = 1,     // a new room, please (with the player's own idea of its address)
  JOIN = 2,       // the room of this code, please
  USE_RELAY = 3,  // no direct path: carry our packets
  DIRECT = 4,     // we reached each other directly (counted, nothing else)
  // both ways: to the server, for the other member; from it, from the other member
  DATA = 5,
  WATCH = 6,    // watcher to server: let me watch the room of this code
  SESSION = 7,  // host to server, server to watcher: the session's description (once a room)
  FRAMES = 8,   // host to server, server to watcher: confirmed frames, in order from frame 1
  PING = 9,     // member or watcher to server: answered at once by PONG with the same stamp
  // server to player
  ROOM = 10,       // the room is open with this code; wait for the other player
  REFUSED = 11,    // with the reason
  PAIRED = 12,     // both are in: here is the other's address, try to reach it
  RELAYED = 13,    // the server carries the room's packets from now on
  PEER_LEFT = 14,  // the other member left (with the code its link closed with)
  GOODBYE = 15,    // the server is closing
  WATCHING = 16,   // to a watcher: you watch this room (with how many watch, you included)
  WATCHERS = 17,   // to both players: how many watch now
  PONG = 18,       // the answer to PING
};

enum class RoomRefusal : std::uint8_t {
  UNKNOWN = 1,      // no room has this code
  FULL = 2,         // the room has its two players
  EXPIRED = 3,      // nobody joined the room in time
  SERVER_FULL = 4,  // the server holds all the rooms it may
  TOO_MANY = 5,     // this address asked too often
  PROTOCOL = 6,     // another room protocol version
  WATCHERS_FULL = 7,  // the room or the server has all the watchers it may
  TOO_LONG = 8,     // the session ran longer than the server keeps: it cannot be shown from its start
};

enum class RoomRole : std::uint8_t { HOST = 1, GUEST = 2 };

// An IPv4 address and port, host byte order; a port of 0 means none (a browser has none).
struct RoomAddress {
  std::uint32_t ip = 0;
  std::uint16_t port = 0;
  bool present() const { return port != 0; }
  bool operator==(const RoomAddress& o) const { return ip == o.ip && port == o.port; }
};

struct RoomMessage {
  RoomType type = RoomType::CREATE;
  std::string code;                 // JOIN, ROOM, WATCH, WATCHING
  bool no_direct = false;           // CREATE, JOIN: skip the direct attempt; PAIRED: do not try one
  RoomAddress local;                // CREATE, JOIN: as the player reports it; PAIRED: the other's report
  RoomAddress seen;                 // PAIRED: the other member as the server sees it
  RoomRole role = RoomRole::HOST;   // PAIRED: this member's role
  std::uint64_t token = 0;          // PAIRED: the secret both members put in their punches
  RoomRefusal refusal = RoomRefusal::UNKNOWN;  // REFUSED
  std::uint32_t close_code = 0;     // PEER_LEFT
  std::uint32_t first_frame = 0;    // FRAMES: the number of its first frame (1 or more)
  std::uint32_t stamp = 0;          // PING, PONG
  std::uint16_t watchers = 0;       // WATCHING, WATCHERS
  // DATA: 1 to MAX_RELAY_PAYLOAD bytes; SESSION: 1 to MAX_SESSION_PAYLOAD; FRAMES: 1 to
  // MAX_FRAMES_PER_MESSAGE frames of FRAME_BYTES each.
  std::vector<std::uint8_t> payload;
  // FRAMES: how many frames the payload holds.
  std::size_t frameCount() const { return payload.size() / FRAME_BYTES; }
};

std::vector<std::uint8_t> encodeRoomMessage(const RoomMessage& message);
// False, with the reason, for anything that is not exactly one well-formed message.
bool decodeRoomMessage(const std::uint8_t* p_data, std::size_t size, RoomMessage& out, std::string& reason);
// True for a room message of another protocol version (so it can be refused by name).
bool isOtherRoomVersion(const std::uint8_t* p_data, std::size_t size);
// What a refusal tells the player.
std::string roomRefusalText(RoomRefusal refusal);

// A punch: sent straight to the other member's addresses; `heard` once one of its arrived.
struct RoomPunch {
  RoomRole from = RoomRole::HOST;
  bool heard = false;
  std::uint64_t token = 0;
};

std::vector<std::uint8_t> encodeRoomPunch(const RoomPunch& punch);
bool decodeRoomPunch(const std::uint8_t* p_data, std::size_t size, RoomPunch& out);

#endif
