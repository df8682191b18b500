// Sounds and music through SFML: opening the device quietly, loading and playing by label.
// The device is tried once per open; what the audio libraries print goes to the log, not the terminal.
#include "sfml/SfmlAudio.h"

#include <AL/alc.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "audio/AudioFileCheck.h"
#include "df/Config.h"
#include "df/LogManager.h"
#include "sfml/SfmlErrorLog.h"

namespace df {

namespace {

// Keeps a setting inside the 0 to 100 range SFML volumes use: 150 becomes 100 and -5 becomes 0, so
// callers can pass a configured number unchecked.
float volumeFrom(int setting) { return static_cast<float>(std::clamp(setting, 0, 100)); }

// Cuts the text at its first newline, or keeps all of it when there is none. Text that is empty or
// begins with a newline gives the stock reason, so the log line never has an empty one.
std::string firstLine(const std::string& text) {
  std::string line = text.substr(0, text.find('\n'));
  return line.empty() ? "the device did not open" : line;
}

// Points file descriptor 2 at /dev/null for the life of the object: ALSA and other sound
// back ends write their complaints straight to stderr while OpenAL looks for a device.
class QuietStderr {
 public:
  QuietStderr() {
    // Anything still buffered belongs to the real stderr, so it goes out before descriptor 2
    // changes.
    std::fflush(stderr);
    m_saved = dup(2);
    const int sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    // When /dev/null cannot be opened, stderr simply stays as it was.
    if (sink >= 0) {
      dup2(sink, 2);
      ::close(sink);
    }
  }
  ~QuietStderr() {
    // Flushed while descriptor 2 still points at the sink, so text buffered during the quiet spell
    // does not surface on the terminal afterwards.
    std::fflush(stderr);
    if (m_saved >= 0) {
      dup2(m_saved, 2);
      ::close(m_saved);
    }
  }
  // A copy would restore and close the same saved descriptor a second time.
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int m_saved = -1;
};

}  // namespace

SfmlAudio::SfmlAudio() : m_silence(false) {}

SfmlAudio::~SfmlAudio() { close(); }

// Tries the device by loading two silent samples into a buffer, while sf::err() is caught in a
// local string and stderr is muted. On failure the first caught line becomes the reason; on
// success `reason` is left alone.
bool SfmlAudio::openDevice(std::string& reason) {
  // OpenAL-soft reads its log level when first used; 0 keeps it from printing.
  setenv("ALSOFT_LOGLEVEL", "0", 0);
  std::ostringstream said;
  std::streambuf* previous = sf::err().rdbuf(said.rdbuf());
  bool working = false;
  {
    // Declared before the probe, so a failed probe is destroyed first and whatever its teardown
    // prints is muted too.
    QuietStderr quiet;
    auto probe = std::make_unique<sf::SoundBuffer>();
    const sf::Int16 silence[2] = {0, 0};
    // SFML opens the device with its first audio object; a context exists only if it worked.
    working = probe->loadFromSamples(silence, 2, 1, 44100) && alcGetCurrentContext() != nullptr;
    if (working) m_device_holder = std::move(probe);
  }
  // Must happen before returning: `said` is local, and sf::err() would otherwise keep a pointer to
  // a dead buffer.
  sf::err().rdbuf(previous);
  if (!working) reason = firstLine(said.str());
  return working;
}

// Returns 0 even without a device, so the error parameter is unused and callers learn of silence
// from isSilent(). A second call while open returns at once, without trying the device again or
// rereading the volumes.
int SfmlAudio::open(const Config& config, std::string&) {
  if (m_open) return 0;
  // Installed before the probe, so the buffer openDevice() puts back afterwards is the log's.
  SfmlErrorLog::install();
  m_sound_volume = volumeFrom(config.sound_volume);
  m_music_volume = volumeFrom(config.music_volume);
  std::string reason;
  m_silent = !openDevice(reason);
  if (m_silent) {
    LogManager::getInstance().writeLog(
        "SfmlAudio::open(): Warning! No audio device (%s); sounds and music are silent", reason.c_str());
  }
  m_open = true;
  return 0;
}

// Sounds and music go before the device holder, so the device outlives everything that plays on
// it. Replacing m_silence drops the labels loaded while silent. The next open() decides m_silent
// afresh.
void SfmlAudio::close() {
  m_sounds.clear();
  m_music.clear();
  m_silence = NullAudio(false);
  m_device_holder.reset();
  m_open = false;
}

// Both the audible and the silent path pass through here, so a file that fails this check is
// refused with or without a device.
int SfmlAudio::checkFile(const std::string& path, std::string& error) const {
  if (!m_open) {
    error = "the audio output is not open";
    return -1;
  }
  return checkAudioFile(path, error);
}

// The new voice is complete before it enters the map, so a failed load leaves an earlier sound of
// the same label playable.
int SfmlAudio::loadSound(const std::string& path, const std::string& label, std::string& error) {
  if (checkFile(path, error) != 0) return -1;
  if (m_silent) return m_silence.loadSound(path, label, error);
  auto voice = std::make_unique<Voice>();
  if (!voice->buffer.loadFromFile(path)) {
    error = "'" + path + "' is not an audio file that can be decoded";
    return -1;
  }
  // The sound keeps a pointer to the buffer. Both live in one heap-allocated Voice, so moving the
  // unique_ptr into the map does not shift the buffer's address.
  voice->sound.setBuffer(voice->buffer);
  voice->sound.setVolume(m_sound_volume);
  // Reusing a label destroys its old voice, which cuts off that sound if it is playing.
  m_sounds[label] = std::move(voice);
  return 0;
}

void SfmlAudio::unloadSound(const std::string& label) {
  m_sounds.erase(label);
  m_silence.unloadSound(label);
}

// Without a device m_sounds stays empty, so the lookup fails and the call does nothing, just as
// for an unknown label.
void SfmlAudio::playSound(const std::string& label, bool loop) {
  auto found = m_sounds.find(label);
  if (found == m_sounds.end()) return;
  sf::Sound& sound = found->second->sound;
  sound.stop();  // from the beginning, even when it is still sounding
  sound.setLoop(loop);
  sound.play();
}

void SfmlAudio::stopSound(const std::string& label) {
  auto found = m_sounds.find(label);
  if (found != m_sounds.end()) found->second->sound.stop();
}

int SfmlAudio::loadMusic(const std::string& path, const std::string& label, std::string& error) {
  if (checkFile(path, error) != 0) return -1;
  if (m_silent) return m_silence.loadMusic(path, label, error);
  // Unlike a sound, music is decoded from its file while it plays, so the file must stay unchanged
  // until the label is unloaded.
  auto music = std::make_unique<sf::Music>();
  if (!music->openFromFile(path)) {
    error = "'" + path + "' is not an audio file that can be decoded";
    return -1;
  }
  music->setVolume(m_music_volume);
  m_music[label] = std::move(music);
  return 0;
}

void SfmlAudio::unloadMusic(const std::string& label) {
  m_music.erase(label);
  m_silence.unloadMusic(label);
}

// Stores the clamped values for later loads, then applies them to everything already loaded: (120,
// 40) sets sounds to 100 and music to 40.
void SfmlAudio::setVolumes(int sound_volume, int music_volume) {
  m_sound_volume = volumeFrom(sound_volume);
  m_music_volume = volumeFrom(music_volume);
  for (auto& voice : m_sounds) voice.second->sound.setVolume(m_sound_volume);
  for (auto& music : m_music) music.second->setVolume(m_music_volume);
}

void SfmlAudio::playMusic(const std::string& label, bool loop) {
  auto found = m_music.find(label);
  if (found == m_music.end()) return;
  // Set on every call, so resuming a paused music can also change whether it loops.
  found->second->setLoop(loop);
  found->second->play();  // resumes a paused music, restarts a stopped one
}

// Keeps the playing position, which playMusic() continues from; stopMusic() goes back to the
// beginning.
void SfmlAudio::pauseMusic(const std::string& label) {
  auto found = m_music.find(label);
  if (found != m_music.end()) found->second->pause();
}

void SfmlAudio::stopMusic(const std::string& label) {
  auto found = m_music.find(label);
  if (found != m_music.end()) found->second->stop();
}

bool SfmlAudio::isSilent() const { return m_silent; }

// Silent loads land in m_silence instead of m_sounds, so both are asked.
bool SfmlAudio::hasSound(const std::string& label) const {
  return m_sounds.count(label) > 0 || m_silence.hasSound(label);
}

bool SfmlAudio::hasMusic(const std::string& label) const {
  return m_music.count(label) > 0 || m_silence.hasMusic(label);
}

sf::SoundSource::Status SfmlAudio::soundStatus(const std::string& label) const {
  auto found = m_sounds.find(label);
  return found == m_sounds.end() ? sf::SoundSource::Stopped : found->second->sound.getStatus();
}

sf::SoundSource::Status SfmlAudio::musicStatus(const std::string& label) const {
  auto found = m_music.find(label);
  return found == m_music.end() ? sf::SoundSource::Stopped : found->second->getStatus();
}

float SfmlAudio::soundVolume(const std::string& label) const {
  auto found = m_sounds.find(label);
  return found == m_sounds.end() ? -1.f : found->second->sound.getVolume();
}

float SfmlAudio::musicVolume(const std::string& label) const {
  auto found = m_music.find(label);
  return found == m_music.end() ? -1.f : found->second->getVolume();
}

// A label that is not loaded reads 0, the same as music at its start; hasMusic() tells them apart.
float SfmlAudio::musicOffset(const std::string& label) const {
  auto found = m_music.find(label);
  return found == m_music.end() ? 0.f : found->second->getPlayingOffset().asSeconds();
}

bool SfmlAudio::musicLoops(const std::string& label) const {
  auto found = m_music.find(label);
  return found != m_music.end() && found->second->getLoop();
}

}  // namespace df
