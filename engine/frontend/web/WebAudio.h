// Sound and music in the browser through the page's WebAudio player. Every action is also
// recorded as the headless output records it, so a page can write the same trace as the
// match runner, sound variants included.
#ifndef DF_WEB_AUDIO_H
#define DF_WEB_AUDIO_H

#include "df/platform/AudioOutput.h"
#include "audio/NullAudio.h"

namespace df {

class WebAudio : public AudioOutput {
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
  void setVolumes(int sound_volume, int music_volume) override;

  const NullAudio& record() const;
  void clearRecord();

 private:
  // Accepts and refuses files exactly as the headless output does, and keeps its action list.
  NullAudio m_record;
};

}  // namespace df

#endif
