// A sound effect under a label: one voice of its own, so playing one label never cuts off another.
// Owned by the resource manager; playback goes to the front end's audio output.
#ifndef DF_SOUND_H
#define DF_SOUND_H

#include <string>

namespace df {

class Sound {
 public:
  explicit Sound(std::string label);
  ~Sound();

  const std::string& getLabel() const;
  // Starts the sound from its beginning (restarting it if it still sounds).
  void play(bool loop = false);
  void stop();

 private:
  std::string m_label;
};

}  // namespace df

#endif
