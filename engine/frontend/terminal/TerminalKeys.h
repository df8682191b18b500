// The terminal as the engine's key source: kitty press and release reports taken as they come,
// and held-key emulation for what cannot report a release. Ctrl+C is a close request.
#ifndef DF_TERMINAL_KEYS_H
#define DF_TERMINAL_KEYS_H

#include <memory>
#include <set>

#include "df/platform/KeySource.h"
#include "terminal/HeldKeyEmulator.h"
#include "terminal/TerminalSession.h"

namespace df {

class TerminalKeys : public KeySource {
 public:
  explicit TerminalKeys(std::shared_ptr<TerminalSession> session);
  ~TerminalKeys() override;

  int open(const Config& config, std::string& error) override;
  void poll(std::vector<KeyInput>& out, bool& close_requested) override;
  void close() override;

 private:
  void handleKey(const DecodedInput& in, std::vector<KeyInput>& out);
  void releaseAll(std::vector<KeyInput>& out);

  std::shared_ptr<TerminalSession> m_session;
  HeldKeyEmulator m_emulator;
  std::set<Keyboard::Key> m_down;  // keys the terminal reported pressed and not yet released
  long m_resumes = 0;
  bool m_open = false;
};

}  // namespace df

#endif
