// Little-endian encoding of the room messages and punches, and the decoders that refuse every
// datagram that is short, long, of an unknown type or version, or holds a value out of range.
#include "RoomMessage.h"

#include "ByteReader.h"
#include "ByteWriter.h"
#include "RoomCode.h"

namespace {

// Turns RoomMessage and RoomPunch values into datagrams and back. An encoder writes the magic and
// version, then the fields its message type carries, in a fixed order without tags; the matching
// decoder reads them in that same order, so both switches must change together. A decoder fills a
// local value and hands it out only once its checks have passed and no byte is left over. The two
// magics differ, so a punch never decodes as a room message. Nothing is kept between calls.
const std::uint8_t MESSAGE_MAGIC[4] = {'P', 'N', 'R', 'M'};
const std::uint8_t PUNCH_MAGIC[4] = {'P', 'N', 'P', 'H'};
// An absent address takes this one byte, a present one seven (family, four of IP, two of port), so
// fields behind an address have no fixed offset.
const std::uint8_t FAMILY_NONE = 0;
const std::uint8_t FAMILY_IPV4 = 4;
const std::uint8_t FLAG_NO_DIRECT = 1;

void putMagic(ByteWriter& w, const std::uint8_t (&m)[4]) {
  for (std::uint8_t b : m) w.u8(b);
  // The version is the fifth byte of messages and punches alike; isOtherRoomVersion looks for it
  // at that offset.
  w.u8(ROOM_PROTOCOL_VERSION);
}

void putAddress(ByteWriter& w, const RoomAddress& a) {
  if (!a.present()) {
    w.u8(FAMILY_NONE);
    return;
  }
  w.u8(FAMILY_IPV4);
  w.u32(a.ip);
  w.u16(a.port);
}

// A room code fills its field; a short one is padded with zero bytes (which no decoder accepts).
void putCode(ByteWriter& w, const std::string& code) {
  // A longer code is cut to the field so that what follows keeps its place: "ABCDEFG" goes out as
  // "ABCDE", "AB" as two letters and three zero bytes.
  for (std::size_t i = 0; i < ROOM_CODE_LENGTH; ++i) w.u8(i < code.size() ? static_cast<std::uint8_t>(code[i]) : 0);
}

bool readMagic(ByteReader& r, const std::uint8_t (&m)[4]) {
  for (std::uint8_t b : m) {
    std::uint8_t got = 0;
    if (!r.u8(got) || got != b) return false;
  }
  std::uint8_t version = 0;
  return r.u8(version) && version == ROOM_PROTOCOL_VERSION;
}

bool readAddress(ByteReader& r, RoomAddress& a) {
  std::uint8_t family = 0;
  if (!r.u8(family)) return false;
  if (family == FAMILY_NONE) {
    a = RoomAddress();
    return true;
  }
  // Port 0 is refused under the IPv4 family because present() would call such an address absent;
  // FAMILY_NONE stays the one way to say "none".
  return family == FAMILY_IPV4 && r.u32(a.ip) && r.u16(a.port) && a.port != 0;
}

// Lets a decoder set the reason and return false in one statement.
bool fail(std::string& reason, const char* text) {
  reason = text;
  return false;
}

// The largest payload each kind of message carries; what an encoder is given beyond it is cut.
std::size_t payloadLimit(RoomType type) {
  switch (type) {
    case RoomType::SESSION:
      return MAX_SESSION_PAYLOAD;
    case RoomType::FRAMES:
      return MAX_FRAMES_PER_MESSAGE * FRAME_BYTES;
    default:
      return MAX_RELAY_PAYLOAD;
  }
}

void putPayload(ByteWriter& w, const RoomMessage& m) {
  std::size_t n = m.payload.size() < payloadLimit(m.type) ? m.payload.size() : payloadLimit(m.type);
  // Applied after the limit, so a trailing piece of a frame is dropped: 20 bytes become 16, which
  // is two frames.
  if (m.type == RoomType::FRAMES) n -= n % FRAME_BYTES;
  w.bytes.insert(w.bytes.end(), m.payload.begin(), m.payload.begin() + static_cast<std::ptrdiff_t>(n));
}

bool flags(ByteReader& r, bool& no_direct) {
  std::uint8_t f = 0;
  // Unknown bits are refused, not ignored: 0 and 1 pass, 2 and 3 fail. A peer with this check
  // drops a message that carries a new flag.
  if (!r.u8(f) || (f & ~FLAG_NO_DIRECT) != 0) return false;
  no_direct = (f & FLAG_NO_DIRECT) != 0;
  return true;
}

}  // namespace

