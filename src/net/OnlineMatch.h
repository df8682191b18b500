// One player's side of an online match, frame by frame: the other player's keys from the link
// go into the rollback session, the local keys not yet acknowledged go out in every packet,
// confirmed frames' checksums are compared, and the player ahead is told to slow down a little.
#ifndef POUNCE_ONLINE_MATCH_H
#define POUNCE_ONLINE_MATCH_H

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "df/platform/Clock.h"
#include "net/FrameAdvantage.h"
#include "net/PeerLink.h"
#include "net/RollbackSession.h"

enum class MatchEnd { NONE, DONE, PEER_LEFT, LOST, DESYNC };

class OnlineMatch {
 public:
  // The session must be started; the match takes over its on_confirmed. The other player's
  // silence is timed on `clock` (the front end's, so a test can run it on a headless clock).
  OnlineMatch(RollbackSession& session, PeerLink& link, df::Clock& clock, int frame_time_ms);

  // One frame time: takes what arrived, runs the next frame when the other player's keys allow
  // (asking `sample` for the local keys of a new frame only then), and sends. Frames after
  // last_frame are not run. True when a frame was run.
  bool tick(const std::function<PlayerInput()>& sample, long last_frame);
  // Both players have every key up to last_frame and this side has confirmed it.
  bool finished(long last_frame) const;
  // Microseconds to add to this frame time so that the player ahead lets the other catch up
  // (only the player truly ahead, by the advantages both sides measure and exchange).
  std::int64_t slowdownUs() const;
  const FrameAdvantage& advantage() const;

  // How long the other player has been silent, on the match's clock.
  std::int64_t silenceMs() const;

  MatchEnd end() const;
  const std::string& endText() const;
  long rejectedInputs() const;  // inputs out of range or contradicting ones already known
  long remoteAck() const;       // the last frame up to which the other player has our keys
  // "round trip 100 ms   rollback 3 frames   waited 12 frames": the status line of an online match.
  std::string statusLine() const;

  // Called once per confirmed frame, in order.
  std::function<void(const ConfirmedFrame&)> on_confirmed;

 private:
  void receive(long last_frame);
  void send();
  void confirmed(const ConfirmedFrame& frame);
  void compare(long frame, std::uint64_t theirs);
  void fail(MatchEnd end, const std::string& text);
  std::int64_t nowMs() const;

  RollbackSession& m_session;
  PeerLink& m_link;
  df::Clock& m_clock;
  int m_frame_time_ms;
  MatchEnd m_end = MatchEnd::NONE;
  std::string m_end_text;
  long m_remote_ack = 0;
  long m_remote_frame = 0;       // the last frame the other player said it had run
  long m_rejected = 0;
  // When a packet last moved the other player's confirmed keys on (or, once they are all here,
  // its acknowledgement of ours): empty or refused packets do not keep a match alive.
  std::int64_t m_last_progress_ms = 0;
  FrameAdvantage m_advantage;
  long m_last_checked = 0;
  std::uint64_t m_last_checksum = 0;
  std::map<long, std::uint64_t> m_mine;    // recent confirmed frames' checksums
  std::map<long, std::uint64_t> m_theirs;  // theirs for frames not confirmed here yet
};

#endif
