// What the other player's goodbye code means here: the code this link closes with and the
// words the player is told.
#ifndef POUNCE_NET_PEER_CLOSE_H
#define POUNCE_NET_PEER_CLOSE_H

#include <cstdint>
#include <string>

struct PeerClose {
  std::uint32_t code;
  std::string text;
};

// An unknown code counts as the other player leaving.
PeerClose peerCloseOf(std::uint32_t code);

#endif
