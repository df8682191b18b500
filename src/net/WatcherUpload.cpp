// WatcherUpload: the host's SESSION and FRAMES messages for the server's watchers, checked as the
// server checks them, so nothing it would refuse leaves the host.
#include "net/WatcherUpload.h"

#include <utility>

#include "df/LogManager.h"

// Builds the room messages a host owes its server for the watchers and leaves the sending to the
// caller. One flag gates the flow: session() sets it, add() then feeds frames to the batcher, and
// next() draws them out as FRAMES messages. Before the session, frames are discarded rather than
// stored.
WatcherUpload::WatcherUpload(const char* link_name) : m_link_name(link_name) {}

bool WatcherUpload::session(const std::string& description, RoomMessage& out) {
  if (m_session_sent) return false;
  if (description.empty() || description.size() > MAX_SESSION_PAYLOAD) {
    df::LogManager::getInstance().writeLog("%s: the session's description (%zu bytes) does not fit a message",
                                           m_link_name, description.size());
    return false;
  }
  out = RoomMessage();
  out.type = RoomType::SESSION;
  out.payload.assign(description.begin(), description.end());
  m_session_sent = true;
  return true;
}

void WatcherUpload::add(long frame, const FramePair& keys) {
  if (!m_session_sent) return;
  if (!m_frames.add(frame, keys)) {
    df::LogManager::getInstance().writeLog("%s: frame %ld came out of order; the watchers get no more", m_link_name,
                                           frame);
    // Clearing the flag also shuts next(), so frames still waiting in the batcher are not handed
    // out.
    m_session_sent = false;
  }
}

bool WatcherUpload::next(RoomMessage& out, bool all) {
  if (!m_session_sent) return false;
  FrameBatch batch;
  // `out` stays untouched when no batch is due, so a caller can loop until false.
  if (!m_frames.take(batch, all)) return false;
  out = RoomMessage();
  out.type = RoomType::FRAMES;
  out.first_frame = batch.first_frame;
  out.payload = std::move(batch.payload);
  return true;
}

bool WatcherUpload::sessionSent() const { return m_session_sent; }
