// The meaning of a goodbye code from the other player, shared by the links that carry one.
#include "net/PeerClose.h"

#include "net/PeerLink.h"

PeerClose peerCloseOf(std::uint32_t code) {
  switch (code) {
    case CLOSE_LOST:
      return {CLOSE_LOST, "the connection was lost"};
    case CLOSE_DESYNC:
      return {CLOSE_DESYNC, "the two games disagreed (desync)"};
    case CLOSE_REFUSED:
      return {CLOSE_REFUSED, "the other player refused the connection"};
    case CLOSE_DONE:
      return {CLOSE_DONE, "the match is over"};
    default:
      return {CLOSE_LEFT, "the other player left"};
  }
}
