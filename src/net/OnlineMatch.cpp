// The per-frame exchange of an online match and its end: a goodbye, silence for
// PeerLink::TIMEOUT_MS, or a checksum that differs from ours for the same frame.
#include "net/OnlineMatch.h"

#include <algorithm>
#include <cstdio>

#include "df/LogManager.h"

namespace {

// Bounds both checksum maps: past this size m_mine drops its oldest frames, while m_theirs stops
// taking new ones.
const std::size_t KEPT_CHECKSUMS = 256;

}  // namespace

// A frame time below 1 ms is raised to 1. The silence timer starts at construction, so the other
// player has the whole timeout to send its first keys.
OnlineMatch::OnlineMatch(RollbackSession& session, PeerLink& link, df::Clock& clock, int frame_time_ms)
    : m_session(session),
      m_link(link),
      m_clock(clock),
      m_frame_time_ms(std::max(1, frame_time_ms)),
      m_last_progress_ms(nowMs()) {
  // The callback holds this object's address, so the match must stay in place for as long as the
  // session can confirm frames.
  m_session.on_confirmed = [this](const ConfirmedFrame& frame) { confirmed(frame); };
}

// The order matters: arrived keys are taken in first, so the frame runs on as few guessed keys as
// possible, and send() comes last, so the packet carries this tick's keys, acknowledgement and
// checksum. Once an end is set, further calls do nothing and return false.
bool OnlineMatch::tick(const std::function<PlayerInput()>& sample, long last_frame) {
  if (m_end != MatchEnd::NONE) return false;
  m_link.service(0);
  receive(last_frame);
  // receive() can itself end the match, when a checksum in a packet differs from ours.
  if (m_end != MatchEnd::NONE) return false;

  bool ran = false;
  const long next = m_session.frame() + 1;
  // Limits how far this side runs on predicted keys: with the other player's keys known up to
  // frame 40, frame 43 runs only if MAX_PREDICTION is at least 3. Local keys are then sampled up
  // to next plus the input delay, so frame 43 with a delay of 1 needs them up to 44.
  if (next <= last_frame && next - m_session.remoteFrame() <= RollbackSession::MAX_PREDICTION) {
    while (m_session.localFrame() < next + m_session.inputDelay()) m_session.addLocalInput(sample());
    m_session.advance();
    // Compared rather than assumed, so a call to advance() that did not reach the frame is not
    // reported as a frame run.
    ran = m_session.frame() == next;
  } else {
    // No new frame may run, but keys that just arrived can still show earlier predictions wrong.
    // Only a wait for keys is counted, not the idle ticks after last_frame.
    m_session.correct();
    if (next <= last_frame) m_session.noteWaited();
  }
  if (m_session.failed()) {
    // The world can no longer be put back: playing on would run frames on a wrong world.
    fail(MatchEnd::DESYNC, m_session.failure());
    m_link.close(CLOSE_DESYNC, 200);
    return ran;
  }
  // Sent even when no frame ran: a lost packet's keys go out again this way, and two sides waiting
  // for each other would otherwise stay stuck.
  send();

  const bool all_keys_here = m_session.remoteFrame() >= last_frame;
  if (m_link.state() == LinkState::CLOSED && m_end == MatchEnd::NONE &&
      !(m_link.closeCode() != CLOSE_DESYNC && all_keys_here)) {
    // (The other player may have gone after sending everything this side still needs: then
    // this side runs on to the end alone.)
    if (m_link.closeCode() == CLOSE_DESYNC) {
      fail(MatchEnd::DESYNC, m_link.closeText());
    } else if (m_link.closeCode() == CLOSE_LOST) {
      fail(MatchEnd::LOST, m_link.closeText());
    } else {
      fail(MatchEnd::PEER_LEFT, "the other player left");
    }
  } else if (m_link.state() == LinkState::CONNECTED && nowMs() - m_last_progress_ms > PeerLink::TIMEOUT_MS) {
    df::LogManager::getInstance().writeLog(
        "OnlineMatch: no new keys from the other player for %d ms, at frame %ld (round trip %u ms)",
        PeerLink::TIMEOUT_MS, m_session.remoteFrame(), m_link.roundTripMs());
    fail(MatchEnd::LOST, "the connection was lost");
  }
  // Checked last and only without another end, so a failure found in this tick is not overwritten
  // by DONE.
  if (m_end == MatchEnd::NONE && finished(last_frame)) m_end = MatchEnd::DONE;
  return ran;
}

// Drains the packets waiting in the link. Since keys are repeated until acknowledged, packets
// overlap and may bring nothing new.
void OnlineMatch::receive(long last_frame) {
  NetInputs in;
  while (m_link.takeInputs(in)) {
    const long remote_before = m_session.remoteFrame();
    const long ack_before = m_remote_ack;
    for (std::size_t i = 0; i < in.inputs.size(); ++i) {
      // Keys are numbered from first_frame: with 41 and three inputs they are for 41, 42 and 43,
      // and if 42 is already known only 43 is added.
      const long frame = static_cast<long>(in.first_frame) + static_cast<long>(i);
      if (frame <= m_session.remoteFrame()) continue;  // known already
      if (!m_session.addRemoteInput(frame, in.inputs[i])) ++m_rejected;
    }
    // Capped at our own last sampled frame, since a higher value would make send() skip keys the
    // other player never got. The outer max keeps a late packet from moving the acknowledgement
    // back.
    m_remote_ack = std::max(m_remote_ack, std::min(static_cast<long>(in.ack), m_session.localFrame()));
    m_remote_frame = std::max(m_remote_frame, static_cast<long>(in.frame));
    m_advantage.onPacket(m_session.frame(), m_remote_frame, in.advantage);
    const bool all_theirs_here = remote_before >= last_frame;
    if (m_session.remoteFrame() > remote_before || (all_theirs_here && m_remote_ack > ack_before)) {
      m_last_progress_ms = nowMs();
    }
    // Zero means the other side has confirmed no frame yet, as m_last_checked starts at 0.
    if (in.checked_frame != 0) compare(static_cast<long>(in.checked_frame), in.checksum);
    if (m_end != MatchEnd::NONE) return;
  }
}

