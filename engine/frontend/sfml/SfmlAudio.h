// Sounds and music through SFML (OpenAL): each sound label its own buffer and voice, music
// streamed from its file. Without an audio device it is the null output: the same files load.
#ifndef DF_SFML_AUDIO_H
#define DF_SFML_AUDIO_H

#include <SFML/Audio.hpp>

#include <map>
#include <memory>
#include <string>

#include "audio/NullAudio.h"
#include "df/platform/AudioOutput.h"

namespace df {

class SfmlAudio : public AudioOutput {
 public:
  SfmlAudio();
  ~SfmlAudio() override;

  // Opens the audio device; without one the output is silent (one log line says so) and still
  // opens. Applies sound_volume and music_volume.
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
  void setVolumes(int sound_volume, int music_volume) override;

  // For tests and tools. A label that is not loaded, or any label when silent, reads Stopped.
  bool isSilent() const;
  bool hasSound(const std::string& label) const;
  bool hasMusic(const std::string& label) const;
  sf::SoundSource::Status soundStatus(const std::string& label) const;
  sf::SoundSource::Status musicStatus(const std::string& label) const;
  float soundVolume(const std::string& label) const;  // 0 to 100; -1 when not playable
  float musicVolume(const std::string& label) const;
  float musicOffset(const std::string& label) const;  // seconds into the music
  bool musicLoops(const std::string& label) const;

 private:
  struct Voice {
    sf::SoundBuffer buffer;  // declared first so the sound using it goes first
    sf::Sound sound;
  };
  bool openDevice(std::string& reason);
  // The open check, then the one every audio output makes (Ogg Vorbis decodes).
  int checkFile(const std::string& path, std::string& error) const;

  bool m_open = false;
  bool m_silent = false;
  float m_sound_volume = 100;
  float m_music_volume = 100;
  std::unique_ptr<sf::SoundBuffer> m_device_holder;  // keeps SFML's device open while we are
  std::map<std::string, std::unique_ptr<Voice>> m_sounds;
  std::map<std::string, std::unique_ptr<sf::Music>> m_music;
  NullAudio m_silence;  // takes every load while there is no device
};

}  // namespace df

#endif
