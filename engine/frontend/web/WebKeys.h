// Keys from the page: its keydown and keyup handlers call pounce_web_key with the engine's
// key name, and the input manager polls what arrived once a frame.
#ifndef DF_WEB_KEYS_H
#define DF_WEB_KEYS_H

#include <vector>

#include "df/platform/KeySource.h"

namespace df {

class WebKeys : public KeySource {
 public:
  int open(const Config& config, std::string& error) override;
  void poll(std::vector<KeyInput>& out, bool& close_requested) override;
  void close() override;

  // A key event from the page; unknown names are ignored.
  void arrive(const char* key_name, bool pressed);

 private:
  std::vector<KeyInput> m_arrived;
};

}  // namespace df

#endif
