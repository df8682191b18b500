// Silent audio: loading checks that the file can be read, so a missing file is still
// reported by name; playing, pausing and stopping do nothing.
#include "terminal/SilentAudio.h"

#include <fstream>

namespace df {

namespace {

// Opening is the whole check: no byte is read, so an existing file in a wrong format passes. The
// stream closes itself on return, and error is written only on failure.
int checkReadable(const std::string& path, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot read '" + path + "'";
    return -1;
  }
  return 0;
}

}  // namespace

int SilentAudio::open(const Config&, std::string&) { return 0; }

// Forgets the labels, so hasSound and hasMusic answer false until something is loaded again.
void SilentAudio::close() {
  m_sounds.clear();
  m_music.clear();
}

// The label is recorded only once the file has opened. Loading a label twice keeps one entry, so a
// single unloadSound removes it.
int SilentAudio::loadSound(const std::string& path, const std::string& label, std::string& error) {
  if (checkReadable(path, error) != 0) return -1;
  m_sounds.insert(label);
  return 0;
}

void SilentAudio::unloadSound(const std::string& label) { m_sounds.erase(label); }
void SilentAudio::playSound(const std::string&, bool) {}
void SilentAudio::stopSound(const std::string&) {}

// Music labels have a set of their own, so one label can name a sound and a piece of music
// together.
int SilentAudio::loadMusic(const std::string& path, const std::string& label, std::string& error) {
  if (checkReadable(path, error) != 0) return -1;
  m_music.insert(label);
  return 0;
}

void SilentAudio::unloadMusic(const std::string& label) { m_music.erase(label); }
void SilentAudio::playMusic(const std::string&, bool) {}
void SilentAudio::pauseMusic(const std::string&) {}
void SilentAudio::stopMusic(const std::string&) {}

bool SilentAudio::hasSound(const std::string& label) const { return m_sounds.count(label) != 0; }
bool SilentAudio::hasMusic(const std::string& label) const { return m_music.count(label) != 0; }

}  // namespace df
