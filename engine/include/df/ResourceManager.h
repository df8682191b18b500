// Sprites, sounds and music loaded from files under labels; looked up by exact label.
// Loaders return 0, or -1 with a log line naming the file and the reason.
#ifndef DF_RESOURCE_MANAGER_H
#define DF_RESOURCE_MANAGER_H

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "df/Manager.h"
#include "df/Music.h"

namespace df {

class AudioOutput;
class Sound;
class Sprite;

const int MAX_SPRITES = 1000;
const int MAX_SOUNDS = 128;
const int MAX_MUSICS = 128;

class ResourceManager : public Manager {
 public:
  static ResourceManager& getInstance();
  ResourceManager(const ResourceManager&) = delete;
  void operator=(const ResourceManager&) = delete;
  ~ResourceManager() override;

  // Sounds and music go to this audio output (the front end's).
  int startUp(AudioOutput* p_audio);
  int startUp() override;  // with no audio output: sound and music loads fail
  void shutDown() override;  // frees everything

  int loadSprite(const std::string& filename, const std::string& label);
  int unloadSprite(const std::string& label);
  Sprite* getSprite(const std::string& label) const;  // nullptr when absent; no log line
  // Moves on whenever a sprite is loaded or unloaded (all of them at shut-down), never back:
  // what getSprite answered for a label stands while this is unchanged, so a caller may keep
  // it instead of looking the label up every frame. Never 0.
  unsigned long getSpritesVersion() const;

  int loadSound(const std::string& filename, const std::string& label);
  int unloadSound(const std::string& label);
  Sound* getSound(const std::string& label) const;  // nullptr and a log line when absent

  int loadMusic(const std::string& filename, const std::string& label);
  int unloadMusic(const std::string& label);
  Music* getMusic(const std::string& label) const;  // nullptr and a log line when absent

  AudioOutput* getAudio() const;

  // The musics' part of the world's state (each one's status, in load order), as (name, field)
  // pairs: what a saved state copies, loads back and puts into a frame's checksum.
  template <class F>
  void savedFields(F&& f) {
    for (const std::unique_ptr<Music>& p_music : m_musics.items) p_music->savedFields(f);
  }

 private:
  ResourceManager();
  AudioOutput* m_p_audio;
  // Each kind in load order, with an index by label for the look-ups made every frame.
  template <typename T>
  struct Shelf {
    std::vector<std::unique_ptr<T>> items;
    std::unordered_map<std::string, T*> by_label;
  };
  Shelf<Sprite> m_sprites;
  unsigned long m_sprites_version;
  Shelf<Sound> m_sounds;
  Shelf<Music> m_musics;
};

}  // namespace df

#endif
