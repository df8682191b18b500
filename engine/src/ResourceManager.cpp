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

// What sets sounds and music apart here: their names in log lines, how many may be loaded, how
// large a file may be, and which calls of the audio output are theirs. The code is shared.
struct AudioKind {
  const char* name;    // "Sound": ResourceManager::loadSound(), "Sound 'x' not found"
  const char* plural;  // "sounds": "128 sounds are loaded"
  int max_items;
  std::uintmax_t max_file_bytes;
  AudioLoad load;
  void (AudioOutput::*stop)(const std::string&);
  void (AudioOutput::*unload)(const std::string&);
};

const AudioKind SOUNDS = {"Sound", "sounds", MAX_SOUNDS, MAX_SOUND_FILE_BYTES,
                          &AudioOutput::loadSound, &AudioOutput::stopSound, &AudioOutput::unloadSound};
const AudioKind MUSICS = {"Music", "music", MAX_MUSICS, MAX_MUSIC_FILE_BYTES,
                          &AudioOutput::loadMusic, &AudioOutput::stopMusic, &AudioOutput::unloadMusic};

template <typename T, typename Shelf>
int loadAudioItem(AudioOutput* p_audio, Shelf& shelf, const AudioKind& kind, const std::string& filename,
                  const std::string& label) {
  LogManager& log = LogManager::getInstance();
  if (p_audio == nullptr) {
    log.writeLog("ResourceManager::load%s(): cannot load '%s': no audio output", kind.name, filename.c_str());
    return -1;
  }
  if (find(shelf, label) != nullptr) {
    log.writeLog("ResourceManager::load%s(): cannot load '%s': label '%s' is already in use", kind.name,
                 filename.c_str(), label.c_str());
    return -1;
  }
  if (static_cast<int>(shelf.items.size()) >= kind.max_items) {
    log.writeLog("ResourceManager::load%s(): cannot load '%s': %d %s are loaded, the most there can be", kind.name,
                 filename.c_str(), kind.max_items, kind.plural);
    return -1;
  }
  std::string error;
  if (!audioFileAcceptable(filename, kind.max_file_bytes, error) ||
      loadAudio(*p_audio, kind.load, filename, label, error) != 0) {
    log.writeLog("ResourceManager::load%s(): cannot load '%s': %s", kind.name, filename.c_str(), error.c_str());
    return -1;
  }
  add(shelf, std::make_unique<T>(label));
  return 0;
}

template <typename Shelf>
int unloadAudioItem(AudioOutput* p_audio, Shelf& shelf, const AudioKind& kind, const std::string& label) {
  if (find(shelf, label) == nullptr) {
    LogManager::getInstance().writeLog("ResourceManager::unload%s(): %s '%s' not found", kind.name, kind.name,
                                       label.c_str());
    return -1;
  }
  if (p_audio != nullptr) {
    (p_audio->*kind.stop)(label);
    (p_audio->*kind.unload)(label);
  }
  erase(shelf, label);
  return 0;
}

template <typename Shelf>
auto getAudioItem(const Shelf& shelf, const AudioKind& kind, const std::string& label)
    -> decltype(find(shelf, label)) {
  auto p_item = find(shelf, label);
  if (p_item == nullptr) {
    LogManager::getInstance().writeLog("ResourceManager::get%s(): %s '%s' not found", kind.name, kind.name,
                                       label.c_str());
  }
  return p_item;
}

// At shut-down every item is stopped and unloaded in the audio output, which may hold it still.
template <typename Shelf>
void releaseAll(AudioOutput* p_audio, Shelf& shelf, const AudioKind& kind) {
  if (p_audio != nullptr) {
    for (const auto& item : shelf.items) {
      (p_audio->*kind.stop)(item->getLabel());
      (p_audio->*kind.unload)(item->getLabel());
    }
  }
  clear(shelf);
}

}  // namespace

ResourceManager::ResourceManager()
    : m_p_audio(nullptr), m_sprites(), m_sprites_version(1), m_sounds(), m_musics() {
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
  releaseAll(m_p_audio, m_sounds, SOUNDS);
  releaseAll(m_p_audio, m_musics, MUSICS);
  clear(m_sprites);
  ++m_sprites_version;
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
  ++m_sprites_version;
  return 0;
}

int ResourceManager::unloadSprite(const std::string& label) {
  if (erase(m_sprites, label)) {
    ++m_sprites_version;
    return 0;
  }
  LogManager::getInstance().writeLog("ResourceManager::unloadSprite(): Sprite '%s' not found", label.c_str());
  return -1;
}

Sprite* ResourceManager::getSprite(const std::string& label) const { return find(m_sprites, label); }

unsigned long ResourceManager::getSpritesVersion() const { return m_sprites_version; }

int ResourceManager::loadSound(const std::string& filename, const std::string& label) {
  return loadAudioItem<Sound>(m_p_audio, m_sounds, SOUNDS, filename, label);
}

int ResourceManager::unloadSound(const std::string& label) {
  return unloadAudioItem(m_p_audio, m_sounds, SOUNDS, label);
}

Sound* ResourceManager::getSound(const std::string& label) const { return getAudioItem(m_sounds, SOUNDS, label); }

int ResourceManager::loadMusic(const std::string& filename, const std::string& label) {
  if (loadAudioItem<Music>(m_p_audio, m_musics, MUSICS, filename, label) != 0) {
    return -1;
  }
  // Music is streamed as it plays, so a cut file would only stop early, unexplained.
  std::string error;
  if (!oggEndsWhole(filename, error)) {
    LogManager::getInstance().writeLog("ResourceManager::loadMusic(): Warning! '%s': %s; it plays up to where it ends",
                                       filename.c_str(), error.c_str());
  }
  return 0;
}

int ResourceManager::unloadMusic(const std::string& label) {
  return unloadAudioItem(m_p_audio, m_musics, MUSICS, label);
}

Music* ResourceManager::getMusic(const std::string& label) const { return getAudioItem(m_musics, MUSICS, label); }

}  // namespace df
