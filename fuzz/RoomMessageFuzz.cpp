// Fuzz target for the room codec: a datagram is refused with a reason or is exactly one room
// message that encodes back to itself (codes of the alphabet, payloads within their type's
// bounds, frames whole and numbered from 1);
// the same bytes as a punch decode only to a punch that encodes back to them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "protocol/RoomCode.h"
#include "protocol/RoomMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  RoomPunch punch;
  if (decodeRoomPunch(data, size, punch)) FUZZ_CHECK(encodeRoomPunch(punch) == bytes);
  RoomMessage message;
  std::string reason;
  if (!decodeRoomMessage(data, size, message, reason)) {
    FUZZ_CHECK(!reason.empty());
    return 0;
  }
  if (message.type == RoomType::JOIN || message.type == RoomType::ROOM) FUZZ_CHECK(isRoomCode(message.code));
  switch (message.type) {
    case RoomType::DATA:
      FUZZ_CHECK(!message.payload.empty() && message.payload.size() <= MAX_RELAY_PAYLOAD);
      break;
    case RoomType::SESSION:
      FUZZ_CHECK(!message.payload.empty() && message.payload.size() <= MAX_SESSION_PAYLOAD);
      break;
    case RoomType::FRAMES:
      FUZZ_CHECK(message.first_frame >= 1 && message.frameCount() >= 1 &&
                 message.frameCount() <= MAX_FRAMES_PER_MESSAGE && message.payload.size() % FRAME_BYTES == 0);
      FUZZ_CHECK(message.frameCount() - 1 <= 0xFFFFFFFFu - message.first_frame);
      break;
    default:
      FUZZ_CHECK(message.payload.empty());
      break;
  }
  if (message.type == RoomType::WATCH || message.type == RoomType::WATCHING) FUZZ_CHECK(isRoomCode(message.code));
  FUZZ_CHECK(!message.local.present() || message.local.port != 0);
  FUZZ_CHECK(encodeRoomMessage(message) == bytes);
  return 0;
}
