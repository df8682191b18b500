// Each call is recorded, then passed to the page's player (Module.pounceAudio), which decodes
// the file from the virtual file system and plays it once the page may make sound.
#include "web/WebAudio.h"

#include <emscripten.h>

#include "df/Config.h"

namespace df {

namespace {
// kind: 0 sound, 1 music.
void tell(const char* what, int kind, const std::string& label, const std::string& path, bool loop) {
  // The pointers from c_str() are good only during this call, so the script turns them into its
  // own strings before it returns. The loop flag crosses as 0 or 1 and becomes a boolean again
  // there.
  EM_ASM({ Module.pounceAudio(UTF8ToString($0), $1, UTF8ToString($2), UTF8ToString($3), $4 != 0); }, what,
         kind, label.c_str(), path.c_str(), loop ? 1 : 0);
}
}  // namespace

int WebAudio::open(const Config& config, std::string& error) {
  // The record goes first: if it refuses, the page's player is never opened.
  if (m_record.open(config, error) != 0) return -1;
  EM_ASM({ Module.pounceAudioOpen($0, $1); }, config.sound_volume, config.music_volume);
  return 0;
}

void WebAudio::close() {
  m_record.close();
  tell("close", 0, "", "", false);
}

// A file the record refuses never reaches the page. 0 means that the record took the file; tell()
// brings no answer back from the page.
int WebAudio::loadSound(const std::string& path, const std::string& label, std::string& error) {
  if (m_record.loadSound(path, label, error) != 0) return -1;
  tell("load", 0, label, path, false);
  return 0;
}

void WebAudio::unloadSound(const std::string& label) {
  m_record.unloadSound(label);
  tell("unload", 0, label, "", false);
}

void WebAudio::playSound(const std::string& label, bool loop) {
  m_record.playSound(label, loop);
  tell("play", 0, label, "", loop);
}

void WebAudio::stopSound(const std::string& label) {
  m_record.stopSound(label);
  tell("stop", 0, label, "", false);
}

// Kind 1 is what tells the page this label is music: playMusic("a", true) sends "play", 1, "a", an
// empty path and true.
int WebAudio::loadMusic(const std::string& path, const std::string& label, std::string& error) {
  if (m_record.loadMusic(path, label, error) != 0) return -1;
  tell("load", 1, label, path, false);
  return 0;
}

void WebAudio::unloadMusic(const std::string& label) {
  m_record.unloadMusic(label);
  tell("unload", 1, label, "", false);
}

void WebAudio::playMusic(const std::string& label, bool loop) {
  m_record.playMusic(label, loop);
  tell("play", 1, label, "", loop);
}

void WebAudio::pauseMusic(const std::string& label) {
  m_record.pauseMusic(label);
  tell("pause", 1, label, "", false);
}

void WebAudio::stopMusic(const std::string& label) {
  m_record.stopMusic(label);
  tell("stop", 1, label, "", false);
}

// This refers to the live record, so later calls show up in it; copy what must outlast
// clearRecord().
const NullAudio& WebAudio::record() const { return m_record; }
void WebAudio::clearRecord() { m_record.clearActions(); }

// Calls the same page function as open(), which must therefore bear repeated calls. The record is
// not told, so a volume change adds no action to it.
void WebAudio::setVolumes(int sound_volume, int music_volume) {
  EM_ASM({ Module.pounceAudioOpen($0, $1); }, sound_volume, music_volume);
}

}  // namespace df
