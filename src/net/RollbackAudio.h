// The audio output of an online game, in front of the real one: frames run again after a
// correction are muted (their sounds already played), each frame's actions are noted for the
// trace, and afterwards the music heard is brought in line with the music's state in the game.
#ifndef POUNCE_ROLLBACK_AUDIO_H
#define POUNCE_ROLLBACK_AUDIO_H

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "df/platform/AudioOutput.h"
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

  // While muted nothing reaches the real output; the actions are still noted.
  void setMuted(bool muted);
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

  std::unique_ptr<df::AudioOutput> m_inner;
  bool m_muted = false;
  std::vector<AudioNote> m_notes;
  std::map<std::string, Heard> m_music;  // every music loaded, as the real output plays it
};

#endif
