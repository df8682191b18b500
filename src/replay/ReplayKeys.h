// The key source of a replay: each frame's recorded presses and releases, and what the game did
// by itself at a frame (the title's demo began, a key stopped it), done again at that frame.
#ifndef POUNCE_REPLAY_KEYS_H
#define POUNCE_REPLAY_KEYS_H

#include <string>
#include <vector>

#include "df/Config.h"
#include "df/platform/KeySource.h"
#include "replay/Recording.h"

class ReplayKeys : public df::KeySource {
 public:
  explicit ReplayKeys(const Recording& recording);

  int open(const df::Config& config, std::string& error) override;
  // The recorded keys of the frame now begun (the game manager's step count).
  void poll(std::vector<df::KeyInput>& out, bool& close_requested) override;
  void close() override;

  // After the world was put back to the end of `frame`: the next poll is for frame + 1, and
  // `clearing` is what clearing() said at the end of that frame.
  void rewindTo(long frame, bool clearing);
  // More recorded keys, of frames after those held (a match watched as it is played).
  void append(const std::vector<RecordedKey>& keys);
  // A stopped demo is still being cleared: part of the state a replay saves with the world.
  bool clearing() const;

 private:
  std::vector<RecordedKey> m_keys;
  std::vector<RecordedMark> m_marks;
  size_t m_next_key = 0;
  size_t m_next_mark = 0;
  // Puts the settings the recording's "set" marks give at the end of `frame` in force.
  void settingsAt(long frame);

  bool m_clearing = false;  // a stopped demo is being cleared, as the title's own keys do
  bool m_have_initial = false;
  df::Config m_initial;  // the settings in force when the replay began, before any "set" mark
};

#endif
