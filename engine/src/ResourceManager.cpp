// Keeps the loaded sprites, sounds and music under their labels (exact, case-sensitive).
// Every refusal writes one log line naming the file or label and the reason.
#include "df/ResourceManager.h"

#include <new>
#include <utility>

#include "df/FileCheck.h"
#include "df/platform/AudioOutput.h"
#include "df/LogManager.h"
#include "df/OggTail.h"
#include "df/Music.h"
#include "df/Sound.h"
#include "df/Sprite.h"
#include "df/SpriteFile.h"

namespace df {

namespace {

template <typename Shelf>
auto find(const Shelf& shelf, const std::string& label) -> decltype(shelf.items.front().get()) {
  auto it = shelf.by_label.find(label);
  return it == shelf.by_label.end() ? nullptr : it->second;
}

template <typename Shelf, typename T>
void add(Shelf& shelf, std::unique_ptr<T> item) {
  shelf.by_label[item->getLabel()] = item.get();
  shelf.items.push_back(std::move(item));
}

template <typename Shelf>
bool erase(Shelf& shelf, const std::string& label) {
  if (shelf.by_label.erase(label) == 0) return false;
  for (auto it = shelf.items.begin(); it != shelf.items.end(); ++it) {
    if ((*it)->getLabel() == label) {
      shelf.items.erase(it);
      break;
    }
  }
  return true;
}

template <typename Shelf>
void clear(Shelf& shelf) {
  shelf.by_label.clear();
  shelf.items.clear();
}

// A sound or music file that fails the file check never reaches the audio output (a folder or
// a FIFO could hang its decoder). A missing file goes on, so the output names it as before.
bool audioFileAcceptable(const std::string& path, std::uintmax_t max_bytes, std::string& error) {
  std::string reason;
  if (checkFile(path, max_bytes, reason) != FileStatus::REFUSED) return true;
  error = "not read: " + reason;
  return false;
}

// The audio output decodes the file; running out of memory there refuses the file.
using AudioLoad = int (AudioOutput::*)(const std::string&, const std::string&, std::string&);
int loadAudio(AudioOutput& audio, AudioLoad load, const std::string& path, const std::string& label,
              std::string& error) {
  try {
    return (audio.*load)(path, label, error);
  } catch (const std::bad_alloc&) {
    error = "not enough memory to load it";
    return -1;
  }
}

}  // namespace

ResourceManager::ResourceManager() : m_p_audio(nullptr), m_sprites(), m_sounds(), m_musics() {
  setType("ResourceManager");
}

// The audio output may be gone by the time this static object is destroyed: nothing is sent to it.
ResourceManager::~ResourceManager() = default;

ResourceManager& ResourceManager::getInstance() {
  static ResourceManager instance;
  return instance;
}

int ResourceManager::startUp(AudioOutput* p_audio) {
  m_p_audio = p_audio;
  return Manager::startUp();
}

int ResourceManager::startUp() { return startUp(nullptr); }

void ResourceManager::shutDown() {
  if (m_p_audio != nullptr) {
    for (const std::unique_ptr<Sound>& sound : m_sounds.items) {
      m_p_audio->stopSound(sound->getLabel());
      m_p_audio->unloadSound(sound->getLabel());
    }
    for (const std::unique_ptr<Music>& music : m_musics.items) {
      m_p_audio->stopMusic(music->getLabel());
      m_p_audio->unloadMusic(music->getLabel());
    }
  }
  clear(m_sounds);
  clear(m_musics);
  clear(m_sprites);
  m_p_audio = nullptr;
  Manager::shutDown();
}

AudioOutput* ResourceManager::getAudio() const { return m_p_audio; }

int ResourceManager::loadSprite(const std::string& filename, const std::string& label) {
  LogManager& log = LogManager::getInstance();
  if (find(m_sprites, label) != nullptr) {
    log.writeLog("ResourceManager::loadSprite(): cannot load '%s': label '%s' is already in use", filename.c_str(),
                 label.c_str());
    return -1;
  }
  if (static_cast<int>(m_sprites.items.size()) >= MAX_SPRITES) {
    log.writeLog("ResourceManager::loadSprite(): cannot load '%s': %d sprites are loaded, the most there can be",
                 filename.c_str(), MAX_SPRITES);
    return -1;
  }
  std::string error;
  std::unique_ptr<Sprite> sprite = SpriteFile::load(filename, error);
  if (!sprite) {
    log.writeLog("ResourceManager::loadSprite(): cannot load '%s': %s", filename.c_str(), error.c_str());
    return -1;
  }
  sprite->setLabel(label);
  add(m_sprites, std::move(sprite));
  return 0;
}

int ResourceManager::unloadSprite(const std::string& label) {
  if (erase(m_sprites, label)) return 0;
  LogManager::getInstance().writeLog("ResourceManager::unloadSprite(): Sprite '%s' not found", label.c_str());
  return -1;
}

Sprite* ResourceManager::getSprite(const std::string& label) const { return find(m_sprites, label); }

int ResourceManager::loadSound(const std::string& filename, const std::string& label) {
  LogManager& log = LogManager::getInstance();
  if (m_p_audio == nullptr) {
    log.writeLog("ResourceManager::loadSound(): cannot load '%s': no audio output", filename.c_str());
    return -1;
  }
  if (find(m_sounds, label) != nullptr) {
    log.writeLog("ResourceManager::loadSound(): cannot load '%s': label '%s' is already in use", filename.c_str(),
                 label.c_str());
    return -1;
  }
  if (static_cast<int>(m_sounds.items.size()) >= MAX_SOUNDS) {
    log.writeLog("ResourceManager::loadSound(): cannot load '%s': %d sounds are loaded, the most there can be",
                 filename.c_str(), MAX_SOUNDS);
    return -1;
  }
  std::string error;
  if (!audioFileAcceptable(filename, MAX_SOUND_FILE_BYTES, error) ||
      loadAudio(*m_p_audio, &AudioOutput::loadSound, filename, label, error) != 0) {
    log.writeLog("ResourceManager::loadSound(): cannot load '%s': %s", filename.c_str(), error.c_str());
    return -1;
  }
  add(m_sounds, std::make_unique<Sound>(label));
  return 0;
}

int ResourceManager::unloadSound(const std::string& label) {
  if (find(m_sounds, label) == nullptr) {
    LogManager::getInstance().writeLog("ResourceManager::unloadSound(): Sound '%s' not found", label.c_str());
    return -1;
  }
  if (m_p_audio != nullptr) {
    m_p_audio->stopSound(label);
    m_p_audio->unloadSound(label);
  }
  erase(m_sounds, label);
  return 0;
}

Sound* ResourceManager::getSound(const std::string& label) const {
  Sound* p_sound = find(m_sounds, label);
  if (p_sound == nullptr) {
    LogManager::getInstance().writeLog("ResourceManager::getSound(): Sound '%s' not found", label.c_str());
  }
  return p_sound;
}

int ResourceManager::loadMusic(const std::string& filename, const std::string& label) {
  LogManager& log = LogManager::getInstance();
  if (m_p_audio == nullptr) {
    log.writeLog("ResourceManager::loadMusic(): cannot load '%s': no audio output", filename.c_str());
    return -1;
  }
  if (find(m_musics, label) != nullptr) {
    log.writeLog("ResourceManager::loadMusic(): cannot load '%s': label '%s' is already in use", filename.c_str(),
                 label.c_str());
    return -1;
  }
  if (static_cast<int>(m_musics.items.size()) >= MAX_MUSICS) {
    log.writeLog("ResourceManager::loadMusic(): cannot load '%s': %d music are loaded, the most there can be",
                 filename.c_str(), MAX_MUSICS);
    return -1;
  }
  std::string error;
  if (!audioFileAcceptable(filename, MAX_MUSIC_FILE_BYTES, error) ||
      loadAudio(*m_p_audio, &AudioOutput::loadMusic, filename, label, error) != 0) {
    log.writeLog("ResourceManager::loadMusic(): cannot load '%s': %s", filename.c_str(), error.c_str());
    return -1;
  }
  // Music is streamed as it plays, so a cut file would only stop early, unexplained.
  if (!oggEndsWhole(filename, error)) {
    log.writeLog("ResourceManager::loadMusic(): Warning! '%s': %s; it plays up to where it ends", filename.c_str(),
                 error.c_str());
  }
  add(m_musics, std::make_unique<Music>(label));
  return 0;
}

int ResourceManager::unloadMusic(const std::string& label) {
  if (find(m_musics, label) == nullptr) {
    LogManager::getInstance().writeLog("ResourceManager::unloadMusic(): Music '%s' not found", label.c_str());
    return -1;
  }
  if (m_p_audio != nullptr) {
    m_p_audio->stopMusic(label);
    m_p_audio->unloadMusic(label);
  }
  erase(m_musics, label);
  return 0;
}

Music* ResourceManager::getMusic(const std::string& label) const {
  Music* p_music = find(m_musics, label);
  if (p_music == nullptr) {
    LogManager::getInstance().writeLog("ResourceManager::getMusic(): Music '%s' not found", label.c_str());
  }
  return p_music;
}

}  // namespace df
