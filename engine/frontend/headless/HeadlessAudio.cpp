// The null audio output: checks files look like Ogg, plays nothing, records every action with its
// frame, and models music like a streaming player (play resumes a paused piece, restarts others).
#include "headless/HeadlessAudio.h"

#include <fstream>

#include "df/GameManager.h"

namespace df {

namespace {
// Play, pause and stop calls change only bookkeeping here, and each is appended to m_actions
// first, so a call for a label that was not loaded is still recorded. Time is the game manager's
// step count, read at each call, so a music position moves on without an update call. Sounds are
// just labels in a set, while each music label has a Track whose status decides how its frame
// fields are read.
long now() { return GameManager::getInstance().getStepCount(); }

int checkOgg(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open '" + path + "'";
    return -1;
  }
  char magic[4] = {0, 0, 0, 0};
  in.read(magic, 4);
  // A file shorter than four bytes fails on gcount and gets the same message as a wrong start.
  if (in.gcount() != 4 || magic[0] != 'O' || magic[1] != 'g' || magic[2] != 'g' || magic[3] != 'S') {
    error = "'" + path + "' is not an Ogg file (it does not start with \"OggS\")";
    return -1;
  }
  return 0;
}
}  // namespace

int HeadlessAudio::open(const Config&, std::string&) { return 0; }

// Loaded labels, music tracks and the record survive, so actions() can still be read after
// closing.
void HeadlessAudio::close() { m_sounding.clear(); }

int HeadlessAudio::loadSound(const std::string& path, const std::string& label, std::string& error) {
  if (checkOgg(path, error) != 0) return -1;
  m_sounds.insert(label);
  return 0;
}

void HeadlessAudio::unloadSound(const std::string& label) {
  m_sounds.erase(label);
  m_sounding.erase(label);
}

void HeadlessAudio::playSound(const std::string& label, bool loop) {
  m_actions.push_back(AudioAction{now(), false, label, "play", loop});
  // The set holds a label once, so one stop ends it however often it was played.
  if (m_sounds.count(label) != 0) m_sounding.insert(label);
}

void HeadlessAudio::stopSound(const std::string& label) {
  m_actions.push_back(AudioAction{now(), false, label, "stop", false});
  m_sounding.erase(label);
}

int HeadlessAudio::loadMusic(const std::string& path, const std::string& label, std::string& error) {
  if (checkOgg(path, error) != 0) return -1;
  // Loading a label again puts its track back to stopped at 0, even while it plays.
  m_music[label] = Track{};
  return 0;
}

void HeadlessAudio::unloadMusic(const std::string& label) { m_music.erase(label); }

void HeadlessAudio::playMusic(const std::string& label, bool loop) {
  m_actions.push_back(AudioAction{now(), true, label, "play", loop});
  auto it = m_music.find(label);
  if (it == m_music.end()) return;
  Track& track = it->second;
  // Played at frame 10 and paused at 25, a track keeps played = 15; resumed at 40, it stands at 15
  // + 10 = 25 at frame 50.
  if (track.status != MUSIC_PAUSED) track.played = 0;
  track.started_frame = now();
  track.status = MUSIC_PLAYING;
}

void HeadlessAudio::pauseMusic(const std::string& label) {
  m_actions.push_back(AudioAction{now(), true, label, "pause", false});
  auto it = m_music.find(label);
  // A second pause must not get through: it would add the same run to played again.
  if (it == m_music.end() || it->second.status != MUSIC_PLAYING) return;
  Track& track = it->second;
  track.played += now() - track.started_frame;
  track.status = MUSIC_PAUSED;
}

void HeadlessAudio::stopMusic(const std::string& label) {
  m_actions.push_back(AudioAction{now(), true, label, "stop", false});
  auto it = m_music.find(label);
  if (it == m_music.end()) return;
  it->second.status = MUSIC_STOPPED;
  it->second.played = 0;
}

const std::vector<AudioAction>& HeadlessAudio::actions() const { return m_actions; }
void HeadlessAudio::clearActions() { m_actions.clear(); }
bool HeadlessAudio::isSounding(const std::string& label) const { return m_sounding.count(label) != 0; }

MusicStatus HeadlessAudio::musicStatus(const std::string& label) const {
  auto it = m_music.find(label);
  return it == m_music.end() ? MUSIC_STOPPED : it->second.status;
}

long HeadlessAudio::musicPosition(const std::string& label) const {
  auto it = m_music.find(label);
  if (it == m_music.end()) return 0;
  const Track& track = it->second;
  // The current run is not in played until a pause adds it.
  if (track.status == MUSIC_PLAYING) return track.played + (now() - track.started_frame);
  if (track.status == MUSIC_PAUSED) return track.played;
  return 0;
}

}  // namespace df
