// A watcher's side of a room, whatever carries its messages (ENet, a browser's socket): the
// server's answer to WATCH, the session's description, the confirmed frames in order, and the
// end with a status and words for the watcher. Nothing the server sends is trusted: frames out
// of order, a second session or frames before the session end the watching as a fault.
#ifndef POUNCE_WATCH_FEED_H
#define POUNCE_WATCH_FEED_H

#include <cstdint>
#include <string>
#include <vector>

#include "df/platform/KeySource.h"
#include "net/FrameBatcher.h"
#include "protocol/RoomMessage.h"

class WatchFeed {
 public:
  // ASKING until the server says WATCHING; ENDED for good, with endStatus() and endText().
  enum class State { ASKING, WATCHING, ENDED };
  // More frames than this (over a day and a half of play) are taken as a hostile server's.
  static const long MAX_FRAMES = 1L << 22;

  explicit WatchFeed(std::string code);

  // A message from the server, decoded.
  void onMessage(const RoomMessage& message);
  // The server (`server`, "HOST:PORT") could not be reached (`reached` false) or its
  // connection was lost.
  void onServerGone(bool reached, const std::string& server);
  // Ends the watching from this side (a refused session, the watcher left) with these words.
  void end(int status, const std::string& text);

  State state() const;
  const std::string& code() const;
  bool hasSession() const;
  const std::string& session() const;  // the host's description of the session, as text
  long frames() const;                 // the last frame known; frames 1 to it are held
  const FramePair& frame(long n) const;  // 1 to frames()
  // The match keys of frame `n` (1 to frames()), as both players' games fed them.
  void keysOf(long n, std::vector<df::KeyInput>& out) const;
  int watchers() const;  // as the server last said, this watcher included
  // Once ENDED: the online runner's status (OnlineStatus) and what to tell the watcher.
  int endStatus() const;
  const std::string& endText() const;
  // The match itself ended (the host's goodbye after its last frame), not the watching.
  bool matchOver() const;

 private:
  void fault(const std::string& what);

  std::string m_code;
  State m_state = State::ASKING;
  bool m_has_session = false;
  std::string m_session;
  std::vector<FramePair> m_frames;  // [0] is frame 1
  int m_watchers = 0;
  int m_end_status = 0;
  std::string m_end_text;
  bool m_match_over = false;
};

#endif
