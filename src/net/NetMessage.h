// The messages two online players exchange, and their byte layout on the wire. Every datagram
// is untrusted: decoding checks its size, its type, every key code and every frame number.
#ifndef POUNCE_NET_MESSAGE_H
#define POUNCE_NET_MESSAGE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "net/PlayerInput.h"

// Raised whenever the layout or meaning of a message changes.
const std::uint16_t NET_PROTOCOL_VERSION = 2;
// The game's version: two different builds of the rules must not meet.
const char* const GAME_VERSION = "pounce 1.0";
const std::size_t MAX_VERSION_TEXT = 32;
// Inputs repeated in one packet: more than the frames either player may run ahead.
const int MAX_INPUTS_PER_PACKET = 32;
// Frame numbers beyond this (about 26 days of play) are taken as garbage.
const std::uint32_t MAX_NET_FRAME = 1u << 26;

enum class NetType : std::uint8_t {
  HELLO = 1,    // guest to host, then host to guest: who is talking
  WELCOME = 2,  // host to guest: accepted, with the match's seed
  REFUSE = 3,   // either way: not accepted, with the reason
  INPUTS = 4,   // either way, unreliable: keys, acknowledgement, frame and checksum
};

enum class RefuseReason : std::uint8_t {
  PROTOCOL = 1,      // another protocol version
  GAME_VERSION = 2,  // another build of the game
  DATA = 3,          // other sprites or sounds
  FULL = 4,          // the host already has a guest
};

struct NetHello {
  std::uint16_t protocol = NET_PROTOCOL_VERSION;
  std::string game_version = GAME_VERSION;
  std::uint64_t data_digest = 0;
};

struct NetInputs {
  std::uint32_t first_frame = 1;     // frame of inputs[0]
  std::vector<PlayerInput> inputs;   // the sender's keys for first_frame onwards
  std::int16_t advantage = 0;        // the sender's average lead over us, in hundredths of a frame
  std::uint32_t ack = 0;             // the last frame up to which the sender has all our keys
  std::uint32_t frame = 0;           // the last frame the sender has run
  std::uint32_t checked_frame = 0;   // 0: no checksum yet
  std::uint64_t checksum = 0;        // of the world after checked_frame
};

struct NetMessage {
  NetType type = NetType::INPUTS;
  NetHello hello;            // HELLO
  std::uint32_t seed = 0;    // WELCOME
  RefuseReason refuse = RefuseReason::PROTOCOL;  // REFUSE
  NetInputs inputs;          // INPUTS
};

// The messages as a link sends them.
NetMessage helloMessage(const NetHello& hello);
NetMessage welcomeMessage(std::uint32_t seed);
NetMessage refuseMessage(RefuseReason reason);
NetMessage inputsMessage(const NetInputs& inputs);

std::vector<std::uint8_t> encodeMessage(const NetMessage& message);
// False, with the reason, for anything that is not exactly one well-formed message.
bool decodeMessage(const std::uint8_t* p_data, std::size_t size, NetMessage& out, std::string& reason);

// What a refusal tells the player.
std::string refuseText(RefuseReason reason);
// The refusal a host or guest gives a HELLO that does not match its own; false when it matches.
bool helloMismatch(const NetHello& mine, const NetHello& theirs, RefuseReason& reason);

#endif
