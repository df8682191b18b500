// The scripted key source: presses and releases queued for given frame numbers
// (the game manager's step count during that frame's input phase), or for the next poll.
#ifndef DF_HEADLESS_KEYS_H
#define DF_HEADLESS_KEYS_H

#include <cstddef>
#include <vector>

#include "df/platform/KeySource.h"

namespace df {

class HeadlessKeys : public KeySource {
 public:
  int open(const Config& config, std::string& error) override;
  // Delivers what is scheduled for the current frame, then what was queued for the next poll.
  void poll(std::vector<KeyInput>& out, bool& close_requested) override;
  void close() override;

  // Frame numbers count from 1, as GameManager::getStepCount does during that frame.
  void schedule(long frame, Keyboard::Key key, EventKeyboardAction action);
  // For the next poll, whatever frame it is.
  void press(Keyboard::Key key);
  void release(Keyboard::Key key);
  // The next poll reports the window closed.
  void requestClose();

 private:
  struct Scheduled {
    long frame;
    KeyInput input;
  };
  // By frame, in the order scheduled within a frame; those before m_first are done with.
  std::vector<Scheduled> m_scheduled;
  size_t m_first = 0;
  std::vector<KeyInput> m_next;
  bool m_close = false;
};

}  // namespace df

#endif