// Sends every local key after the last acknowledged one, up to the packet's limit: with 40
// acknowledged and 44 sampled, frames 41 to 44. Keys beyond the limit wait until an
// acknowledgement moves the start on.
void OnlineMatch::send() {
  NetInputs out;
  out.first_frame = static_cast<std::uint32_t>(m_remote_ack + 1);
  for (long f = m_remote_ack + 1; f <= m_session.localFrame() && out.inputs.size() < MAX_INPUTS_PER_PACKET; ++f) {
    out.inputs.push_back(m_session.localInput(f));
  }
  out.advantage = static_cast<std::int16_t>(m_advantage.localCentiframes());
  out.ack = static_cast<std::uint32_t>(m_session.remoteFrame());
  out.frame = static_cast<std::uint32_t>(m_session.frame());
  // Only the newest confirmed frame is reported, so when one tick confirms several, the earlier
  // ones go out without a checksum.
  out.checked_frame = static_cast<std::uint32_t>(m_last_checked);
  out.checksum = m_last_checksum;
  m_link.sendInputs(out);
}

void OnlineMatch::confirmed(const ConfirmedFrame& frame) {
  m_last_checked = frame.frame;
  m_last_checksum = frame.checksum;
  // Stored before the lookup below, because compare() reads our value from this map.
  m_mine[frame.frame] = frame.checksum;
  while (m_mine.size() > KEPT_CHECKSUMS) m_mine.erase(m_mine.begin());
  auto theirs = m_theirs.find(frame.frame);
  if (theirs != m_theirs.end()) {
    // Copied first, because the erase removes this entry along with those of older frames.
    const std::uint64_t value = theirs->second;
    m_theirs.erase(m_theirs.begin(), std::next(theirs));
    compare(frame.frame, value);
  }
  if (on_confirmed) on_confirmed(frame);
}

// Reached from receive() when their checksum arrives and from confirmed() when ours is ready, so
// whichever comes second makes the comparison.
void OnlineMatch::compare(long frame, std::uint64_t theirs) {
  auto mine = m_mine.find(frame);
  if (mine == m_mine.end()) {
    // Not confirmed here yet; older frames than we keep are past checking.
    if (frame > m_session.confirmedFrame() && m_theirs.size() < KEPT_CHECKSUMS) m_theirs[frame] = theirs;
    return;
  }
  if (mine->second == theirs || m_end != MatchEnd::NONE) return;
  df::LogManager::getInstance().writeLog(
      "OnlineMatch: Error! Desync at frame %ld: our checksum %016llx, the other player's %016llx", frame,
      static_cast<unsigned long long>(mine->second), static_cast<unsigned long long>(theirs));
  fail(MatchEnd::DESYNC, "the two games disagreed at frame " + std::to_string(frame) + " (desync)");
  m_link.close(CLOSE_DESYNC, 200);
}

bool OnlineMatch::finished(long last_frame) const {
  // The other player may leave first once it has everything; then this side needs nothing more.
  const bool they_are_done = m_link.state() == LinkState::CLOSED && m_link.closeCode() != CLOSE_DESYNC;
  // Confirming the last frame is not enough: leaving before the other player has our keys could
  // strand it short of the end.
  return m_session.confirmedFrame() >= last_frame && (m_remote_ack >= last_frame || they_are_done);
}

std::int64_t OnlineMatch::slowdownUs() const { return m_advantage.slowdownUs(m_frame_time_ms); }

// The clock counts in microseconds.
std::int64_t OnlineMatch::nowMs() const { return m_clock.now() / 1000; }

std::int64_t OnlineMatch::silenceMs() const { return nowMs() - m_last_progress_ms; }

void OnlineMatch::fail(MatchEnd end, const std::string& text) {
  m_end = end;
  m_end_text = text;
}

MatchEnd OnlineMatch::end() const { return m_end; }
const std::string& OnlineMatch::endText() const { return m_end_text; }
long OnlineMatch::rejectedInputs() const { return m_rejected; }
long OnlineMatch::remoteAck() const { return m_remote_ack; }

std::string OnlineMatch::statusLine() const {
  char line[96];
  std::snprintf(line, sizeof line, "round trip %u ms   rollback %d frames   waited %ld frames", m_link.roundTripMs(),
                m_session.stats().last_rollback, m_session.stats().frames_waited);
  // Through a room, how the two are linked comes first.
  const std::string path = m_link.pathText();
  return path.empty() ? std::string(line) : path + "   " + line;
}
