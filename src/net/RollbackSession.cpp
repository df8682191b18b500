// The rollback session: keys by frame for both players, a ring of saved states, predictions
// checked as the other player's keys arrive, and the correction that runs frames again.
#include "net/RollbackSession.h"

#include <algorithm>

#include "df/DisplayManager.h"
#include "df/GameManager.h"
#include "df/InputManager.h"
#include "df/LogManager.h"

namespace {
// Steps the engine frame by frame on fed keys and repairs the past when a guess about the other
// player proves wrong. addRemoteInput() only marks the earliest wrong frame; correct(), which
// advance() calls first, reloads and reruns. First runs and reruns share runFrame(), which records
// the keys used, the result and the state in rings indexed by frame % kRing. With 10 slots, frame
// 12 overwrites frame 2; a correction needs at most the states from m_frame - 8 to m_frame.
const int kRing = RollbackSession::MAX_PREDICTION + 2;
}

void RollbackSession::FeedKeys::poll(std::vector<df::KeyInput>& out, bool&) {
  out.insert(out.end(), next.begin(), next.end());
  next.clear();
}

RollbackSession::RollbackSession(int local_player, int input_delay, RollbackAudio* p_audio)
    : m_local_player(local_player == 2 ? 2 : 1),
      m_input_delay(std::max(0, std::min(MAX_INPUT_DELAY, input_delay))),
      m_p_audio(p_audio),
      m_runs(kRing),
      m_states(kRing) {}

RollbackSession::~RollbackSession() { stop(); }

int RollbackSession::start() {
  df::GameManager& game = df::GameManager::getInstance();
  m_frame = game.getStepCount();
  if (m_frame != 0) {
    df::LogManager::getInstance().writeLog("RollbackSession::start(): Error! The world is at frame %ld, not 0",
                                           m_frame);
    return -1;
  }
  if (stateAfter(0).save() != 0) return -1;
  // With a delay of 2 this fills frames 0 to 2 with empty input, so the first addLocalInput() is
  // for frame 3.
  m_local.assign(static_cast<size_t>(m_input_delay) + 1, PlayerInput{});
  m_remote.assign(1, RemoteInput{true, PlayerInput{}});
  m_remote_known = 0;
  m_confirmed = 0;
  m_max_run = 0;
  m_first_wrong = 0;
  runOf(0) = Run{};
  if (m_p_audio) {
    m_p_audio->settleMusic();  // the world may just have been loaded
    m_p_audio->takeNotes();    // what start-up played belongs to no frame
  }
  df::LogManager::getInstance().holdLines(true);
  df::InputManager::getInstance().setKeySource(&m_feed);
  m_started = true;
  return 0;
}

void RollbackSession::stop() {
  if (!m_started) return;
  m_started = false;
  df::LogManager& log = df::LogManager::getInstance();
  log.releaseLines(m_confirmed);
  log.discardLines(m_confirmed + 1);
  log.holdLines(false);
  // m_feed is a member, so the engine must let go of it before this object is destroyed.
  df::InputManager::getInstance().setKeySource(nullptr);
  if (m_p_audio) m_p_audio->endFrame();
}

void RollbackSession::addLocalInput(const PlayerInput& input) { m_local.push_back(input); }

bool RollbackSession::addRemoteInput(long frame, const PlayerInput& input) {
  if (frame < 1 || !input.valid()) return false;
  // The limit also bounds the resize below: with localFrame() at 20, frame 33 is taken and 34 is
  // refused.
  if (frame > localFrame() + MAX_PREDICTION + MAX_INPUT_DELAY + 1) return false;
  if (static_cast<size_t>(frame) >= m_remote.size()) m_remote.resize(static_cast<size_t>(frame) + 1);
  RemoteInput& slot = m_remote[static_cast<size_t>(frame)];
  if (slot.known) return slot.input == input;  // a repeat, or a peer that changed its mind
  slot.known = true;
  slot.input = input;
  // Only a frame already run can have used a wrong guess; a later one picks up the real keys in
  // remoteFor(). The earliest is kept because rerunning from it covers the others.
  if (frame <= m_frame && runOf(frame).remote_used != input) {
    if (m_first_wrong == 0 || frame < m_first_wrong) m_first_wrong = frame;
  }
  // Moves over an unbroken row of known frames only: with 5 reached, the arrival of 7 changes
  // nothing, then 6 takes it to 7.
  while (static_cast<size_t>(m_remote_known) + 1 < m_remote.size() &&
         m_remote[static_cast<size_t>(m_remote_known) + 1].known) {
    ++m_remote_known;
  }
  return true;
}

bool RollbackSession::canAdvance() const {
  // With the other player's keys known to frame 10, frame 18 may run and 19 must wait.
  return m_started && localFrame() >= m_frame + 1 && m_frame + 1 - m_remote_known <= MAX_PREDICTION;
}

void RollbackSession::advance() {
  correct();
  if (!canAdvance()) return;
  runFrame(m_frame + 1, true);
  ++m_frame;
  handOutConfirmed();
}

