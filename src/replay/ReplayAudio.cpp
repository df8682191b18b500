// Sounds pass or drop by the mute; music is held on the real output while muted and settled
// against the game's own music statuses when the mute ends.
#include "replay/ReplayAudio.h"

#include "df/GameManager.h"
#include "df/ResourceManager.h"

// Stands between the game and the real audio output, noting each play, pause and stop and passing
// it on unless muted. m_music keeps what the real output is doing with each music, which can
// differ from what the game believes while muted. setMuted closes that gap: it pauses what is
// heard when muting, and compares m_music with the ResourceManager's statuses when unmuting.
// Loading, unloading and volume changes go straight through, muted or not.
ReplayAudio::ReplayAudio(std::unique_ptr<df::AudioOutput> inner) : m_inner(std::move(inner)) {}

ReplayAudio* ReplayAudio::wrap(df::FrontEnd& front_end) {
  if (!front_end.audio) return nullptr;
  auto audio = std::make_unique<ReplayAudio>(std::move(front_end.audio));
  // The front end owns the wrapper, so the returned pointer is good as long as front_end.audio
  // holds it.
  ReplayAudio* p_audio = audio.get();
  front_end.audio = std::move(audio);
  return p_audio;
}

int ReplayAudio::open(const df::Config& config, std::string& error) { return m_inner->open(config, error); }
void ReplayAudio::close() { m_inner->close(); }

int ReplayAudio::loadSound(const std::string& path, const std::string& label, std::string& error) {
  return m_inner->loadSound(path, label, error);
}
void ReplayAudio::unloadSound(const std::string& label) { m_inner->unloadSound(label); }

void ReplayAudio::playSound(const std::string& label, bool loop) {
  note(false, label, "play", loop);
  // A sound dropped while muted is not made up for later; it is just noted.
  if (!m_muted) m_inner->playSound(label, loop);
}

void ReplayAudio::stopSound(const std::string& label) {
  note(false, label, "stop", false);
  if (!m_muted) m_inner->stopSound(label);
}

int ReplayAudio::loadMusic(const std::string& path, const std::string& label, std::string& error) {
  const int result = m_inner->loadMusic(path, label, error);
  // Zero means loaded. The entry starts afresh as stopped, even if the label was used before.
  if (result == 0) m_music[label] = Heard{};
  return result;
}

void ReplayAudio::unloadMusic(const std::string& label) {
  m_music.erase(label);
  m_inner->unloadMusic(label);
}

void ReplayAudio::playMusic(const std::string& label, bool loop) {
  note(true, label, "play", loop);
  Heard& heard = m_music[label];
  // Kept even while muted, because setMuted needs it to start the music with the right looping.
  heard.loop = loop;
  if (m_muted) return;
  m_inner->playMusic(label, loop);
  heard.status = df::MUSIC_PLAYING;
}

void ReplayAudio::pauseMusic(const std::string& label) {
  note(true, label, "pause", false);
  if (m_muted) return;
  m_inner->pauseMusic(label);
  Heard& heard = m_music[label];
  // Pausing a music that is stopped must not mark it as paused.
  if (heard.status == df::MUSIC_PLAYING) heard.status = df::MUSIC_PAUSED;
}

void ReplayAudio::stopMusic(const std::string& label) {
  note(true, label, "stop", false);
  Heard& heard = m_music[label];
  if (m_muted) {
    // The real output still holds the music paused at its old place. Without this flag, a stop and
    // a new play while muted would look like no change, and unmuting would not stop it first.
    heard.restarted = true;
    return;
  }
  m_inner->stopMusic(label);
  heard.status = df::MUSIC_STOPPED;
}

void ReplayAudio::setMuted(bool muted) {
  if (muted == m_muted) return;
  m_muted = muted;
  if (muted) {
    for (auto& entry : m_music) {
      if (entry.second.status != df::MUSIC_PLAYING) continue;
      m_inner->pauseMusic(entry.first);
      entry.second.status = df::MUSIC_PAUSED;
    }
    return;
  }
  df::ResourceManager& resources = df::ResourceManager::getInstance();
  for (auto& entry : m_music) {
    Heard& heard = entry.second;
    const df::Music* p_music = resources.getMusic(entry.first);
    // A music the ResourceManager no longer knows counts as stopped.
    const df::MusicStatus wanted = p_music == nullptr ? df::MUSIC_STOPPED : p_music->getStatus();
    // Stopping comes before playing. A music that was playing, then stopped and played again
    // during the mute, is paused here with `restarted` set, so it is stopped and then played. One
    // the game has paused gets no play call.
    if (heard.restarted || wanted == df::MUSIC_STOPPED) {
      if (heard.status != df::MUSIC_STOPPED) m_inner->stopMusic(entry.first);
      heard.status = df::MUSIC_STOPPED;
    }
    heard.restarted = false;
    if (wanted == df::MUSIC_PLAYING) {
      m_inner->playMusic(entry.first, heard.loop);
      heard.status = df::MUSIC_PLAYING;
    }
  }
}

bool ReplayAudio::muted() const { return m_muted; }

std::vector<ReplaySound> ReplayAudio::takeNotes() {
  std::vector<ReplaySound> notes;
  // The swap hands over the notes and leaves the list empty, so no action is returned twice.
  notes.swap(m_notes);
  return notes;
}

void ReplayAudio::note(bool music, const std::string& label, const char* action, bool loop) {
  // The frame is the game's step count at the moment of the call.
  m_notes.push_back({df::GameManager::getInstance().getStepCount(), music, label, action, loop});
}

void ReplayAudio::setVolumes(int sound_volume, int music_volume) { m_inner->setVolumes(sound_volume, music_volume); }
