// The browser's gamepads: once a frame the page reads navigator.getGamepads() (standard
// mapping) and hands each pad's buttons and left stick to pounce_web_pad.
#ifndef DF_WEB_PADS_H
#define DF_WEB_PADS_H

#include "df/platform/PadSource.h"

namespace df {

class WebPads : public PadSource {
 public:
  WebPads();
  ~WebPads() override;
  void poll(std::vector<PadState>& pads) override;

  // One pad from the page: bit i of `buttons` is standard button i.
  void arrive(int id, const char* name, unsigned buttons, float x, float y);

 private:
  std::vector<PadState> m_arrived;
};

}  // namespace df

#endif
