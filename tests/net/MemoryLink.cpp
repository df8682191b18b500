// The in-memory link: nothing is lost or late unless the test makes it so.
#include "MemoryLink.h"

#include <algorithm>

namespace nettest {

// The count goes up before the callback runs, so on_service already sees the current call counted.
// The timeout is ignored and no time passes here.
void MemoryLink::service(int) {
  ++services;
  if (on_service) on_service();
}

void MemoryLink::sendInputs(const NetInputs& inputs) {
  // Outside CONNECTED the packet vanishes without a sign.
  if (link_state == LinkState::CONNECTED) sent.push_back(inputs);
}

bool MemoryLink::takeInputs(NetInputs& out) {
  if (inbox.empty()) return false;
  out = inbox.front();
  inbox.pop_front();
  return true;
}

void MemoryLink::close(CloseCode code, int) {
  // Recorded before the closed check: after closedByPeer(CLOSE_LEFT, ...), a close(CLOSE_DONE)
  // still adds to goodbyes, but closeCode() stays CLOSE_LEFT.
  goodbyes.push_back(code);
  if (link_state == LinkState::CLOSED) return;
  link_state = LinkState::CLOSED;
  m_close_code = code;
}

LinkState MemoryLink::state() const { return link_state; }
std::uint32_t MemoryLink::seed() const { return match_seed; }
std::uint32_t MemoryLink::roundTripMs() const { return 0; }
std::uint32_t MemoryLink::closeCode() const { return m_close_code; }
const std::string& MemoryLink::closeText() const { return m_close_text; }
long MemoryLink::dropped() const { return 0; }

void MemoryLink::closedByPeer(CloseCode code, const std::string& text) {
  link_state = LinkState::CLOSED;
  m_close_code = code;
  m_close_text = text;
}

long MemoryLink::lastFrameSent() const {
  long last = 0;
  for (const NetInputs& in : sent) {
    // Two inputs from frame 3 end at frame 4. The casts keep the sum signed, so an empty packet at
    // frame 0 gives -1 and max holds 0.
    last = std::max(last, static_cast<long>(in.first_frame) + static_cast<long>(in.inputs.size()) - 1);
  }
  return last;
}

std::string MemoryLink::pathText() const { return path; }

void MemoryLink::sessionStarted(const std::string& description) { sessions.push_back(description); }
void MemoryLink::confirmedFrame(long frame, const FramePair& keys) { frames.emplace_back(frame, keys); }
int MemoryLink::watchers() const { return watching; }

}  // namespace nettest
