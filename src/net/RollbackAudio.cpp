// Sounds of frames run again played only where new, every action noted, the music settled
// afterwards.
#include "net/RollbackAudio.h"

#include "df/ResourceManager.h"

// Stands between the engine and the real output: loads, unloads and volumes pass straight through,
// while play, pause and stop calls are first noted and then filtered. Sounds are filtered by a
// count per frame, music by the again flag alone. A run is bracketed by beginFrame() and
// endFrame(), and takeNotes() collects what it did. settleMusic() has to follow the reruns,
// because music calls made during them do not reach the output.
RollbackAudio::RollbackAudio(std::unique_ptr<df::AudioOutput> inner) : m_inner(std::move(inner)) {}

RollbackAudio* RollbackAudio::wrap(df::FrontEnd& front_end) {
  if (!front_end.audio) return nullptr;
  auto audio = std::make_unique<RollbackAudio>(std::move(front_end.audio));
  // The front end owns the wrapper, so the returned pointer is borrowed and lives only as long as
  // front_end.audio keeps it. It is read before the move, which leaves audio null.
  RollbackAudio* p_audio = audio.get();
  front_end.audio = std::move(audio);
  return p_audio;
}

int RollbackAudio::open(const df::Config& config, std::string& error) { return m_inner->open(config, error); }
void RollbackAudio::close() { m_inner->close(); }

int RollbackAudio::loadSound(const std::string& path, const std::string& label, std::string& error) {
  return m_inner->loadSound(path, label, error);
}
void RollbackAudio::unloadSound(const std::string& label) { m_inner->unloadSound(label); }

void RollbackAudio::playSound(const std::string& label, bool loop) {
  note(false, label, "play", loop);
  if (newForFrame("play " + label)) m_inner->playSound(label, loop);
}

void RollbackAudio::stopSound(const std::string& label) {
  note(false, label, "stop", false);
  if (newForFrame("stop " + label)) m_inner->stopSound(label);
}

// Suppose a first run plays one label twice, so played is 2. A rerun asking three times has wanted
// at 1, 2 and 3: the first two return false, the third plays and raises played to 3. Outside a
// frame nothing is counted and the call passes.
bool RollbackAudio::newForFrame(const std::string& key) {
  if (m_frame == 0) return true;
  const int wanted = ++m_this_run[key];
  int& played = m_played[m_frame][key];
  if (wanted <= played) return false;
  played = wanted;
  return true;
}

int RollbackAudio::loadMusic(const std::string& path, const std::string& label, std::string& error) {
  int result = m_inner->loadMusic(path, label, error);
  if (result == 0) m_music[label] = Heard{};
  return result;
}

void RollbackAudio::unloadMusic(const std::string& label) {
  m_music.erase(label);
  m_inner->unloadMusic(label);
}

void RollbackAudio::playMusic(const std::string& label, bool loop) {
  note(true, label, "play", loop);
  if (m_again) return;
  m_inner->playMusic(label, loop);
  m_music[label] = Heard{df::MUSIC_PLAYING, loop};
}

void RollbackAudio::pauseMusic(const std::string& label) {
  note(true, label, "pause", false);
  if (m_again) return;
  m_inner->pauseMusic(label);
  if (m_music[label].status == df::MUSIC_PLAYING) m_music[label].status = df::MUSIC_PAUSED;
}

void RollbackAudio::stopMusic(const std::string& label) {
  note(true, label, "stop", false);
  if (m_again) return;
  m_inner->stopMusic(label);
  m_music[label].status = df::MUSIC_STOPPED;
}

void RollbackAudio::beginFrame(long frame, bool again) {
  m_frame = frame;
  m_again = again;
  m_this_run.clear();
  // Reruns need the counts of earlier runs, so old ones go only on a first run: at frame 100,
  // those below 36 are erased.
  if (!again) m_played.erase(m_played.begin(), m_played.lower_bound(frame - KEPT_FRAMES));
}

void RollbackAudio::endFrame() {
  m_frame = 0;
  m_again = false;
}

std::vector<AudioNote> RollbackAudio::takeNotes() {
  std::vector<AudioNote> notes;
  notes.swap(m_notes);
  return notes;
}

void RollbackAudio::settleMusic() {
  df::ResourceManager& resources = df::ResourceManager::getInstance();
  for (auto& entry : m_music) {
    df::Music* p_music = resources.getMusic(entry.first);
    if (p_music == nullptr) continue;
    const df::MusicStatus wanted = p_music->getStatus();
    Heard& heard = entry.second;
    if (wanted == heard.status) continue;
    if (wanted == df::MUSIC_PLAYING) {
      m_inner->playMusic(entry.first, heard.loop);
    } else if (wanted == df::MUSIC_PAUSED) {
      // Skipping leaves heard.status at stopped, so the next call compares this music again.
      if (heard.status != df::MUSIC_PLAYING) continue;  // a stopped music cannot be paused
      m_inner->pauseMusic(entry.first);
    } else {
      m_inner->stopMusic(entry.first);
    }
    heard.status = wanted;
  }
}

void RollbackAudio::note(bool music, const std::string& label, const char* action, bool loop) {
  m_notes.push_back(AudioNote{music, label, action, loop});
}

void RollbackAudio::setVolumes(int sound_volume, int music_volume) { m_inner->setVolumes(sound_volume, music_volume); }