void RollbackSession::correct() {
  if (!m_started) return;
  if (m_first_wrong != 0) {
    // If frame 18 was wrong and m_frame is 20, the state after 17 is loaded and 18, 19 and 20 run
    // again, so again is 3. Frames whose keys are still unknown get fresh predictions on the way.
    const long wrong = m_first_wrong;
    m_first_wrong = 0;
    stateAfter(wrong - 1).load();
    df::LogManager::getInstance().discardLines(wrong);
    const int again = static_cast<int>(m_frame - wrong + 1);
    ++m_stats.rollbacks;
    m_stats.frames_rolled_back += again;
    m_stats.last_rollback = again;
    m_stats.max_rollback = std::max(m_stats.max_rollback, again);
    for (long f = wrong; f <= m_frame; ++f) runFrame(f, f == m_frame);
    if (m_p_audio) m_p_audio->settleMusic();
  }
  handOutConfirmed();
}

void RollbackSession::noteWaited() { ++m_stats.frames_waited; }

void RollbackSession::runFrame(long frame, bool show) {
  const PlayerInput& local_before = m_local[static_cast<size_t>(frame - 1)];
  const PlayerInput& local = m_local[static_cast<size_t>(frame)];
  // Taken from the previous frame's run rather than from m_remote, so it is what the engine was
  // really fed.
  const PlayerInput remote_before = usedRemote(frame - 1);
  const PlayerInput remote = remoteFor(frame);
  Run& run = runOf(frame);
  run.remote_used = remote;
  run.result = ConfirmedFrame{};
  run.result.frame = frame;
  // Player 1's keys are passed first, whichever player is local.
  if (m_local_player == 1) {
    matchKeys(local_before, local, remote_before, remote, run.result.keys);
  } else {
    matchKeys(remote_before, remote, local_before, local, run.result.keys);
  }
  m_feed.next = run.result.keys;

  // A frame run before has played its sounds already: only new ones are heard.
  if (m_p_audio) m_p_audio->beginFrame(frame, frame <= m_max_run);
  if (show && before_show) {
    df::GameManager::getInstance().step(false);
    before_show();
    df::DisplayManager::getInstance().swapBuffers();
  } else {
    df::GameManager::getInstance().step(show);
  }
  if (m_p_audio) {
    run.result.audio = m_p_audio->takeNotes();
    m_p_audio->endFrame();
  }
  run.result.checksum = df::SavedState::checksumOfWorld();
  if (describe_frame) run.result.description = describe_frame(frame, run.result.audio);
  // Saved on reruns too: this replaces the state the wrong keys led to, which a later correction
  // might otherwise load.
  stateAfter(frame).save();
  m_max_run = std::max(m_max_run, frame);
}

PlayerInput RollbackSession::remoteFor(long frame) const {
  if (static_cast<size_t>(frame) < m_remote.size() && m_remote[static_cast<size_t>(frame)].known) {
    return m_remote[static_cast<size_t>(frame)].input;
  }
  // The base is the last frame with no gap before it: with 5 and 7 known but not 6, both 6 and 8
  // are predicted from 5.
  return m_remote[static_cast<size_t>(m_remote_known)].input.predictedNext();
}

const PlayerInput& RollbackSession::usedRemote(long frame) const {
  return m_runs[static_cast<size_t>(frame % kRing)].remote_used;
}

RollbackSession::Run& RollbackSession::runOf(long frame) { return m_runs[static_cast<size_t>(frame % kRing)]; }

df::SavedState& RollbackSession::stateAfter(long frame) { return m_states[static_cast<size_t>(frame % kRing)]; }

void RollbackSession::handOutConfirmed() {
  // With m_frame at 12, remote keys known to 10 and 8 handed out, this gives out 9 and 10.
  // Corrections must come first, or a result run on wrong keys would go out as final.
  while (m_confirmed < m_frame && m_confirmed + 1 <= m_remote_known) {
    const long frame = ++m_confirmed;
    df::LogManager::getInstance().releaseLines(frame);
    if (on_confirmed) on_confirmed(runOf(frame).result);
  }
}

long RollbackSession::frame() const { return m_frame; }
long RollbackSession::localFrame() const { return static_cast<long>(m_local.size()) - 1; }
long RollbackSession::remoteFrame() const { return m_remote_known; }
long RollbackSession::confirmedFrame() const { return m_confirmed; }
int RollbackSession::localPlayer() const { return m_local_player; }
int RollbackSession::inputDelay() const { return m_input_delay; }
PlayerInput RollbackSession::remoteInput(long frame) const {
  // Keys that arrived beyond a gap still read as empty here.
  if (frame < 1 || frame > m_remote_known) return PlayerInput{};
  return m_remote[static_cast<size_t>(frame)].input;
}

PlayerInput RollbackSession::localInput(long frame) const {
  if (frame < 0 || frame > localFrame()) return PlayerInput{};
  return m_local[static_cast<size_t>(frame)];
}
const SessionStats& RollbackSession::stats() const { return m_stats; }
