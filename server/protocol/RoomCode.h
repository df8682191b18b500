// Room codes: five characters from an alphabet without look-alikes (no 0/O, no 1/I/L), drawn
// from the system's random source, and the check that a typed code is one.
#ifndef POUNCE_ROOM_CODE_H
#define POUNCE_ROOM_CODE_H

#include <cstddef>
#include <cstdint>
#include <string>

const std::size_t ROOM_CODE_LENGTH = 5;
const char* const ROOM_CODE_ALPHABET = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";

// A new code from the system's random source.
std::string newRoomCode();
// True when every character is of the alphabet (upper case) and there are ROOM_CODE_LENGTH.
bool isRoomCode(const std::string& code);
// A code as a player typed it: upper-cased and checked; false for anything that cannot be one.
bool normalRoomCode(const std::string& typed, std::string& code);
// 64 bits from the system's random source, for secrets a room's members share.
std::uint64_t randomToken();

#endif
