// Decodes terminal input: kitty "CSI code;mods:event u" and its F-key / arrow forms, the
// legacy SS3 and CSI forms, plain bytes and the replies to the start-up queries.
#include "terminal/KeyDecoder.h"

namespace df {

namespace {

using Keyboard::Key;

const char ESC = '\x1b';

// The key of a printable character, on a US layout (shifted symbols give their key).
Key charKey(int c) {
  if (c >= 'a' && c <= 'z') return static_cast<Key>(Keyboard::A + (c - 'a'));
  if (c >= 'A' && c <= 'Z') return static_cast<Key>(Keyboard::A + (c - 'A'));
  if (c >= '0' && c <= '9') return static_cast<Key>(Keyboard::NUM0 + (c - '0'));
  switch (c) {
    case ' ': return Keyboard::SPACE;
    case '!': return Keyboard::NUM1;
    case '@': return Keyboard::NUM2;
    case '#': return Keyboard::NUM3;
    case '$': return Keyboard::NUM4;
    case '%': return Keyboard::NUM5;
    case '^': return Keyboard::NUM6;
    case '&': return Keyboard::NUM7;
    case '*': return Keyboard::NUM8;
    case '(': return Keyboard::NUM9;
    case ')': return Keyboard::NUM0;
    case ';':
    case ':': return Keyboard::SEMICOLON;
    case ',':
    case '<': return Keyboard::COMMA;
    case '.':
    case '>': return Keyboard::PERIOD;
    case '/':
    case '?': return Keyboard::SLASH;
    case '-':
    case '_': return Keyboard::MINUS;
    case '=':
    case '+': return Keyboard::EQUAL;
    case '\'':
    case '"': return Keyboard::QUOTE;
    case '`':
    case '~': return Keyboard::TILDE;
    case '[':
    case '{': return Keyboard::LEFTBRACKET;
    case ']':
    case '}': return Keyboard::RIGHTBRACKET;
    case '\\':
    case '|': return Keyboard::BACKSLASH;
    default: return Keyboard::UNDEFINED_KEY;
  }
}

// A kitty key code (Unicode for text keys, the private-use range for the others).
Key kittyCodeKey(long code) {
  switch (code) {
    case 27: return Keyboard::ESCAPE;
    case 13: return Keyboard::RETURN;
    case 9: return Keyboard::TAB;
    case 127:
    case 8: return Keyboard::BACKSPACE;
    case 57362: return Keyboard::PAUSE;
    case 57414: return Keyboard::RETURN;  // keypad Enter
    case 57417: return Keyboard::LEFTARROW;
    case 57418: return Keyboard::RIGHTARROW;
    case 57419: return Keyboard::UPARROW;
    case 57420: return Keyboard::DOWNARROW;
    case 57421: return Keyboard::PAGEUP;
    case 57422: return Keyboard::PAGEDOWN;
    case 57423: return Keyboard::HOME;
    case 57424: return Keyboard::END;
    case 57425: return Keyboard::INSERT;
    case 57426: return Keyboard::DELETE;
    case 57441: return Keyboard::LEFTSHIFT;
    case 57442: return Keyboard::LEFTCONTROL;
    case 57443: return Keyboard::LEFTALT;
    case 57447: return Keyboard::RIGHTSHIFT;
    case 57448: return Keyboard::RIGHTCONTROL;
    case 57449: return Keyboard::RIGHTALT;
    default: break;
  }
  if (code >= 57399 && code <= 57408) return static_cast<Key>(Keyboard::NUM0 + (code - 57399));
  if (code >= 32 && code < 127) return charKey(static_cast<int>(code));
  return Keyboard::UNDEFINED_KEY;
}

// The number in "CSI number ~".
Key tildeKey(long number) {
  switch (number) {
    case 1:
    case 7: return Keyboard::HOME;
    case 2: return Keyboard::INSERT;
    case 3: return Keyboard::DELETE;
    case 4:
    case 8: return Keyboard::END;
    case 5: return Keyboard::PAGEUP;
    case 6: return Keyboard::PAGEDOWN;
    case 11: return Keyboard::F1;
    case 12: return Keyboard::F2;
    case 13: return Keyboard::F3;
    case 14: return Keyboard::F4;
    case 15: return Keyboard::F5;
    case 17: return Keyboard::F6;
    case 18: return Keyboard::F7;
    case 19: return Keyboard::F8;
    case 20: return Keyboard::F9;
    case 21: return Keyboard::F10;
    case 23: return Keyboard::F11;
    case 24: return Keyboard::F12;
    default: return Keyboard::UNDEFINED_KEY;
  }
}

// The final letter of "CSI 1;mods X" and "ESC O X".
Key letterKey(char final) {
  switch (final) {
    case 'A': return Keyboard::UPARROW;
    case 'B': return Keyboard::DOWNARROW;
    case 'C': return Keyboard::RIGHTARROW;
    case 'D': return Keyboard::LEFTARROW;
    case 'H': return Keyboard::HOME;
    case 'F': return Keyboard::END;
    case 'P': return Keyboard::F1;
    case 'Q': return Keyboard::F2;
    case 'R': return Keyboard::F3;
    case 'S': return Keyboard::F4;
    default: return Keyboard::UNDEFINED_KEY;
  }
}

DecodedInput keyInput(Key key, KeyEventType type, bool reports_release) {
  DecodedInput in;
  in.kind = DecodedInput::KEY;
  in.key = key;
  in.type = type;
  in.reports_release = reports_release;
  return in;
}

DecodedInput controlInput(DecodedInput::Kind kind) {
  DecodedInput in;
  in.kind = kind;
  return in;
}

// The parameters of a control sequence: fields split by ';', sub-fields by ':'.
// A missing number is -1; numbers are capped so that no input can overflow them.
struct Params {
  std::vector<std::vector<long>> fields;
  long get(std::size_t field, std::size_t sub, long fallback) const {
    if (field >= fields.size() || sub >= fields[field].size() || fields[field][sub] < 0) {
      return fallback;
    }
    return fields[field][sub];
  }
};

Params parseParams(const std::string& text) {
  Params p;
  p.fields.emplace_back();
  p.fields.back().push_back(-1);
  for (char c : text) {
    if (c == ';') {
      p.fields.emplace_back();
      p.fields.back().push_back(-1);
    } else if (c == ':') {
      p.fields.back().push_back(-1);
    } else if (c >= '0' && c <= '9') {
      long& n = p.fields.back().back();
      if (n < 0) n = 0;
      if (n < 100000000) n = n * 10 + (c - '0');
    }
  }
  return p;
}

KeyEventType eventType(long code) {
  if (code == 2) return KeyEventType::REPEAT;
  if (code == 3) return KeyEventType::RELEASE;
  return KeyEventType::PRESS;
}

// A key with its modifiers and event type from a sequence that can report releases.
// Ctrl+C and Ctrl+Z become requests instead of keys.
void emitModifiedKey(Key key, long mods, KeyEventType type, std::vector<DecodedInput>& out) {
  if (key == Keyboard::UNDEFINED_KEY) return;
  bool ctrl = mods > 0 && ((mods - 1) & 4) != 0;
  if (ctrl && (key == Keyboard::C || key == Keyboard::Z)) {
    if (type == KeyEventType::PRESS) {
      out.push_back(controlInput(key == Keyboard::C ? DecodedInput::CLOSE_REQUEST
                                                    : DecodedInput::SUSPEND_REQUEST));
    } else if (type == KeyEventType::RELEASE) {
      out.push_back(keyInput(key, type, true));
    }
    return;
  }
  out.push_back(keyInput(key, type, true));
}

void decodeCsi(const std::string& params_text, const std::string& intermediates, char final,
               std::vector<DecodedInput>& out) {
  char marker = params_text.empty() ? '\0' : params_text[0];
  bool is_private = marker == '?' || marker == '<' || marker == '=' || marker == '>';
  Params p = parseParams(is_private ? params_text.substr(1) : params_text);
  if (is_private) {
    if (marker != '?') return;
    if (final == 'u' && intermediates.empty()) {
      DecodedInput in = controlInput(DecodedInput::KEYBOARD_FLAGS_REPLY);
      in.value = static_cast<int>(p.get(0, 0, 0));
      out.push_back(in);
    } else if (final == 'c' && intermediates.empty()) {
      out.push_back(controlInput(DecodedInput::DEVICE_ATTRIBUTES_REPLY));
    } else if (final == 'y' && intermediates == "$") {
      DecodedInput in = controlInput(DecodedInput::MODE_REPLY);
      in.value = static_cast<int>(p.get(0, 0, 0));
      in.state = static_cast<int>(p.get(1, 0, 0));
      out.push_back(in);
    } else if (final == 'R' && intermediates.empty()) {
      // The private form of the report (DECXCPR), asked for because the plain one on row 1
      // reads exactly as F3 with modifiers.
      DecodedInput in = controlInput(DecodedInput::CURSOR_POSITION_REPLY);
      in.value = static_cast<int>(p.get(0, 0, 0));
      in.state = static_cast<int>(p.get(1, 0, 0));
      out.push_back(in);
    }
    return;
  }
  if (!intermediates.empty()) return;

  long mods = p.get(1, 0, 1);
  KeyEventType type = eventType(p.get(1, 1, 1));
  if (final == 'u') {
    emitModifiedKey(kittyCodeKey(p.get(0, 0, 0)), mods, type, out);
  } else if (final == '~') {
    long number = p.get(0, 0, 0);
    if (number == 27) {
      // xterm's modifyOtherKeys form: CSI 27 ; mods ; code ~
      emitModifiedKey(kittyCodeKey(p.get(2, 0, 0)), mods, KeyEventType::PRESS, out);
    } else {
      emitModifiedKey(tildeKey(number), mods, type, out);
    }
  } else {
    // "CSI 1;mods X": any other first number is not a key (e.g. a cursor position report).
    if (p.get(0, 0, 1) != 1) return;
    emitModifiedKey(letterKey(final), mods, type, out);
  }
}

// Legacy bytes below 32 and DEL.
void decodeControlByte(unsigned char c, std::vector<DecodedInput>& out) {
  switch (c) {
    case 3: out.push_back(controlInput(DecodedInput::CLOSE_REQUEST)); return;
    case 26: out.push_back(controlInput(DecodedInput::SUSPEND_REQUEST)); return;
    case 9: out.push_back(keyInput(Keyboard::TAB, KeyEventType::PRESS, false)); return;
    case 10:
    case 13: out.push_back(keyInput(Keyboard::RETURN, KeyEventType::PRESS, false)); return;
    case 8:
    case 127: out.push_back(keyInput(Keyboard::BACKSPACE, KeyEventType::PRESS, false)); return;
    default: break;
  }
  if (c >= 1 && c <= 26) {  // Ctrl+letter
    out.push_back(keyInput(static_cast<Key>(Keyboard::A + (c - 1)), KeyEventType::PRESS, false));
  }
}

bool isParamByte(unsigned char c) { return c >= 0x30 && c <= 0x3f; }
bool isIntermediateByte(unsigned char c) { return c >= 0x20 && c <= 0x2f; }
bool isFinalByte(unsigned char c) { return c >= 0x40 && c <= 0x7e; }
bool isSs3ParamByte(unsigned char c) { return (c >= '0' && c <= '9') || c == ';'; }

// Uses up the byte at pos if it still belongs to a dropped sequence; ends the skip otherwise
// or at the sequence's last byte. Returns the bytes used (0 or 1).
std::size_t skipByte(unsigned char c, KeyDecoder::Skip& skip) {
  if (skip == KeyDecoder::SKIP_CSI_PARAMS && isParamByte(c)) return 1;
  if (skip != KeyDecoder::SKIP_SS3) {
    if (isIntermediateByte(c)) {
      skip = KeyDecoder::SKIP_CSI_INTERMEDIATES;  // no parameter byte may follow one
      return 1;
    }
    skip = KeyDecoder::SKIP_NONE;
    return isFinalByte(c) ? 1 : 0;  // a broken sequence's odd byte is decoded as itself
  }
  if (!isSs3ParamByte(c)) skip = KeyDecoder::SKIP_NONE;
  return 1;  // an SS3 sequence ends with whatever byte follows its parameters
}

// Decodes the input starting at pos; returns the bytes used, or 0 when it needs more bytes.
// A sequence that grows past MAX_SEQUENCE before its end is dropped whole, its end included:
// when the bytes seen so far already are too long, they are used up and `skip` says what rest
// of the sequence the next bytes still belong to.
std::size_t decodeAt(const std::string& buf, std::size_t pos, std::vector<DecodedInput>& out,
                     KeyDecoder::Skip& skip) {
  const std::size_t n = buf.size();
  unsigned char c = static_cast<unsigned char>(buf[pos]);
  if (c != ESC) {
    if (c < 32 || c == 127) {
      decodeControlByte(c, out);
    } else if (c < 127) {
      Key key = charKey(c);
      if (key != Keyboard::UNDEFINED_KEY) out.push_back(keyInput(key, KeyEventType::PRESS, false));
    }
    // Bytes of 128 and above (UTF-8 text) name no key of ours: skipped.
    return 1;
  }
  if (pos + 1 >= n) return 0;
  unsigned char next = static_cast<unsigned char>(buf[pos + 1]);
  if (next == 'O') {
    // ESC O X, or ESC O mods X as some older terminals send with modifiers.
    std::size_t end = pos + 2;
    while (end < n && isSs3ParamByte(static_cast<unsigned char>(buf[end]))) ++end;
    if (end - pos > KeyDecoder::MAX_SEQUENCE) {
      if (end < n) return end + 1 - pos;
      skip = KeyDecoder::SKIP_SS3;
      return n - pos;
    }
    if (end >= n) return 0;
    Key key = letterKey(buf[end]);
    if (key != Keyboard::UNDEFINED_KEY) out.push_back(keyInput(key, KeyEventType::PRESS, false));
    return end + 1 - pos;
  }
  if (next != '[') {
    if (next >= 32 && next < 127) {  // Alt+character
      Key key = charKey(next);
      if (key != Keyboard::UNDEFINED_KEY) out.push_back(keyInput(key, KeyEventType::PRESS, false));
      return 2;
    }
    out.push_back(keyInput(Keyboard::ESCAPE, KeyEventType::PRESS, false));
    return 1;
  }

  std::size_t i = pos + 2;
  std::size_t params_start = i;
  while (i < n && isParamByte(buf[i])) ++i;
  std::size_t inter_start = i;
  while (i < n && isIntermediateByte(buf[i])) ++i;
  bool too_long = i - pos > KeyDecoder::MAX_SEQUENCE;
  if (i >= n) {
    // Still waiting for the final byte, unless it has grown too long to be real.
    if (!too_long) return 0;
    skip = i > inter_start ? KeyDecoder::SKIP_CSI_INTERMEDIATES : KeyDecoder::SKIP_CSI_PARAMS;
    return n - pos;
  }
  unsigned char final = static_cast<unsigned char>(buf[i]);
  if (!isFinalByte(final)) return i - pos;  // broken sequence: dropped, that byte decoded next
  if (too_long) return i + 1 - pos;

  if (final == '[' && i == params_start) {  // Linux console F1-F5: ESC [ [ A..E
    if (i + 1 >= n) return 0;
    char which = buf[i + 1];
    if (which >= 'A' && which <= 'E') {
      out.push_back(
          keyInput(static_cast<Key>(Keyboard::F1 + (which - 'A')), KeyEventType::PRESS, false));
    }
    return i + 2 - pos;
  }
  decodeCsi(buf.substr(params_start, inter_start - params_start),
            buf.substr(inter_start, i - inter_start), static_cast<char>(final), out);
  return i + 1 - pos;
}

}  // namespace

void KeyDecoder::feed(const char* data, std::size_t size, std::vector<DecodedInput>& out) {
  m_pending.append(data, size);
  std::size_t pos = 0;
  while (pos < m_pending.size()) {
    if (m_skip != SKIP_NONE) {
      pos += skipByte(static_cast<unsigned char>(m_pending[pos]), m_skip);
      continue;
    }
    std::size_t used = decodeAt(m_pending, pos, out, m_skip);
    if (used == 0) break;
    pos += used;
  }
  m_pending.erase(0, pos);
}

void KeyDecoder::feed(const std::string& bytes, std::vector<DecodedInput>& out) {
  feed(bytes.data(), bytes.size(), out);
}

void KeyDecoder::flush(std::vector<DecodedInput>& out) {
  if (m_pending == std::string(1, ESC)) {
    out.push_back(keyInput(Keyboard::ESCAPE, KeyEventType::PRESS, false));
  }
  m_pending.clear();
  m_skip = SKIP_NONE;
}

bool KeyDecoder::hasPending() const { return !m_pending.empty() || m_skip != SKIP_NONE; }

std::size_t KeyDecoder::pendingBytes() const { return m_pending.size(); }

}  // namespace df
