// Rollback play of two players' keys on one engine: the local player's keys act after the input
// delay, the other's are predicted until they arrive; a wrong prediction loads the saved frame
// before it and runs the frames again at once. Frames are handed out once their keys are known.
#ifndef POUNCE_ROLLBACK_SESSION_H
#define POUNCE_ROLLBACK_SESSION_H

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "df/platform/KeySource.h"
#include "df/SavedState.h"
#include "net/PlayerInput.h"
#include "net/RollbackAudio.h"

// A frame whose keys are both known, as it was run: what both machines agree on.
struct ConfirmedFrame {
  long frame = 0;
  std::uint64_t checksum = 0;
  std::string description;           // from describe_frame, when set
  std::vector<df::KeyInput> keys;    // the match keys of the frame
  std::vector<AudioNote> audio;      // the sound and music actions of the frame
};

struct SessionStats {
  long rollbacks = 0;
  long frames_rolled_back = 0;
  int last_rollback = 0;  // frames run again by the latest correction
  int max_rollback = 0;
  long frames_waited = 0;  // frame times spent waiting for the other player's keys
};

class RollbackSession {
 public:
  static constexpr int MAX_PREDICTION = 8;  // frames run ahead of the other player's keys
  static constexpr int MAX_INPUT_DELAY = 4;

  // local_player 1 or 2; input_delay 0 to MAX_INPUT_DELAY frames. The audio output, when
  // given, plays only what is new in frames run again.
  RollbackSession(int local_player, int input_delay, RollbackAudio* p_audio);
  ~RollbackSession();
  RollbackSession(const RollbackSession&) = delete;
  RollbackSession& operator=(const RollbackSession&) = delete;

  // Starts at the world as it is now; its step count is frame 0 of the session. -1 when the
  // world cannot be saved.
  int start();
  // Ends: waiting log lines of confirmed frames are written, the rest dropped, and the
  // engine takes its keys from the front end again.
  void stop();

  // The local player's keys for the next local frame (frame() + delay + 1 at the latest).
  void addLocalInput(const PlayerInput& input);
  // The other player's keys for a frame. False (and nothing kept) for a frame already known
  // with other keys, or one further ahead than either player may run.
  bool addRemoteInput(long frame, const PlayerInput& input);

  // The next frame's keys are known locally, and running it predicts at most MAX_PREDICTION.
  bool canAdvance() const;
  // Corrects predictions found wrong, then runs the next frame (shown).
  void advance();
  // Corrects predictions found wrong: loads the frame before the first wrong one and runs
  // the frames up to the present again, unshown except the last. Also hands out confirmed frames.
  void correct();
  // Counts one frame time spent waiting.
  void noteWaited();

  long frame() const;           // the last frame run
  long localFrame() const;      // the last frame the local player's keys are known for
  long remoteFrame() const;     // the last frame up to which the other player's keys are all known
  long confirmedFrame() const;  // the last frame handed out
  int localPlayer() const;
  int inputDelay() const;
  PlayerInput localInput(long frame) const;  // frame 1 to localFrame()
  PlayerInput remoteInput(long frame) const;  // frame 1 to remoteFrame(); empty for others
  const SessionStats& stats() const;

  // Called once per frame, in order, when its keys are both known.
  std::function<void(const ConfirmedFrame&)> on_confirmed;
  // When set, called after the world of a shown frame is drawn and before it is shown: for
  // lines drawn over the game (the online status), which belong to no frame's state.
  std::function<void()> before_show;
  // When set, called after each frame is run to describe it (pounce-sim's trace line).
  std::function<std::string(long frame, const std::vector<AudioNote>& audio)> describe_frame;

 private:
  class FeedKeys : public df::KeySource {
   public:
    int open(const df::Config&, std::string&) override { return 0; }
    void poll(std::vector<df::KeyInput>& out, bool&) override;
    void close() override {}
    std::vector<df::KeyInput> next;
  };
  struct RemoteInput {
    bool known = false;
    PlayerInput input;
  };
  struct Run {  // how a frame was last run
    PlayerInput remote_used;
    ConfirmedFrame result;
  };

  void runFrame(long frame, bool show);
  PlayerInput remoteFor(long frame) const;
  const PlayerInput& usedRemote(long frame) const;
  Run& runOf(long frame);
  df::SavedState& stateAfter(long frame);
  void handOutConfirmed();

  int m_local_player;
  int m_input_delay;
  RollbackAudio* m_p_audio;
  bool m_started = false;
  FeedKeys m_feed;
  long m_frame = 0;
  long m_remote_known = 0;
  long m_confirmed = 0;
  long m_max_run = 0;       // the furthest frame run so far: its sounds have played
  long m_first_wrong = 0;   // 0: no prediction found wrong
  std::vector<PlayerInput> m_local;          // by frame, [0] is the empty frame 0
  std::vector<RemoteInput> m_remote;         // by frame
  std::vector<Run> m_runs;                   // ring by frame
  std::vector<df::SavedState> m_states;      // ring: the state after each frame
  SessionStats m_stats;
};

#endif
