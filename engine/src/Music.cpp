// A piece of music under a label, with its own play / pause / stop status.
// Every change is forwarded to the audio output, which streams the music itself.
#include "df/Music.h"

#include <utility>

#include "df/platform/AudioOutput.h"
#include "df/ResourceManager.h"

namespace df {

Music::Music(std::string label) : m_label(std::move(label)), m_status(MUSIC_STOPPED) {}

// The stream belongs to the audio output; the resource manager tells it when a music goes.
Music::~Music() = default;

const std::string& Music::getLabel() const { return m_label; }

void Music::play(bool loop) {
  AudioOutput* p_audio = ResourceManager::getInstance().getAudio();
  if (p_audio == nullptr) return;
  p_audio->playMusic(m_label, loop);
  m_status = MUSIC_PLAYING;
}

void Music::pause() {
  if (m_status != MUSIC_PLAYING) return;
  AudioOutput* p_audio = ResourceManager::getInstance().getAudio();
  if (p_audio == nullptr) return;
  p_audio->pauseMusic(m_label);
  m_status = MUSIC_PAUSED;
}

void Music::stop() {
  AudioOutput* p_audio = ResourceManager::getInstance().getAudio();
  if (p_audio != nullptr) p_audio->stopMusic(m_label);
  m_status = MUSIC_STOPPED;
}

MusicStatus Music::getStatus() const { return m_status; }

}  // namespace df
