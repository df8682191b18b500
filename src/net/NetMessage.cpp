// Little-endian encoding of the online messages, and the decoder that refuses every datagram
// that is short, long, of an unknown type, or holds key codes or frames out of range.
#include "net/NetMessage.h"

#include "protocol/ByteReader.h"
#include "protocol/ByteWriter.h"

namespace {

// Turns a NetMessage into bytes and back. The four builder functions fill in the type and the one
// member that goes with it, encodeMessage writes a fixed prefix, the type byte and that member's
// fields, and decodeMessage reads the same fields in the same order, so a change to one must be
// mirrored in the other. Nothing is kept between calls. helloMismatch and refuseText cover the
// step after decoding: choosing a refusal reason and wording it for the player.
const std::uint8_t MAGIC[4] = {'P', 'N', 'C', 'E'};

// Gives back false in every case, so a decoder check can set its reason and leave in one
// statement.
bool fail(std::string& reason, const char* text) {
  reason = text;
  return false;
}

}  // namespace

NetMessage helloMessage(const NetHello& hello) {
  NetMessage m;
  m.type = NetType::HELLO;
  m.hello = hello;
  return m;
}

NetMessage welcomeMessage(std::uint32_t seed) {
  NetMessage m;
  m.type = NetType::WELCOME;
  m.seed = seed;
  return m;
}

NetMessage refuseMessage(RefuseReason reason) {
  NetMessage m;
  m.type = NetType::REFUSE;
  m.refuse = reason;
  return m;
}

NetMessage inputsMessage(const NetInputs& inputs) {
  NetMessage m;
  m.type = NetType::INPUTS;
  m.inputs = inputs;
  return m;
}

std::vector<std::uint8_t> encodeMessage(const NetMessage& m) {
  ByteWriter w;
  for (std::uint8_t b : MAGIC) w.u8(b);
  w.u8(static_cast<std::uint8_t>(m.type));
  switch (m.type) {
    case NetType::HELLO: {
      w.u16(m.hello.protocol);
      // Cut to the length the decoder accepts, which also keeps the size within its single byte.
      std::string version = m.hello.game_version.substr(0, MAX_VERSION_TEXT);
      w.u8(static_cast<std::uint8_t>(version.size()));
      for (char c : version) w.u8(static_cast<std::uint8_t>(c));
      w.u64(m.hello.data_digest);
      break;
    }
    case NetType::WELCOME:
      w.u32(m.seed);
      break;
    case NetType::REFUSE:
      w.u8(static_cast<std::uint8_t>(m.refuse));
      break;
    case NetType::INPUTS: {
      const NetInputs& in = m.inputs;
      // Inputs past the limit are left off the end, so the packet still starts at first_frame and
      // the count matches what follows.
      std::size_t count = in.inputs.size() < MAX_INPUTS_PER_PACKET ? in.inputs.size() : MAX_INPUTS_PER_PACKET;
      w.u32(in.first_frame);
      w.u8(static_cast<std::uint8_t>(count));
      for (std::size_t i = 0; i < count; ++i) {
        w.u16(in.inputs[i].held);
        w.u16(in.inputs[i].taps);
      }
      // A negative lead travels as its 16-bit pattern: -1 goes out as 65535 and the decoder's cast
      // makes it -1 again.
      w.u16(static_cast<std::uint16_t>(in.advantage));
      w.u32(in.ack);
      w.u32(in.frame);
      w.u32(in.checked_frame);
      w.u64(in.checksum);
      break;
    }
  }
  return w.bytes;
}

