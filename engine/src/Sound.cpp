// A sound effect under a label. The audio output keys its voices by label, so each Sound
// plays and stops on a voice of its own.
#include "df/Sound.h"

#include <utility>

#include "df/platform/AudioOutput.h"
#include "df/ResourceManager.h"

namespace df {

Sound::Sound(std::string label) : m_label(std::move(label)) {}

// The sample data belongs to the audio output; the resource manager tells it when a sound goes.
Sound::~Sound() = default;

const std::string& Sound::getLabel() const { return m_label; }

void Sound::play(bool loop) {
  AudioOutput* p_audio = ResourceManager::getInstance().getAudio();
  if (p_audio != nullptr) p_audio->playSound(m_label, loop);
}

void Sound::stop() {
  AudioOutput* p_audio = ResourceManager::getInstance().getAudio();
  if (p_audio != nullptr) p_audio->stopSound(m_label);
}

}  // namespace df
