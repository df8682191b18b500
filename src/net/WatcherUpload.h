// What a room's host tells the server for its watchers, whatever carries the host's room
// messages: the session's description once, then every confirmed frame in order, in batches.
#ifndef POUNCE_WATCHER_UPLOAD_H
#define POUNCE_WATCHER_UPLOAD_H

#include <string>

#include "net/FrameBatcher.h"
#include "protocol/RoomMessage.h"

class WatcherUpload {
 public:
  // `link_name` starts the log lines ("RoomLink", "WebRoomLink").
  explicit WatcherUpload(const char* link_name);

  // The SESSION message for `description`: false when one was already made, or (logged) when
  // the description is empty or too long for a message, since the server would refuse it.
  bool session(const std::string& description, RoomMessage& out);
  // A confirmed frame, once the session went out. Frames out of order end the upload (logged):
  // the server would refuse them and every frame after.
  void add(long frame, const FramePair& keys);
  // The next FRAMES message due: when a batch's worth waits, or any wait and `all`.
  bool next(RoomMessage& out, bool all);
  // The server holds the session, so frames follow (and are owed before a goodbye).
  bool sessionSent() const;

 private:
  const char* m_link_name;
  bool m_session_sent = false;
  FrameBatcher m_frames;
};

#endif
