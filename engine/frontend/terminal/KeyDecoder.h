// Turns the bytes a terminal sends into key events: kitty keyboard protocol sequences
// (press, repeat, release) and the legacy forms. Pure: no I/O, no clock.
#ifndef DF_TERMINAL_KEY_DECODER_H
#define DF_TERMINAL_KEY_DECODER_H

#include <cstddef>
#include <string>
#include <vector>

#include "df/Keyboard.h"

namespace df {

enum class KeyEventType { PRESS, REPEAT, RELEASE };

struct DecodedInput {
  enum Kind {
    KEY,                   // key and type are set
    CLOSE_REQUEST,         // Ctrl+C
    SUSPEND_REQUEST,       // Ctrl+Z
    KEYBOARD_FLAGS_REPLY,  // CSI ? flags u: the terminal speaks the kitty protocol; value = flags
    DEVICE_ATTRIBUTES_REPLY,  // CSI ? ... c: the answer to the primary device attributes query
    MODE_REPLY,               // CSI ? mode ; state $ y: mode in value, state in state
    CURSOR_POSITION_REPLY,    // CSI ? row ; column R: row in value, column in state (1-based)
  };
  Kind kind = KEY;
  Keyboard::Key key = Keyboard::UNDEFINED_KEY;
  KeyEventType type = KeyEventType::PRESS;
  // True when the form it came in can report a release (a kitty sequence: CSI ... u, or an
  // F-key / arrow sequence carrying an event type); false for plain bytes and legacy forms.
  bool reports_release = false;
  int value = 0;
  int state = 0;
  long arrived_ms = 0;  // set by the reader, not by the decoder
};

class KeyDecoder {
 public:
  // Decodes every complete sequence; an incomplete tail waits for the next call.
  void feed(const char* data, std::size_t size, std::vector<DecodedInput>& out);
  void feed(const std::string& bytes, std::vector<DecodedInput>& out);
  // Settles what is still waiting once no more bytes came: a lone ESC is the Escape key,
  // a cut-off sequence is dropped.
  void flush(std::vector<DecodedInput>& out);
  // Part of a sequence waits for its end (kept bytes, or the rest of a dropped sequence).
  bool hasPending() const;
  std::size_t pendingBytes() const;

  // Longest control sequence kept while waiting for its end; a longer one is dropped whole,
  // up to and including its final byte, however the reads split it.
  static const std::size_t MAX_SEQUENCE = 64;

  // What the bytes still to come belong to after an over-long sequence was dropped.
  enum Skip { SKIP_NONE, SKIP_CSI_PARAMS, SKIP_CSI_INTERMEDIATES, SKIP_SS3 };

 private:
  std::string m_pending;
  Skip m_skip = SKIP_NONE;
};

}  // namespace df

#endif
