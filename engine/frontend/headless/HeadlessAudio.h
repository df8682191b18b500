// The null audio output: plays nothing, records every sound and music action with its frame.
// A file loads when it can be read and starts like an Ogg file ("OggS").
#ifndef DF_HEADLESS_AUDIO_H
#define DF_HEADLESS_AUDIO_H

#include <map>
#include <set>
#include <string>
#include <vector>

#include "df/AudioOutput.h"
#include "df/Music.h"

namespace df {

struct AudioAction {
  long frame;          // the game manager's step count when it happened
  bool music;          // false: a sound label
  std::string label;
  std::string action;  // "play", "stop" or "pause"
  bool loop;           // for "play"
};

class HeadlessAudio : public AudioOutput {
 public:
  int open(const Config& config, std::string& error) override;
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

  const std::vector<AudioAction>& actions() const;
  void clearActions();
  // A sound label counts as sounding from its play until its stop (there is no clock here).
  bool isSounding(const std::string& label) const;
  MusicStatus musicStatus(const std::string& label) const;
  // Steps the music has played since it last started from its beginning.
  long musicPosition(const std::string& label) const;

 private:
  struct Track {
    MusicStatus status = MUSIC_STOPPED;
    long started_frame = 0;  // frame of the play that started or resumed it
    long played = 0;         // frames played before that
  };
  std::set<std::string> m_sounds;
  std::set<std::string> m_sounding;
  std::map<std::string, Track> m_music;
  std::vector<AudioAction> m_actions;
};

}  // namespace df

#endif