// The fields are not validated here: a malformed code, a first_frame of 0 or an empty payload is
// still encoded, and it is decodeRoomMessage at the other end that refuses it.
std::vector<std::uint8_t> encodeRoomMessage(const RoomMessage& m) {
  ByteWriter w;
  putMagic(w, MESSAGE_MAGIC);
  w.u8(static_cast<std::uint8_t>(m.type));
  switch (m.type) {
    case RoomType::JOIN:
      putCode(w, m.code);
      // A JOIN is a room code followed by the body of a CREATE; the decoder falls through at the
      // same spot.
      [[fallthrough]];
    case RoomType::CREATE:
      w.u8(m.no_direct ? FLAG_NO_DIRECT : 0);
      putAddress(w, m.local);
      break;
    case RoomType::ROOM:
    case RoomType::WATCH:
      putCode(w, m.code);
      break;
    case RoomType::WATCHING:
      putCode(w, m.code);
      w.u16(m.watchers);
      break;
    case RoomType::WATCHERS:
      w.u16(m.watchers);
      break;
    case RoomType::PING:
    case RoomType::PONG:
      w.u32(m.stamp);
      break;
    case RoomType::FRAMES:
      w.u32(m.first_frame);
      putPayload(w, m);
      break;
    case RoomType::SESSION:
      putPayload(w, m);
      break;
    case RoomType::REFUSED:
      w.u8(static_cast<std::uint8_t>(m.refusal));
      break;
    // With both addresses present this comes to 30 bytes: 6 for header and type, 1 role, 1 flags,
    // 8 token and twice 7 for the addresses. With neither it is 18.
    case RoomType::PAIRED:
      w.u8(static_cast<std::uint8_t>(m.role));
      w.u8(m.no_direct ? FLAG_NO_DIRECT : 0);
      w.u64(m.token);
      putAddress(w, m.seen);
      putAddress(w, m.local);
      break;
    case RoomType::PEER_LEFT:
      w.u32(m.close_code);
      break;
    case RoomType::DATA:
      putPayload(w, m);
      break;
    case RoomType::USE_RELAY:
    case RoomType::DIRECT:
    case RoomType::RELAYED:
    case RoomType::GOODBYE:
      break;
  }
  return w.bytes;
}

// On failure `out` keeps its old value and `reason` says why; on success `reason` is left as it
// was.
bool decodeRoomMessage(const std::uint8_t* p_data, std::size_t size, RoomMessage& out, std::string& reason) {
  if (p_data == nullptr && size != 0) return fail(reason, "no data");
  ByteReader r(p_data, size);
  if (!readMagic(r, MESSAGE_MAGIC)) return fail(reason, "not a room message of this version");
  std::uint8_t type = 0;
  if (!r.u8(type)) return fail(reason, "no message type");
  RoomMessage m;
  // The cast can come before any check because the enum's underlying type is one byte and so holds
  // whatever was read; an unlisted value ends in the default branch.
  m.type = static_cast<RoomType>(type);
  switch (m.type) {
    case RoomType::JOIN:
      if (!r.text(m.code, ROOM_CODE_LENGTH)) return fail(reason, "join cut short");
      if (!isRoomCode(m.code)) return fail(reason, "not a room code");
      [[fallthrough]];
    case RoomType::CREATE:
      if (!flags(r, m.no_direct)) return fail(reason, "bad flags");
      if (!readAddress(r, m.local)) return fail(reason, "bad address");
      break;
    case RoomType::ROOM:
    case RoomType::WATCH:
    case RoomType::WATCHING:
      if (!r.text(m.code, ROOM_CODE_LENGTH)) return fail(reason, "room code cut short");
      if (!isRoomCode(m.code)) return fail(reason, "not a room code");
      if (m.type == RoomType::WATCHING && !r.u16(m.watchers)) return fail(reason, "watching cut short");
      break;
    case RoomType::WATCHERS:
      if (!r.u16(m.watchers)) return fail(reason, "watchers cut short");
      break;
    case RoomType::PING:
    case RoomType::PONG:
      if (!r.u32(m.stamp)) return fail(reason, "stamp cut short");
      break;
    case RoomType::SESSION:
      // The payload has no length field: it is whatever remains of the datagram. Its bounds are
      // therefore tested before rest() takes it.
      if (r.left() == 0) return fail(reason, "empty session");
      if (r.left() > MAX_SESSION_PAYLOAD) return fail(reason, "session too long");
      r.rest(m.payload);
      break;
    case RoomType::FRAMES: {
      if (!r.u32(m.first_frame)) return fail(reason, "frames cut short");
      if (m.first_frame == 0) return fail(reason, "frames start at frame 1");
      const std::size_t n = r.left();
      // Zero frames must be ruled out before the subtraction below, which would wrap. There, a
      // first_frame of 0xFFFFFFFF passes with one frame (0 > 0 is false) and fails with two (1 >
      // 0).
      if (n == 0 || n % FRAME_BYTES != 0) return fail(reason, "frames not a whole number of frames");
      if (n / FRAME_BYTES > MAX_FRAMES_PER_MESSAGE) return fail(reason, "too many frames in one message");
      // The last frame's number must fit its counter.
      if (n / FRAME_BYTES - 1 > 0xFFFFFFFFu - m.first_frame) return fail(reason, "frame numbers past the last");
      r.rest(m.payload);
      break;
    }
    case RoomType::REFUSED: {
      std::uint8_t why = 0;
      if (!r.u8(why)) return fail(reason, "refusal cut short");
      // The range test relies on the refusals being numbered without gaps from UNKNOWN to
      // TOO_LONG. One added after TOO_LONG must move the upper bound, or it is refused here.
      if (why < static_cast<std::uint8_t>(RoomRefusal::UNKNOWN) ||
          why > static_cast<std::uint8_t>(RoomRefusal::TOO_LONG)) {
        return fail(reason, "unknown refusal");
      }
      m.refusal = static_cast<RoomRefusal>(why);
      break;
    }
    case RoomType::PAIRED: {
      std::uint8_t role = 0;
      if (!r.u8(role)) return fail(reason, "pairing cut short");
      if (role != static_cast<std::uint8_t>(RoomRole::HOST) && role != static_cast<std::uint8_t>(RoomRole::GUEST)) {
        return fail(reason, "unknown role");
      }
      m.role = static_cast<RoomRole>(role);
      if (!flags(r, m.no_direct) || !r.u64(m.token)) return fail(reason, "pairing cut short");
      if (!readAddress(r, m.seen) || !readAddress(r, m.local)) return fail(reason, "bad address");
      break;
    }
    case RoomType::PEER_LEFT:
      if (!r.u32(m.close_code)) return fail(reason, "leaving cut short");
      break;
    case RoomType::DATA:
      if (r.left() == 0) return fail(reason, "empty data");
      if (r.left() > MAX_RELAY_PAYLOAD) return fail(reason, "data too long");
      r.rest(m.payload);
      break;
    case RoomType::USE_RELAY:
    case RoomType::DIRECT:
    case RoomType::RELAYED:
    case RoomType::GOODBYE:
      break;
    default:
      return fail(reason, "unknown message type");
  }
  // The length must match exactly: a PING is 10 bytes (5 header, 1 type, 4 stamp), and an eleventh
  // fails here.
  if (!r.done()) return fail(reason, "bytes after the message");
  out = m;
  return true;
}

