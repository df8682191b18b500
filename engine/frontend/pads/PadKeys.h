// The front ends' key source with gamepads: the keyboard's presses and releases, and each pad's
// buttons and stick turned into the presses and releases of its player's keys, so a match
// played with pads is recorded, replayed and played online exactly as one played with keys.
#ifndef DF_PAD_KEYS_H
#define DF_PAD_KEYS_H

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "df/Keyboard.h"
#include "df/PadRoster.h"
#include "df/platform/KeySource.h"
#include "df/platform/PadSource.h"

namespace df {

// How far the stick must lean to run, and to jump or stomp (-1 to 1, either way).
const float PAD_RUN_ZONE = 0.35f;
const float PAD_UPDOWN_ZONE = 0.7f;

class PadKeys : public KeySource {
 public:
  PadKeys(std::unique_ptr<KeySource> keys, std::unique_ptr<PadSource> pads);
  int open(const Config& config, std::string& error) override;
  void poll(std::vector<KeyInput>& out, bool& close_requested) override;
  void close() override;

 private:
  struct Seated {
    int id = 0;
    std::string name;
    int player = 0;
    std::array<bool, Pad::BUTTON_COUNT> was_down{};
    // The key each held button pressed, fixed when it went down: a button held while the
    // screen changes keeps its key until it is let go (south starting a match is no jump).
    std::array<Keyboard::Key, Pad::BUTTON_COUNT> meaning{};
    std::vector<Keyboard::Key> held;  // the keys this pad holds down now
  };

  void dropLost(const std::vector<PadState>& states, const PadContext& context, std::vector<KeyInput>& out);
  void seatNew(const std::vector<PadState>& states, const PadContext& context);
  int freeSeat(int preferred) const;
  Keyboard::Key meaningOf(Pad::Button button, const PadState& state, const PadContext& context, int player) const;
  std::vector<Keyboard::Key> wanted(Seated& pad, const PadState& state, const PadContext& context) const;
  void hold(Seated& pad, const std::vector<Keyboard::Key>& keys, std::vector<KeyInput>& out);
  void say(const std::string& line) const;
  void publish() const;

  std::unique_ptr<KeySource> m_keys;
  std::unique_ptr<PadSource> m_pads;
  std::vector<Seated> m_seated;  // in the order they connected
  std::array<bool, Keyboard::KEY_COUNT> m_typed{};    // down on the keyboard
  std::array<int, Keyboard::KEY_COUNT> m_pad_holds{};  // how many pads hold each key down
};

}  // namespace df

#endif
