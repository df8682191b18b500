// What the page's loop sees of a session through a room of a Pounce server, played or watched:
// stepped from the animation frames, giving way to nothing until it has the engine.
#ifndef POUNCE_WEB_ROOM_SESSION_H
#define POUNCE_WEB_ROOM_SESSION_H

#include <functional>
#include <string>

class WebRoomSession {
 public:
  virtual ~WebRoomSession() = default;
  // One animation frame; false once it is over.
  virtual bool step() = 0;
  // Ends it (with a goodbye when still going) and tells the page how it ended.
  virtual int finish() = 0;
  // The match has the engine (from just before it starts it).
  virtual bool matchStarted() const = 0;
  // The page's line: who is connected, the round trip, or what is awaited.
  virtual std::string statusLine() const = 0;
  // The session's recording, when it writes one (empty otherwise).
  virtual const std::string& recordingName() const = 0;

  // Each frame's trace line (with its newline), when set before start.
  std::function<void(const std::string& line)> trace;
  // Called once, just before the session starts the engine: whatever holds it lets go now.
  std::function<void()> before_match;
};

#endif
