// Room codes and tokens come from the kernel's random source (getrandom), never from a seeded
// generator: a code that can be guessed from earlier ones would let a stranger into a room.
#include "RoomCode.h"

#include <sys/random.h>

#include <cctype>
#include <cstring>
#include <random>

namespace {

void fill(void* p_out, std::size_t size) {
  auto* p = static_cast<unsigned char*>(p_out);
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = getrandom(p + got, size - got, 0);
    if (n > 0) {
      got += static_cast<std::size_t>(n);
    } else {
      // Only a kernel without getrandom ends here; random_device reads /dev/urandom.
      std::random_device device;
      for (; got < size; ++got) p[got] = static_cast<unsigned char>(device());
    }
  }
}

}  // namespace

std::string newRoomCode() {
  const std::size_t letters = std::strlen(ROOM_CODE_ALPHABET);
  std::string code;
  while (code.size() < ROOM_CODE_LENGTH) {
    unsigned char byte = 0;
    fill(&byte, 1);
    // Bytes above the largest multiple of the alphabet's size are drawn again: no letter is likelier.
    if (byte >= 256 - 256 % letters) continue;
    code += ROOM_CODE_ALPHABET[byte % letters];
  }
  return code;
}

bool isRoomCode(const std::string& code) {
  if (code.size() != ROOM_CODE_LENGTH) return false;
  for (char c : code) {
    if (c == '\0' || std::strchr(ROOM_CODE_ALPHABET, c) == nullptr) return false;
  }
  return true;
}

bool normalRoomCode(const std::string& typed, std::string& code) {
  std::string upper;
  for (char c : typed) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (!isRoomCode(upper)) return false;
  code = upper;
  return true;
}

std::uint64_t randomToken() {
  std::uint64_t token = 0;
  fill(&token, sizeof token);
  return token;
}
