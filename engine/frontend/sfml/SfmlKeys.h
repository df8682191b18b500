// The window front end's key source: presses and releases from the shared SFML window's events,
// and the window's close button as a close request.
#ifndef DF_SFML_KEYS_H
#define DF_SFML_KEYS_H

#include <memory>

#include "df/platform/KeySource.h"
#include "sfml/SfmlWindow.h"

namespace df {

class SfmlKeys : public KeySource {
 public:
  explicit SfmlKeys(std::shared_ptr<SfmlWindow> window);
  ~SfmlKeys() override;
  int open(const Config& config, std::string& error) override;
  void poll(std::vector<KeyInput>& out, bool& close_requested) override;
  void close() override;

 private:
  std::shared_ptr<SfmlWindow> m_window;
  bool m_open = false;
};

}  // namespace df

#endif
