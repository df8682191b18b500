// The window front end's screen: presents frames in the shared SFML window.
// Opening it opens the window (or joins the key source that already did).
#ifndef DF_SFML_SCREEN_H
#define DF_SFML_SCREEN_H

#include <memory>

#include "df/platform/Screen.h"
#include "sfml/SfmlWindow.h"

namespace df {

class SfmlScreen : public Screen {
 public:
  explicit SfmlScreen(std::shared_ptr<SfmlWindow> window);
  ~SfmlScreen() override;
  int open(const Config& config, std::string& error) override;
  void present(const CellGrid& frame) override;
  void close() override;

 private:
  std::shared_ptr<SfmlWindow> m_window;
  bool m_open = false;
};

}  // namespace df

#endif
