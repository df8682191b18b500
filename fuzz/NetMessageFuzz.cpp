// Fuzz target for the online packet decoder: a datagram is either refused with a reason, or it
// is exactly one message whose keys and frames are in range and which encodes back to itself.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "net/NetMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  NetMessage message;
  std::string reason;
  if (!decodeMessage(data, size, message, reason)) {
    FUZZ_CHECK(!reason.empty());
    return 0;
  }
  if (message.type == NetType::INPUTS) {
    FUZZ_CHECK(message.inputs.inputs.size() <= static_cast<std::size_t>(MAX_INPUTS_PER_PACKET));
    for (const PlayerInput& input : message.inputs.inputs) FUZZ_CHECK(input.valid());
    FUZZ_CHECK(message.inputs.ack <= MAX_NET_FRAME && message.inputs.frame <= MAX_NET_FRAME);
    FUZZ_CHECK(message.inputs.checked_frame <= MAX_NET_FRAME);
    // Every input's frame is from 1 to MAX_NET_FRAME, counted without wrapping.
    if (!message.inputs.inputs.empty()) {
      const std::uint64_t last = static_cast<std::uint64_t>(message.inputs.first_frame) + message.inputs.inputs.size() - 1;
      FUZZ_CHECK(message.inputs.first_frame >= 1 && last <= MAX_NET_FRAME);
    }
  }
  if (message.type == NetType::HELLO) FUZZ_CHECK(message.hello.game_version.size() <= MAX_VERSION_TEXT);
  const std::vector<std::uint8_t> again = encodeMessage(message);
  FUZZ_CHECK(again == std::vector<std::uint8_t>(data, data + size));
  return 0;
}
