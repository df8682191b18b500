// The audio output of an online game, in front of the real one: a frame run again after a
// correction plays only the sounds none of its earlier runs played, each frame's actions are
// noted for the trace, and afterwards the music heard is brought in line with the game's.
#ifndef POUNCE_ROLLBACK_AUDIO_H
#define POUNCE_ROLLBACK_AUDIO_H

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "df/platform/AudioOutput.h"
#include "df/platform/FrontEnd.h"
#include "df/Music.h"

struct AudioNote {
  bool music;          // false: a sound
  std::string label;
  std::string action;  // "play", "stop" or "pause"
  bool loop;
};

class RollbackAudio : public df::AudioOutput {
 public:
  explicit RollbackAudio(std::unique_ptr<df::AudioOutput> inner);
  // Puts a RollbackAudio in front of the front end's audio output; nullptr when it has none.
  static RollbackAudio* wrap(df::FrontEnd& front_end);

  int open(const df::Config& config, std::string& error) override;
  void close() override;
  int loadSound(const std::string& path, const std::string& label, std::string& error) override;
  void unloadSound(const std::string& label) override;
  void playSound(const std::string& label, bool loop) override;
  void stopSound(const std::string& label) override;
  int loadMusic(const std::string& path, const std::string& label, std::string& error) override;
  void unloadMusic(const std::string& label) override;
  void playMusic(const std::string& label, bool loop) override;
  void pauseMusic(const std::string& label) override;
  void stopMusic(const std::string& label) override;
  void setVolumes(int sound_volume, int music_volume) override;

  // The actions from here to endFrame() belong to `frame`. On a first run they reach the real
  // output; on a run `again` the music waits for settleMusic(), and a sound plays only where
  // this run asks for it more often than any earlier run of the frame did, so a sound is never
  // heard twice for a frame and a sound only the corrected history has is still heard.
  void beginFrame(long frame, bool again);
  void endFrame();
  // The actions noted since the last call.
  std::vector<AudioNote> takeNotes();
  // Plays, pauses or stops each music on the real output where what it last heard differs
  // from the music's status in the game (after a correction changed the game's history).
  void settleMusic();

 private:
  struct Heard {
    df::MusicStatus status = df::MUSIC_STOPPED;
    bool loop = true;
  };
  void note(bool music, const std::string& label, const char* action, bool loop);
  // True when this run's `key` action is one more than the frame's earlier runs had.
  bool newForFrame(const std::string& key);

  // Frames further back than this are never run again.
  static const long KEPT_FRAMES = 64;

  std::unique_ptr<df::AudioOutput> m_inner;
  long m_frame = 0;      // the frame being run, 0 outside one
  bool m_again = false;  // the frame ran before
  std::map<std::string, int> m_this_run;                // sound actions of this run, by key
  std::map<long, std::map<std::string, int>> m_played;  // the most any run of a frame played
  std::vector<AudioNote> m_notes;
  std::map<std::string, Heard> m_music;  // every music loaded, as the real output plays it
};

#endif
