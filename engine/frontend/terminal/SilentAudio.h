// The audio output used with the terminal when no sound device is given: files that exist
// load (so missing ones are still reported), and nothing is ever played.
#ifndef DF_SILENT_AUDIO_H
#define DF_SILENT_AUDIO_H

#include <set>
#include <string>

#include "df/AudioOutput.h"

namespace df {

class SilentAudio : public AudioOutput {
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

  bool hasSound(const std::string& label) const;
  bool hasMusic(const std::string& label) const;

 private:
  std::set<std::string> m_sounds;
  std::set<std::string> m_music;
};

}  // namespace df

#endif
