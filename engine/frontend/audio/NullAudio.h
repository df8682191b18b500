// The audio output wherever there is no sound device (headless, a silent terminal, SFML without
// a device): plays nothing, keeps what a device would (loaded labels, music status and position)
// and, when asked to, records every sound and music action with its frame.
#ifndef DF_NULL_AUDIO_H
#define DF_NULL_AUDIO_H

#include <map>
#include <set>
#include <string>
#include <vector>

#include "df/platform/AudioOutput.h"
#include "df/Music.h"

namespace df {

struct AudioAction {
  long frame;          // the game manager's step count when it happened
  bool music;          // false: a sound label
  std::string label;
  std::string action;  // "play", "stop" or "pause"
  bool loop;           // for "play"
};

class NullAudio : public AudioOutput {
 public:
  // A recording output keeps every action until clearActions(); one that plays for a person
  // (the silent modes) keeps none, so a long game does not grow its record without end.
  explicit NullAudio(bool record_actions = true);

  int open(const Config& config, std::string& error) override;
  void close() override;

  // Files are taken when they decode as Ogg Vorbis (checkAudioFile), as on a real device.
  int loadSound(const std::string& path, const std::string& label, std::string& error) override;
  void unloadSound(const std::string& label) override;
  void playSound(const std::string& label, bool loop) override;
  void stopSound(const std::string& label) override;

  int loadMusic(const std::string& path, const std::string& label, std::string& error) override;
  void unloadMusic(const std::string& label) override;
  void playMusic(const std::string& label, bool loop) override;
  void pauseMusic(const std::string& label) override;
  void stopMusic(const std::string& label) override;

  bool hasSound(const std::string& label) const;
  bool hasMusic(const std::string& label) const;
  void setVolumes(int sound_volume, int music_volume) override;
  // The volumes last given (100 until then), for tests.
  int soundVolume() const;
  int musicVolume() const;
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
  void record(bool music, const std::string& label, const char* action, bool loop);

  bool m_recording;
  int m_sound_volume = 100;
  int m_music_volume = 100;
  std::set<std::string> m_sounds;
  std::set<std::string> m_sounding;
  std::map<std::string, Track> m_music;
  std::vector<AudioAction> m_actions;
};

}  // namespace df

#endif
