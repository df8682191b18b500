// Where sounds and music are played: a sound device, or a recorder (headless).
// Sounds and music are kept apart by label; each sound label is its own voice.
#ifndef DF_AUDIO_OUTPUT_H
#define DF_AUDIO_OUTPUT_H

#include <string>

namespace df {

struct Config;

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual int open(const Config& config, std::string& error) = 0;
  virtual void close() = 0;

  // 0, or -1 with the reason (unreadable file, not an Ogg file, ...) in `error`.
  virtual int loadSound(const std::string& path, const std::string& label, std::string& error) = 0;
  virtual void unloadSound(const std::string& label) = 0;
  virtual void playSound(const std::string& label, bool loop) = 0;  // restarts that label only
  virtual void stopSound(const std::string& label) = 0;

  virtual int loadMusic(const std::string& path, const std::string& label, std::string& error) = 0;
  virtual void unloadMusic(const std::string& label) = 0;
  virtual void playMusic(const std::string& label, bool loop) = 0;  // resumes if paused
  virtual void pauseMusic(const std::string& label) = 0;
  virtual void stopMusic(const std::string& label) = 0;
  // The volumes (0 to 100) from now on, heard at once by what is sounding; an output without
  // volumes ignores them.
  virtual void setVolumes(int sound_volume, int music_volume) {
    (void)sound_volume;
    (void)music_volume;
  }
};

}  // namespace df

#endif
