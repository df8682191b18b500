// The null screen: shows nothing, keeps the last frame presented so tests and tools can read it.
// Counts the frames presented.
#ifndef DF_HEADLESS_SCREEN_H
#define DF_HEADLESS_SCREEN_H

#include "df/CellGrid.h"
#include "df/platform/Screen.h"

namespace df {

class HeadlessScreen : public Screen {
 public:
  int open(const Config& config, std::string& error) override;
  void present(const CellGrid& frame) override;
  void close() override;

  const CellGrid& lastFrame() const;
  long framesPresented() const;

 private:
  CellGrid m_last;
  long m_presented = 0;
};

}  // namespace df

#endif
