// The link to the other player as the online runner sees it, whatever carries it (ENet over
// UDP, a relay, a browser's socket): it connects, carries inputs both ways and closes with a why.
#ifndef POUNCE_PEER_LINK_H
#define POUNCE_PEER_LINK_H

#include <cstdint>
#include <string>

#include "net/FrameBatcher.h"
#include "net/NetMessage.h"

// Why a link closed, as the closing side tells the other.
enum CloseCode : std::uint32_t {
  CLOSE_LOST = 0,    // no goodbye: timed out, or the program went away
  CLOSE_DONE = 1,    // the match ran its frames
  CLOSE_LEFT = 2,    // the player quit
  CLOSE_DESYNC = 3,  // the two games disagreed
  CLOSE_REFUSED = 4,
};

// IDLE until started; WAITING for the other player (a host, or a room); HANDSHAKE while the
// two check each other; CONNECTED once the seed is agreed; CLOSED for good.
enum class LinkState { IDLE, WAITING, HANDSHAKE, CONNECTED, CLOSED };

class PeerLink {
 public:
  static const int TIMEOUT_MS = 5000;  // no keys for this long: the connection is lost

  virtual ~PeerLink() = default;
  // Handles what has arrived, waiting up to timeout_ms (of real time) for something to arrive.
  virtual void service(int timeout_ms) = 0;
  // Sends inputs to the other player, unreliably; nothing unless connected.
  virtual void sendInputs(const NetInputs& inputs) = 0;
  // The oldest inputs received and not yet taken.
  virtual bool takeInputs(NetInputs& out) = 0;
  // Tells the other player why, and waits up to wait_ms for it to be heard.
  virtual void close(CloseCode code, int wait_ms) = 0;

  virtual LinkState state() const = 0;
  virtual std::uint32_t seed() const = 0;            // the match's seed, once connected
  virtual std::uint32_t roundTripMs() const = 0;
  virtual std::uint32_t closeCode() const = 0;       // once closed: why (theirs, or ours)
  virtual const std::string& closeText() const = 0;  // once closed: what to tell the player
  virtual long dropped() const = 0;                  // datagrams refused or out of place
  // How the two are linked when it is worth saying ("direct", "relayed" through a server);
  // empty for a plain link.
  virtual std::string pathText() const { return ""; }

  // What the session is (the online recording's head: its seed, version, data, keys and grid),
  // once connected. A room's host hands it to the server for the room's watchers.
  virtual void sessionStarted(const std::string& /*description*/) {}
  // Each confirmed frame's keys of both players, in order from frame 1; a room's host passes
  // them on to the server for its watchers.
  virtual void confirmedFrame(long /*frame*/, const FramePair& /*keys*/) {}
  // How many watch the match: 0 when nobody does, or nobody can (a plain link).
  virtual int watchers() const { return 0; }
};

#endif
