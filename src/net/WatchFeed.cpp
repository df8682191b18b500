// The watcher's reading of the server's messages, and the words of every way watching ends.
#include "net/WatchFeed.h"

#include <utility>

#include "net/OnlineRunner.h"
#include "net/PeerLink.h"
#include "net/PlayerInput.h"

// Turns the server's messages into a session text and an unbroken list of frames, and settles on
// one ending. The order is fixed: WATCHING, then one SESSION, then FRAMES, then PEER_LEFT or
// GOODBYE; a session or frames out of turn go through fault() to end(). The frames stay readable
// after the end, so a viewer can still play what was received.
WatchFeed::WatchFeed(std::string code) : m_code(std::move(code)) {}

// The first ending wins. After a finished match the server's connection closes too, and
// onServerGone() then changes neither the status nor the words.
void WatchFeed::end(int status, const std::string& text) {
  if (m_state == State::ENDED) return;
  m_state = State::ENDED;
  m_end_status = status;
  m_end_text = text;
}

void WatchFeed::fault(const std::string& what) {
  end(ONLINE_PEER_GONE, "the server sent " + what + "; watching stopped");
}

void WatchFeed::onMessage(const RoomMessage& m) {
  if (m_state == State::ENDED) return;
  switch (m.type) {
    case RoomType::REFUSED:
      end(ONLINE_NO_CONNECTION, "cannot watch room " + m_code + ": " + roomRefusalText(m.refusal));
      break;
    case RoomType::WATCHING:
      // A repeated WATCHING only refreshes the count of watchers.
      if (m_state == State::ASKING) m_state = State::WATCHING;
      m_watchers = m.watchers;
      break;
    case RoomType::SESSION:
      if (m_state != State::WATCHING) return fault("a session before it let this watcher in");
      if (m_has_session) return fault("a second session");
      m_has_session = true;
      m_session.assign(m.payload.begin(), m.payload.end());
      break;
    case RoomType::FRAMES: {
      if (!m_has_session) return fault("frames before the session");
      // With 120 frames held the batch must start at 121: a repeat from 120 and a gap to 122 both
      // end the watching. This keeps a frame's number equal to its place in the list plus one.
      if (static_cast<long>(m.first_frame) != frames() + 1) {
        return fault("frame " + std::to_string(m.first_frame) + " after frame " + std::to_string(frames()));
      }
      std::vector<FramePair> batch;
      if (!decodeFramePairs(m.payload.data(), m.payload.size(), batch) || batch.empty()) {
        return fault("frames that are not the players' keys");
      }
      // Checked before anything is appended, so a batch that would pass the limit is refused whole
      // and the list never exceeds MAX_FRAMES.
      if (frames() + static_cast<long>(batch.size()) > MAX_FRAMES) return fault("more frames than a match holds");
      m_frames.insert(m_frames.end(), batch.begin(), batch.end());
      break;
    }
    case RoomType::PEER_LEFT:
      // Without a session there was no match to be over, so matchOver() stays false and the status
      // is that of a failed connection.
      if (!m_has_session) {
        end(ONLINE_NO_CONNECTION, "room " + m_code + " closed before its match began");
        break;
      }
      // The host's goodbye, after every frame the server held.
      m_match_over = true;
      switch (m.close_code) {
        case CLOSE_DONE:
        case CLOSE_LEFT:
          end(ONLINE_DONE, "the match is over (room " + m_code + ", " + std::to_string(frames()) + " frames)");
          break;
        case CLOSE_DESYNC:
          end(ONLINE_DESYNC, "the players' games disagreed (desync); the match ended at frame " +
                                 std::to_string(frames()));
          break;
        // CLOSE_LOST and any code not named above count as a lost connection.
        default:
          end(ONLINE_PEER_GONE, "the players' connection was lost at frame " + std::to_string(frames()));
          break;
      }
      break;
    case RoomType::GOODBYE:
      end(ONLINE_PEER_GONE, "the server closed while watching, at frame " + std::to_string(frames()));
      break;
    default:
      break;  // messages for players only
  }
}

void WatchFeed::onServerGone(bool reached, const std::string& server) {
  if (reached) {
    end(ONLINE_PEER_GONE, "the connection to the server was lost at frame " + std::to_string(frames()));
  } else {
    end(ONLINE_NO_CONNECTION, "cannot reach the server " + server + " (is it running, is its UDP port reachable?)");
  }
}

// The keys come from comparing a frame with the one before it, so any frame can be asked for in
// any order. Frame 1 is compared with a default FramePair; a number out of range leaves `out`
// empty.
void WatchFeed::keysOf(long n, std::vector<df::KeyInput>& out) const {
  out.clear();
  if (n < 1 || n > frames()) return;
  const FramePair none;
  const FramePair& before = n > 1 ? frame(n - 1) : none;
  const FramePair& now = frame(n);
  matchKeys(before.one, now.one, before.two, now.two, out);
}

WatchFeed::State WatchFeed::state() const { return m_state; }
const std::string& WatchFeed::code() const { return m_code; }
bool WatchFeed::hasSession() const { return m_has_session; }
const std::string& WatchFeed::session() const { return m_session; }
long WatchFeed::frames() const { return static_cast<long>(m_frames.size()); }
// Does not check `n`, so the caller must keep it within 1 to frames(). The reference may go stale
// when the next batch makes the list grow.
const FramePair& WatchFeed::frame(long n) const { return m_frames[static_cast<std::size_t>(n - 1)]; }
int WatchFeed::watchers() const { return m_watchers; }
int WatchFeed::endStatus() const { return m_end_status; }
const std::string& WatchFeed::endText() const { return m_end_text; }
bool WatchFeed::matchOver() const { return m_match_over; }