bool decodeMessage(const std::uint8_t* p_data, std::size_t size, NetMessage& out, std::string& reason) {
  if (p_data == nullptr && size != 0) return fail(reason, "no data");
  ByteReader r(p_data, size);
  for (std::uint8_t b : MAGIC) {
    std::uint8_t got;
    if (!r.u8(got) || got != b) return fail(reason, "not a Pounce message");
  }
  std::uint8_t type;
  if (!r.u8(type)) return fail(reason, "no message type");
  // Filled locally and copied to out only after the last check, so a refused datagram leaves the
  // caller's message as it was.
  NetMessage m;
  switch (type) {
    case static_cast<std::uint8_t>(NetType::HELLO): {
      m.type = NetType::HELLO;
      std::uint8_t length;
      if (!r.u16(m.hello.protocol) || !r.u8(length)) return fail(reason, "hello cut short");
      // Checked before the text is read, so the length byte cannot ask for more than
      // MAX_VERSION_TEXT characters.
      if (length > MAX_VERSION_TEXT) return fail(reason, "hello's version text too long");
      if (!r.text(m.hello.game_version, length) || !r.u64(m.hello.data_digest)) {
        return fail(reason, "hello cut short");
      }
      for (char c : m.hello.game_version) {
        // Bytes above 127 fail whether char is signed (negative, below the space) or unsigned
        // (above the tilde).
        if (c < ' ' || c > '~') return fail(reason, "hello's version text not printable");
      }
      break;
    }
    case static_cast<std::uint8_t>(NetType::WELCOME):
      m.type = NetType::WELCOME;
      if (!r.u32(m.seed)) return fail(reason, "welcome cut short");
      break;
    case static_cast<std::uint8_t>(NetType::REFUSE): {
      m.type = NetType::REFUSE;
      std::uint8_t why;
      if (!r.u8(why)) return fail(reason, "refusal cut short");
      // The range test relies on the reasons being numbered without gaps from PROTOCOL to FULL; a
      // reason added after FULL needs this bound moved.
      if (why < static_cast<std::uint8_t>(RefuseReason::PROTOCOL) || why > static_cast<std::uint8_t>(RefuseReason::FULL)) {
        return fail(reason, "unknown refusal reason");
      }
      m.refuse = static_cast<RefuseReason>(why);
      break;
    }
    case static_cast<std::uint8_t>(NetType::INPUTS): {
      m.type = NetType::INPUTS;
      NetInputs& in = m.inputs;
      std::uint8_t count;
      if (!r.u32(in.first_frame) || !r.u8(count)) return fail(reason, "inputs cut short");
      if (count > MAX_INPUTS_PER_PACKET) return fail(reason, "too many inputs");
      // In 64 bits: a first frame near the top of 32 bits plus the count must not wrap to a small one.
      const std::uint64_t last = static_cast<std::uint64_t>(in.first_frame) + count - 1u;
      // The last frame itself may equal the limit: first_frame 67108864 with one input passes,
      // with two it is refused. With no inputs first_frame is not examined, and the wrapped value
      // of last is not used.
      if (count > 0 && (in.first_frame < 1 || last > MAX_NET_FRAME)) {
        return fail(reason, "input frame out of range");
      }
      in.inputs.resize(count);
      for (PlayerInput& p : in.inputs) {
        if (!r.u16(p.held) || !r.u16(p.taps)) return fail(reason, "inputs cut short");
        if (!p.valid()) return fail(reason, "key code out of range");
      }
      std::uint16_t advantage;
      if (!r.u16(advantage)) return fail(reason, "inputs cut short");
      in.advantage = static_cast<std::int16_t>(advantage);
      if (!r.u32(in.ack) || !r.u32(in.frame) || !r.u32(in.checked_frame) || !r.u64(in.checksum)) {
        return fail(reason, "inputs cut short");
      }
      if (in.ack > MAX_NET_FRAME || in.frame > MAX_NET_FRAME || in.checked_frame > MAX_NET_FRAME) {
        return fail(reason, "frame out of range");
      }
      break;
    }
    default:
      return fail(reason, "unknown message type");
  }
  // Leftover bytes refuse the whole datagram, even when every field before them was good.
  if (!r.done()) return fail(reason, "bytes after the message");
  out = m;
  return true;
}

std::string refuseText(RefuseReason reason) {
  switch (reason) {
    case RefuseReason::PROTOCOL:
      return "the other player's game speaks another network protocol";
    case RefuseReason::GAME_VERSION:
      return "the other player has another version of the game";
    case RefuseReason::DATA:
      return "the other player's data files (sprites or sounds) differ";
    case RefuseReason::FULL:
      return "the host already has a guest";
  }
  // Reached only by a value outside the enum, which decodeMessage does not let through.
  return "refused";
}

// The first difference wins, so a guest differing in both protocol and data is told PROTOCOL. On a
// match, reason is left untouched.
bool helloMismatch(const NetHello& mine, const NetHello& theirs, RefuseReason& reason) {
  if (theirs.protocol != mine.protocol) {
    reason = RefuseReason::PROTOCOL;
  } else if (theirs.game_version != mine.game_version) {
    reason = RefuseReason::GAME_VERSION;
  } else if (theirs.data_digest != mine.data_digest) {
    reason = RefuseReason::DATA;
  } else {
    return false;
  }
  return true;
}
