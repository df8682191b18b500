// Polls the terminal session for decoded input and turns it into presses and releases:
// kitty reports as they come, everything else through the held-key emulation.
#include "terminal/TerminalKeys.h"

#include <utility>

namespace df {

TerminalKeys::TerminalKeys(std::shared_ptr<TerminalSession> session)
    : m_session(std::move(session)) {}

TerminalKeys::~TerminalKeys() { close(); }

int TerminalKeys::open(const Config&, std::string& error) {
  if (m_open) return 0;
  if (m_session->open(error) != 0) return -1;
  m_resumes = m_session->resumeCount();
  m_open = true;
  return 0;
}

void TerminalKeys::close() {
  if (!m_open) return;
  m_open = false;
  m_down.clear();
  m_session->close();
}

void TerminalKeys::releaseAll(std::vector<KeyInput>& out) {
  for (Keyboard::Key key : m_down) out.push_back(KeyInput{key, KEY_RELEASED});
  m_down.clear();
  m_emulator.releaseAll(out);
}

void TerminalKeys::handleKey(const DecodedInput& in, std::vector<KeyInput>& out) {
  if (m_session->kittyKeyboard() && in.reports_release) {
    if (in.type == KeyEventType::RELEASE) {
      if (m_down.erase(in.key) != 0) out.push_back(KeyInput{in.key, KEY_RELEASED});
      return;
    }
    // A repeat of a key that is down is dropped: the engine makes the held-down events itself.
    // One of a key that is not down is a press whose first event went elsewhere: kitty sends
    // a release when focus leaves it with the key held, and reports the key pressed again
    // after focus returns as a repeat.
    if (m_down.insert(in.key).second) {
      out.push_back(KeyInput{in.key, KEY_PRESSED});
      if (in.key == Keyboard::F3) m_session->noteQuitKeyDelivered();
    }
    return;
  }
  if (in.type == KeyEventType::RELEASE) return;
  bool was_held = m_emulator.isHeld(in.key);
  m_emulator.arrived(in.key, in.arrived_ms, out);
  if (in.key == Keyboard::F3 && !was_held) m_session->noteQuitKeyDelivered();
}

void TerminalKeys::poll(std::vector<KeyInput>& out, bool& close_requested) {
  if (!m_open) return;
  m_session->pumpInput(0);
  m_session->settleInput();
  if (m_session->resumeCount() != m_resumes) {
    // Keys let go while the game was stopped never reached it.
    m_resumes = m_session->resumeCount();
    releaseAll(out);
  }
  std::vector<DecodedInput> inputs;
  m_session->takeInputs(inputs);
  for (const DecodedInput& in : inputs) {
    switch (in.kind) {
      case DecodedInput::KEY: handleKey(in, out); break;
      case DecodedInput::CLOSE_REQUEST:
        close_requested = true;
        m_session->noteQuitKeyDelivered();
        break;
      case DecodedInput::SUSPEND_REQUEST:
        releaseAll(out);
        m_session->suspend();
        m_resumes = m_session->resumeCount();
        break;
      default: break;  // late replies to the start-up queries
    }
  }
  m_emulator.expire(TerminalSession::nowMs(), out);
  if (m_session->inputEnded() || m_session->quitRequested()) close_requested = true;
}

}  // namespace df
