// Fuzz target for the terminal key decoder, through its public interface: the bytes after the
// first are fed in chunks whose sizes the first byte picks; every key event names a key, and
// once flushed the decoder holds nothing back.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzCheck.h"
#include "terminal/KeyDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t chunk = 1 + data[0] % 80;  // 1 byte up to past the longest kept sequence
  const char* bytes = reinterpret_cast<const char*>(data + 1);
  const std::size_t count = size - 1;
  df::KeyDecoder decoder;
  std::vector<df::DecodedInput> out;
  for (std::size_t at = 0; at < count; at += chunk) {
    decoder.feed(bytes + at, at + chunk < count ? chunk : count - at, out);
  }
  decoder.flush(out);
  FUZZ_CHECK(!decoder.hasPending());
  for (const df::DecodedInput& input : out) {
    if (input.kind == df::DecodedInput::KEY) FUZZ_CHECK(input.key != df::Keyboard::UNDEFINED_KEY);
  }
  // Bytes that came apart into events cannot have produced more events than bytes.
  FUZZ_CHECK(out.size() <= count);
  return 0;
}
