// The null audio output: checks files as a device would, plays nothing, may record every action
// with its frame, and models music like a streaming player (play resumes a paused piece,
// restarts others).
#include "audio/NullAudio.h"

#include "audio/AudioFileCheck.h"
#include "df/GameManager.h"

namespace df {

namespace {
// Keeps the state a sound device would have without making any sound: which labels are loaded,
// which sounds are on, and the status and position of each music track. Time is the game's step
// count, so music advances with steps and not with the clock. Requests to play, pause or stop are
// recorded, when recording is on, before the label is looked up, so the record also holds those
// for labels that were not loaded.
long now() { return GameManager::getInstance().getStepCount(); }
}  // namespace

NullAudio::NullAudio(bool record_actions) : m_recording(record_actions) {}

int NullAudio::open(const Config& config, std::string&) {
  m_sound_volume = config.sound_volume;
  m_music_volume = config.music_volume;
  return 0;
}

// Only the sounding set is emptied; loaded labels, music tracks and recorded actions stay.
void NullAudio::close() { m_sounding.clear(); }

void NullAudio::record(bool music, const std::string& label, const char* action, bool loop) {
  if (m_recording) m_actions.push_back(AudioAction{now(), music, label, action, loop});
}

int NullAudio::loadSound(const std::string& path, const std::string& label, std::string& error) {
  if (checkAudioFile(path, error) != 0) return -1;
  m_sounds.insert(label);
  return 0;
}

void NullAudio::unloadSound(const std::string& label) {
  m_sounds.erase(label);
  // Without this, isSounding would stay true for a label that is no longer loaded.
  m_sounding.erase(label);
}

// A label counts as sounding until it is stopped or unloaded or the output is closed, looped or
// not, because no sound length is tracked here.
void NullAudio::playSound(const std::string& label, bool loop) {
  record(false, label, "play", loop);
  if (m_sounds.count(label) != 0) m_sounding.insert(label);
}

void NullAudio::stopSound(const std::string& label) {
  record(false, label, "stop", false);
  m_sounding.erase(label);
}

int NullAudio::loadMusic(const std::string& path, const std::string& label, std::string& error) {
  if (checkAudioFile(path, error) != 0) return -1;
  // Loading a label again replaces its track, so an earlier status and position are lost.
  m_music[label] = Track{};
  return 0;
}

void NullAudio::unloadMusic(const std::string& label) { m_music.erase(label); }

void NullAudio::playMusic(const std::string& label, bool loop) {
  record(true, label, "play", loop);
  auto it = m_music.find(label);
  if (it == m_music.end()) return;
  Track& track = it->second;
  // A paused track keeps the steps it has played; any other starts again from 0. Played at step
  // 100 and paused at 130, it holds 30; resumed at 200, its position at step 210 is 30 + 10 = 40.
  if (track.status != MUSIC_PAUSED) track.played = 0;
  track.started_frame = now();
  track.status = MUSIC_PLAYING;
}

void NullAudio::pauseMusic(const std::string& label) {
  record(true, label, "pause", false);
  auto it = m_music.find(label);
  // Only a playing track may add its elapsed steps: a second pause would count the same stretch
  // again from the old started_frame.
  if (it == m_music.end() || it->second.status != MUSIC_PLAYING) return;
  Track& track = it->second;
  track.played += now() - track.started_frame;
  track.status = MUSIC_PAUSED;
}

void NullAudio::stopMusic(const std::string& label) {
  record(true, label, "stop", false);
  auto it = m_music.find(label);
  if (it == m_music.end()) return;
  it->second.status = MUSIC_STOPPED;
  it->second.played = 0;
}

bool NullAudio::hasSound(const std::string& label) const { return m_sounds.count(label) != 0; }
bool NullAudio::hasMusic(const std::string& label) const { return m_music.count(label) != 0; }
const std::vector<AudioAction>& NullAudio::actions() const { return m_actions; }
void NullAudio::clearActions() { m_actions.clear(); }
bool NullAudio::isSounding(const std::string& label) const { return m_sounding.count(label) != 0; }

MusicStatus NullAudio::musicStatus(const std::string& label) const {
  auto it = m_music.find(label);
  return it == m_music.end() ? MUSIC_STOPPED : it->second.status;
}

// While playing, the position is the steps kept from before the last pause plus those since
// started_frame; an unknown or stopped track gives 0.
long NullAudio::musicPosition(const std::string& label) const {
  auto it = m_music.find(label);
  if (it == m_music.end()) return 0;
  const Track& track = it->second;
  if (track.status == MUSIC_PLAYING) return track.played + (now() - track.started_frame);
  if (track.status == MUSIC_PAUSED) return track.played;
  return 0;
}

void NullAudio::setVolumes(int sound_volume, int music_volume) {
  m_sound_volume = sound_volume;
  m_music_volume = music_volume;
}

int NullAudio::soundVolume() const { return m_sound_volume; }
int NullAudio::musicVolume() const { return m_music_volume; }

}  // namespace df
