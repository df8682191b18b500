// Watching a recording: the game runs on the recorded keys while the watcher's keys pause it,
// step it, seek it and change its speed. A saved state is kept every second of play, so a seek
// loads the nearest one before the target and runs on from there, unseen and unheard.
#ifndef POUNCE_REPLAY_VIEWER_H
#define POUNCE_REPLAY_VIEWER_H

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "df/Keyboard.h"
#include "df/SavedState.h"
#include "replay/Recording.h"
#include "replay/ReplayAudio.h"
#include "replay/ReplayKeys.h"

class ReplayViewer {
 public:
  enum class Ending { NONE, END, LEFT, CLOSED };
  static const int SPEED_COUNT = 5;

  // `keys` must be the engine's key source already (InputManager::setKeySource); `audio` may be
  // null (no sound to mute). Both outlive the viewer.
  ReplayViewer(const Recording& recording, ReplayKeys& keys, ReplayAudio* p_audio);
  ~ReplayViewer();
  ReplayViewer(const ReplayViewer&) = delete;
  ReplayViewer& operator=(const ReplayViewer&) = delete;

  // Keeps the world as it stands (the title, before frame 1) as the first saved state and puts
  // the bar over the screen. False when the world cannot be saved (the log says why).
  bool start(std::string& error);
  // A key the watcher pressed.
  void press(df::Keyboard::Key key);
  // One frame time of watching: runs as many frames as the speed says (none while paused) and
  // shows the last, or shows the same frame again.
  void tick();
  // Watches from the front end's keys and clock until the end, Esc or the window closing.
  Ending run();
  // One turn of run() for a loop owned by someone else (a browser): the watcher's keys, then a
  // tick for each frame time that has come by the clock; returns without waiting.
  void runDue();

  // Puts the world at the end of `frame` (0: before the first), clamped to the recording.
  void seekTo(long frame);
  // Watching a match as it is played: the recording holds frames up to `available` so far and
  // grows; frames run up to it and then wait, and reaching it is not the end. No states are
  // kept for seeking back. `caption` replaces the bar's times and controls ("watching KQ7MP").
  void follow(long available, const std::string& caption);
  // The recording is whole now: its last frame is the end again.
  void stopFollowing();
  long frame() const;
  long lastFrame() const;
  bool paused() const;
  int speed() const;  // 0 to SPEED_COUNT - 1: x0.25, x0.5, x1, x2, x4
  Ending ending() const;
  size_t savedStates() const;

  // Called after each frame that is shown, with its number and the sounds the game asked for in it.
  std::function<void(long, const std::vector<ReplaySound>&)> on_frame;

 private:
  struct Snapshot {
    df::SavedState state;
    bool clearing = false;
  };
  // Runs one frame; shown or not.
  void advance(bool show);
  void redraw();
  void drawBar() const;
  void updateMute();

  ReplayKeys& m_keys;
  ReplayAudio* m_p_audio;
  long m_last_frame;
  long m_save_every;
  std::map<long, Snapshot> m_saved;
  bool m_paused = false;
  int m_speed = 2;
  double m_progress = 0.0;
  bool m_seeking = false;
  bool m_shown_by_key = false;  // a key this tick already showed a frame (a seek): the tick rests
  Ending m_ending = Ending::NONE;
  bool m_pacing = false;
  bool m_live = false;  // following a match being played
  std::string m_caption;
  std::int64_t m_deadline = 0;  // the front end clock's microseconds of the next tick
};

#endif
