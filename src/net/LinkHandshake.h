// The game's own conversation over any link through a room, whatever carries it (ENet, a
// browser's WebSocket): the guest's hello, the host's hello and welcome with the seed or a
// refusal, then the inputs, queued for the match. The link sends what it is told to and closes.
#ifndef POUNCE_NET_LINK_HANDSHAKE_H
#define POUNCE_NET_LINK_HANDSHAKE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "net/InputQueue.h"
#include "net/NetMessage.h"
#include "net/PeerLink.h"

class LinkHandshake {
 public:
  // What a message asks of the link.
  enum class Outcome {
    NONE,       // taken (inputs queued)
    DROPPED,    // malformed, out of place, or over the queue's bound: counted, nothing else
    WELCOMED,   // the host accepted the guest: send replies(), then connected
    CONNECTED,  // the guest was welcomed: connected, with seed()
    REFUSING,   // the other does not match: send replies() (the refusal), then close refused
    REFUSED,    // the other refused us
  };

  LinkHandshake(const NetHello& mine, bool host, std::uint32_t seed);

  // The guest's first message, once the two can talk.
  NetMessage hello() const;
  // A message of the other player's arriving while the link is in `state`; `reason` says why
  // for DROPPED (decoding) and what to tell the player for REFUSING and REFUSED.
  Outcome receive(const std::uint8_t* p_data, std::size_t size, LinkState state, std::string& reason);
  // The messages to send for WELCOMED and REFUSING, reliably and in order.
  const std::vector<NetMessage>& replies() const;

  bool takeInputs(NetInputs& out);
  bool isHost() const;
  std::uint32_t seed() const;

 private:
  NetHello m_mine;
  bool m_host;
  std::uint32_t m_seed;
  InputQueue m_inputs;
  std::vector<NetMessage> m_replies;
};

#endif