// Judges by the first five bytes alone, since what follows them may be laid out differently in
// another version.
bool isOtherRoomVersion(const std::uint8_t* p_data, std::size_t size) {
  if (p_data == nullptr || size < 5) return false;
  for (int i = 0; i < 4; ++i) {
    if (p_data[i] != MESSAGE_MAGIC[i]) return false;
  }
  return p_data[4] != ROOM_PROTOCOL_VERSION;
}

// Without a default branch a compiler can warn about a refusal that has no text; a value outside
// the enum gets the last return.
std::string roomRefusalText(RoomRefusal refusal) {
  switch (refusal) {
    case RoomRefusal::UNKNOWN:
      return "no such room";
    case RoomRefusal::FULL:
      return "the room is full";
    case RoomRefusal::EXPIRED:
      return "the room has expired (nobody joined it in time)";
    case RoomRefusal::SERVER_FULL:
      return "the server has no room free; try again later";
    case RoomRefusal::TOO_MANY:
      return "too many requests from this address; wait a minute";
    case RoomRefusal::PROTOCOL:
      return "the server speaks another room protocol (another version of the game)";
    case RoomRefusal::WATCHERS_FULL:
      return "this match has all the watchers it may; try again later";
    case RoomRefusal::TOO_LONG:
      return "this match has run too long to be shown from its start";
  }
  return "refused";
}

// A punch is 15 bytes: 5 of magic and version, 1 sender's role, 1 heard, 8 token.
std::vector<std::uint8_t> encodeRoomPunch(const RoomPunch& p) {
  ByteWriter w;
  putMagic(w, PUNCH_MAGIC);
  w.u8(static_cast<std::uint8_t>(p.from));
  w.u8(p.heard ? 1 : 0);
  w.u64(p.token);
  return w.bytes;
}

bool decodeRoomPunch(const std::uint8_t* p_data, std::size_t size, RoomPunch& out) {
  if (p_data == nullptr) return false;
  ByteReader r(p_data, size);
  std::uint8_t from = 0;
  std::uint8_t heard = 0;
  RoomPunch p;
  // The chain reads the fields in the order they were written and stops at the first one missing;
  // `p` is local, so a half-read punch never reaches the caller.
  if (!readMagic(r, PUNCH_MAGIC) || !r.u8(from) || !r.u8(heard) || !r.u64(p.token) || !r.done()) return false;
  if (from != static_cast<std::uint8_t>(RoomRole::HOST) && from != static_cast<std::uint8_t>(RoomRole::GUEST)) return false;
  // Only 0 and 1, the values the encoder writes, are accepted.
  if (heard > 1) return false;
  p.from = static_cast<RoomRole>(from);
  p.heard = heard == 1;
  out = p;
  return true;
}
