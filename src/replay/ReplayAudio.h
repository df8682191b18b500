// The audio output of a replay, in front of the real one: at x1 every sound and music goes
// through; muted (other speeds, seeking) no sound plays and the music is held, and on unmuting
// each music is brought to where the game has it. Every action is noted for a trace.
#ifndef POUNCE_REPLAY_AUDIO_H
#define POUNCE_REPLAY_AUDIO_H

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "df/Music.h"
#include "df/platform/AudioOutput.h"
#include "df/platform/FrontEnd.h"

struct ReplaySound {
  long frame;
  bool music;  // false: a sound
  std::string label;
  std::string action;  // "play", "stop" or "pause"
  bool loop;
};

class ReplayAudio : public df::AudioOutput {
 public:
  explicit ReplayAudio(std::unique_ptr<df::AudioOutput> inner);
  // Puts a ReplayAudio in front of the front end's audio output; nullptr when it has none.
  static ReplayAudio* wrap(df::FrontEnd& front_end);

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

  // Muting pauses every music heard; unmuting plays, pauses or stops each as the game has it now.
  void setMuted(bool muted);
  bool muted() const;
  // The actions the game asked for since the last call, heard or not.
  std::vector<ReplaySound> takeNotes();

 private:
  struct Heard {
    df::MusicStatus status = df::MUSIC_STOPPED;
    bool loop = true;
    bool restarted = false;  // the game stopped it while muted: it starts again from its beginning
  };
  void note(bool music, const std::string& label, const char* action, bool loop);

  std::unique_ptr<df::AudioOutput> m_inner;
  bool m_muted = false;
  std::vector<ReplaySound> m_notes;
  std::map<std::string, Heard> m_music;  // as the real output plays it
};

#endif
