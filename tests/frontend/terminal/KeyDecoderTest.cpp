// The key decoder on a table of kitty and legacy sequences, split reads, cut-off and unknown
// sequences, and random garbage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "terminal/KeyDecoder.h"

namespace {

using df::DecodedInput;
using df::KeyDecoder;
using df::KeyEventType;

// "A+" / "A~" / "A-": press, repeat, release from a form that reports releases;
// "A": a press from a legacy form; requests and replies by name.
std::string describe(const std::vector<DecodedInput>& inputs) {
  std::string text;
  for (const DecodedInput& in : inputs) {
    // The space goes in before the kind is looked at, so a new kind must append some text of its
    // own; otherwise a stray space or nothing at all would stand for it.
    if (!text.empty()) text += " ";
    switch (in.kind) {
      case DecodedInput::KEY:
        text += df::Keyboard::keyName(in.key);
        if (in.reports_release) {
          text += in.type == KeyEventType::PRESS    ? "+"
                  : in.type == KeyEventType::REPEAT ? "~"
                                                    : "-";
        } else if (in.type != KeyEventType::PRESS) {
          // No expected string in the table holds this text, so a repeat or release from a form
          // marked as having no releases fails its case instead of passing for a plain press.
          text += "(legacy form with an event type)";
        }
        break;
      case DecodedInput::CLOSE_REQUEST: text += "CLOSE"; break;
      case DecodedInput::SUSPEND_REQUEST: text += "SUSPEND"; break;
      case DecodedInput::KEYBOARD_FLAGS_REPLY:
        text += "FLAGS(" + std::to_string(in.value) + ")";
        break;
      case DecodedInput::DEVICE_ATTRIBUTES_REPLY: text += "DA"; break;
      // value is the mode number and state its setting: "\x1b[?2026;2$y" reads MODE(2026,2).
      case DecodedInput::MODE_REPLY:
        text += "MODE(" + std::to_string(in.value) + "," + std::to_string(in.state) + ")";
        break;
      // value is the row and state the column; a page number after them is left out, so
      // "\x1b[?12;40;1R" reads CURSOR(12,40).
      case DecodedInput::CURSOR_POSITION_REPLY:
        text += "CURSOR(" + std::to_string(in.value) + "," + std::to_string(in.state) + ")";
        break;
    }
  }
  return text;
}

// Uses a fresh decoder, one feed and no flush, so a sequence still unfinished at the end adds
// nothing to the text. The split tests take this result as their yardstick.
std::string decodeWhole(const std::string& bytes) {
  KeyDecoder decoder;
  std::vector<DecodedInput> out;
  decoder.feed(bytes, out);
  return describe(out);
}

struct Case {
  // Also becomes the test's name, with punctuation turned into underscores, so two names must
  // differ in more than their punctuation.
  const char* name;
  std::string bytes;
  const char* expected;
};

// In the CSI forms the modifier field is one plus a bit mask: 2 is Shift, 3 is Alt, 5 is Ctrl (1 +
// 4) and 6 is Ctrl+Shift (1 + 1 + 4). That is why "\x1b[99;5u" and "\x1b[99;6u" close, while
// "\x1b[99;3u" is plain C. Each entry must end on a complete sequence, because the split test
// wants nothing pending afterwards. A hex escape swallows every hex digit after it, so a digit or
// a letter from a to f right behind "\x1b" needs a separate string literal.
const Case CASES[] = {
    // kitty: CSI code ; mods : event u
    {"kitty letter press", "\x1b[97u", "A+"},
    {"kitty letter press with event", "\x1b[97;1:1u", "A+"},
    {"kitty letter repeat", "\x1b[97;1:2u", "A~"},
    {"kitty letter release", "\x1b[97;1:3u", "A-"},
    {"kitty shifted letter", "\x1b[100;2u", "D+"},
    {"kitty alternate key field", "\x1b[97:65;2u", "A+"},
    {"kitty text field", "\x1b[119;1:1;119u", "W+"},
    {"kitty digit", "\x1b[55u", "NUM7+"},
    {"kitty semicolon", "\x1b[59u", "SEMICOLON+"},
    {"kitty semicolon release", "\x1b[59;1:3u", "SEMICOLON-"},
    {"kitty escape", "\x1b[27u", "ESCAPE+"},
    {"kitty enter", "\x1b[13u", "RETURN+"},
    {"kitty space", "\x1b[32u", "SPACE+"},
    {"left shift press", "\x1b[57441;2u", "LEFTSHIFT+"},
    {"left shift release", "\x1b[57441;1:3u", "LEFTSHIFT-"},
    {"right shift press", "\x1b[57447;2u", "RIGHTSHIFT+"},
    {"left control release", "\x1b[57442;5:3u", "LEFTCONTROL-"},
    {"F1 letter form press", "\x1b[P", "F1+"},
    {"F1 letter form release", "\x1b[1;1:3P", "F1-"},
    {"F1 tilde form press", "\x1b[11~", "F1+"},
    {"F1 tilde form release", "\x1b[11;1:3~", "F1-"},
    {"F3 tilde form press", "\x1b[13~", "F3+"},
    {"F3 tilde form release", "\x1b[13;1:3~", "F3-"},
    {"F3 letter form release", "\x1b[1;1:3R", "F3-"},
    {"F5 press", "\x1b[15~", "F5+"},
    {"F12 release", "\x1b[24;1:3~", "F12-"},
    {"left arrow release", "\x1b[1;1:3D", "LEFTARROW-"},
    {"up arrow press", "\x1b[A", "UPARROW+"},
    {"shift+up repeat", "\x1b[1;2:2A", "UPARROW~"},
    {"delete", "\x1b[3~", "DELETE+"},
    {"page down release", "\x1b[6;1:3~", "PAGEDOWN-"},
    {"keypad 5", "\x1b[57404u", "NUM5+"},
    {"ctrl+c press closes", "\x1b[99;5u", "CLOSE"},
    {"ctrl+c repeat ignored", "\x1b[99;5:2u", ""},
    {"ctrl+c release is C's", "\x1b[99;5:3u", "C-"},
    {"ctrl+shift+c closes", "\x1b[99;6u", "CLOSE"},
    {"ctrl+z press suspends", "\x1b[122;5u", "SUSPEND"},
    {"c without ctrl is a key", "\x1b[99;3u", "C+"},
    {"xterm modifyOtherKeys ctrl+c", "\x1b[27;5;99~", "CLOSE"},
    // replies to the start-up queries
    {"keyboard flags reply", "\x1b[?0u", "FLAGS(0)"},
    {"keyboard flags reply 11", "\x1b[?11u", "FLAGS(11)"},
    {"device attributes reply", "\x1b[?62;22c", "DA"},
    {"sync mode reply", "\x1b[?2026;2$y", "MODE(2026,2)"},
    {"private cursor position reply", "\x1b[?1;4R", "CURSOR(1,4)"},
    {"cursor position reply with a page", "\x1b[?12;40;1R", "CURSOR(12,40)"},
    {"plain cursor position report off row 1 is no key", "\x1b[2;4R", ""},
    {"all replies in a row", "\x1b[?0u\x1b[?2026;0$y\x1b[?64;1;22c", "FLAGS(0) MODE(2026,0) DA"},
    // unknown sequences are ignored
    {"unknown kitty code", "\x1b[99999u", ""},
    {"unknown tilde number", "\x1b[200~", ""},
    {"secondary device attributes", "\x1b[>1;4000;29c", ""},
    {"cursor position report is not F3", "\x1b[24;80R", ""},
    {"intermediate byte", "\x1b[2 q", ""},
    {"unknown then key", "\x1b[5;5Zq", "Q"},
    // legacy
    {"plain letters", "wasd", "W A S D"},
    {"upper case letter", "J", "J"},
    {"semicolon and colon", ";:", "SEMICOLON SEMICOLON"},
    {"digits and shifted digits", "5%", "NUM5 NUM5"},
    {"space return tab backspace", " \r\t\x7f", "SPACE RETURN TAB BACKSPACE"},
    {"ctrl+c byte closes", "\x03", "CLOSE"},
    {"ctrl+z byte suspends", "\x1a", "SUSPEND"},
    {"ctrl+a byte", "\x01", "A"},
    {"SS3 F1 to F4", "\x1bOP\x1bOQ\x1bOR\x1bOS", "F1 F2 F3 F4"},
    {"SS3 arrows", "\x1bOA\x1bOD", "UPARROW LEFTARROW"},
    {"SS3 with a modifier digit", "\x1bO2P\x1bO5S", "F1 F4"},
    {"SS3 unknown final", "\x1bOzq", "Q"},
    {"Linux console F1 and F5", "\x1b[[A\x1b[[E", "F1 F5"},
    {"alt+letter", "\x1bk", "K"},
    {"punctuation", ",./-='`[]\\",
     "COMMA PERIOD SLASH MINUS EQUAL QUOTE TILDE LEFTBRACKET RIGHTBRACKET BACKSLASH"},
    {"UTF-8 text skipped", "\xc3\xa9x", "X"},
    {"mixed kitty and plain", "a\x1b[97;1:3ub", "A A- B"},
};

// GoogleTest finds this by the argument's namespace, so it must stay in the same one as Case;
// without it, failures would print the struct as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class KeyDecoderTable : public ::testing::TestWithParam<Case> {};

TEST_P(KeyDecoderTable, DecodesWholeInput) {
  EXPECT_EQ(decodeWhole(GetParam().bytes), GetParam().expected) << GetParam().name;
}

// Cuts each entry into two non-empty reads at every position: the five bytes of "\x1b[97u" are cut
// after 1, 2, 3 and 4. An entry of one byte has no cut and passes through without a check.
TEST_P(KeyDecoderTable, GivesTheSameResultWhenSplitAnywhere) {
  const std::string& bytes = GetParam().bytes;
  for (size_t cut = 1; cut < bytes.size(); ++cut) {
    // A new decoder for each cut keeps bytes left over from one cut out of the next.
    KeyDecoder decoder;
    std::vector<DecodedInput> out;
    decoder.feed(bytes.substr(0, cut), out);
    decoder.feed(bytes.substr(cut), out);
    EXPECT_EQ(describe(out), GetParam().expected) << GetParam().name << ", cut at " << cut;
    // Leftover bytes would not show in the described text, so they are checked for separately.
    EXPECT_FALSE(decoder.hasPending()) << GetParam().name << ", cut at " << cut;
  }
}

TEST_P(KeyDecoderTable, GivesTheSameResultByteByByte) {
  KeyDecoder decoder;
  std::vector<DecodedInput> out;
  // c is gone after each turn, so the decoder has to keep its own copy of the bytes of an
  // unfinished sequence, not a pointer to them.
  for (char c : GetParam().bytes) decoder.feed(&c, 1, out);
  EXPECT_EQ(describe(out), GetParam().expected) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Sequences, KeyDecoderTable, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           // GoogleTest allows only letters, digits and underscores here, so "F1
                           // letter form press" becomes F1_letter_form_press.
                           std::string name;
                           for (const char* p = info.param.name; *p; ++p) {
                             // isalnum is undefined for a negative char, hence the cast.
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           }
                           return name;
                         });

TEST(KeyDecoder, KeepsAnIncompleteSequenceUntilItsEnd) {
  KeyDecoder decoder;
  std::vector<DecodedInput> out;
  // The read ends inside the number 57441. The digits must be joined across the two feeds, or the
  // code would be taken as 5744 or 1 and Left Shift would never be let go.
  decoder.feed(std::string("\x1b[5744"), out);
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(decoder.hasPending());
  decoder.feed(std::string("1;1:3u"), out);
  EXPECT_EQ(describe(out), "LEFTSHIFT-");
  EXPECT_FALSE(decoder.hasPending());
}

TEST(KeyDecoder, FlushTurnsALoneEscIntoTheEscapeKey) {
  KeyDecoder decoder;
  std::vector<DecodedInput> out;
  // A lone ESC may be the Escape key or the start of a sequence, so feed holds it back and only
  // flush settles it. The result has no "+", unlike that of "\x1b[27u", because the bare byte is a
  // legacy form.
  decoder.feed(std::string("\x1b"), out);
  EXPECT_TRUE(out.empty());
  decoder.flush(out);
  EXPECT_EQ(describe(out), "ESCAPE");
  EXPECT_FALSE(decoder.hasPending());
}

TEST(KeyDecoder, FlushDropsACutOffSequenceAndDecodingGoesOn) {
  KeyDecoder decoder;
  std::vector<DecodedInput> out;
  decoder.feed(std::string("\x1b[1;"), out);
  decoder.flush(out);
  EXPECT_TRUE(out.empty());
  // Had the cut-off "\x1b[1;" survived the flush, the f would be taken as its final byte and the F
  // key would be lost.
  decoder.feed(std::string("f\x1b[13~"), out);
  EXPECT_EQ(describe(out), "F F3+");
}

TEST(KeyDecoder, DropsAnEndlessSequenceInsteadOfGrowing) {
  KeyDecoder decoder;
  std::vector<DecodedInput> out;
  decoder.feed(std::string("\x1b[") + std::string(KeyDecoder::MAX_SEQUENCE * 4, '1'), out);
  EXPECT_EQ(decoder.pendingBytes(), 0u);
  // Nothing is pending by now, yet these digits must not come out as NUM2 keys: the decoder has to
  // remember that it is still inside a dropped sequence.
  decoder.feed(std::string(KeyDecoder::MAX_SEQUENCE * 4, '2'), out);
  EXPECT_EQ(decoder.pendingBytes(), 0u);
  EXPECT_TRUE(out.empty());
  out.clear();
  // The ESC ends the dropped sequence and starts a new one, which decodes as usual.
  decoder.feed(std::string("\x1b[97u"), out);
  EXPECT_EQ(describe(out), "A+");
}

TEST(KeyDecoder, AHugeParameterDoesNotOverflow) {
  // The oversized code matches no key and gives nothing. In the next line the oversized field is
  // the modifier, and the key and its release event must still come through.
  EXPECT_EQ(decodeWhole("\x1b[99999999999999999999999;5u"), "");
  EXPECT_EQ(decodeWhole("\x1b[97;99999999999999999999:3u"), "A-");
}

TEST(KeyDecoder, RandomGarbageNeverYieldsAnInvalidKeyAndDecodingRecovers) {
  // The fixed seed gives the same bytes on each run with the same standard library, so a failing
  // round can be repeated.
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> chunk(1, 40);
  // Bias towards the bytes that start and shape sequences.
  const char shaping[] = {'\x1b', '[', 'O', ';', ':', '?', 'u', '~', '1', '5', '7'};
  for (int round = 0; round < 200; ++round) {
    KeyDecoder decoder;
    std::vector<DecodedInput> out;
    for (int piece = 0; piece < 50; ++piece) {
      std::string bytes;
      int n = chunk(random);
      for (int i = 0; i < n; ++i) {
        int b = byte(random);
        // Values 0 to 99, about 39% of the draws, pick from the 11 shaping bytes: 3 gives ';' and
        // 99 gives ESC. The rest are used as they are, so 200 is the byte 0xC8.
        bytes += (b < 100) ? shaping[b % sizeof shaping] : static_cast<char>(b);
      }
      decoder.feed(bytes, out);
    }
    for (const DecodedInput& in : out) {
      if (in.kind != DecodedInput::KEY) continue;
      ASSERT_GE(in.key, 0);
      ASSERT_LT(in.key, df::Keyboard::KEY_COUNT);
    }
    // The garbage may stop inside a sequence. Flushing settles it, and the clear has to come
    // after, since a pending lone ESC comes out as an ESCAPE key that would spoil the comparison
    // below.
    decoder.flush(out);
    out.clear();
    decoder.feed(std::string("\x1b[13;1:3~"), out);
    ASSERT_EQ(describe(out), "F3-") << "round " << round;
  }
}

// Decodes the same bytes whole, byte by byte and in random chunks; all three must agree.
std::string decodeInChunks(const std::string& bytes, std::mt19937& random, int largest) {
  // With largest at 1 each draw is 1, which makes this the byte-by-byte case. The generator is
  // shared with the caller, so every call splits the bytes differently.
  std::uniform_int_distribution<int> chunk(1, largest);
  KeyDecoder decoder;
  std::vector<DecodedInput> out;
  for (size_t at = 0; at < bytes.size();) {
    // The cap keeps the last chunk inside the buffer: with 10 bytes left, a draw of 17 feeds 10. A
    // draw is at least 1, so the loop ends.
    size_t n = std::min(bytes.size() - at, static_cast<size_t>(chunk(random)));
    decoder.feed(bytes.data() + at, n, out);
    at += n;
  }
  return describe(out);
}

// An over-long sequence hides key bytes in its parameters and is followed by real keys.
TEST(KeyDecoder, AnOverLongSequenceIsDroppedWholeHoweverItIsSplit) {
  // The padding alone fills MAX_SEQUENCE, so with its introducer each sequence is past the limit
  // before its final byte arrives.
  const std::string padding(KeyDecoder::MAX_SEQUENCE, '1');
  // The final byte belongs to the dropped sequence and must not be typed: in the first case the
  // "59u" gives neither digits nor U. A digit cannot follow an intermediate such as the space, so
  // in the third case the drop ends there and "1u" is typed as NUM1 U.
  const struct {
    const char* name;
    std::string bytes;
    const char* expected;
  } cases[] = {
      {"parameters then a final byte", "\x1b[" + padding + ";59u" + "\x1b[97u", "A+"},
      {"parameters, intermediates, a final byte", "\x1b[" + padding + " !q" + "d", "D"},
      {"an intermediate then a parameter byte breaks it", "\x1b[" + padding + " 1u", "NUM1 U"},
      {"broken by a control byte", "\x1b[" + padding + "\x1b[104u", "H+"},
      {"SS3 with long parameters", "\x1bO" + padding + "R" + "h", "H"},
  };
  std::mt19937 random(7);
  for (const auto& c : cases) {
    EXPECT_EQ(decodeWhole(c.bytes), c.expected) << c.name;
    // The cuts fall before, inside and after the padding, so the dropping has to carry over from
    // one feed to the next.
    for (size_t cut = 1; cut < c.bytes.size(); ++cut) {
      KeyDecoder decoder;
      std::vector<DecodedInput> out;
      decoder.feed(c.bytes.substr(0, cut), out);
      decoder.feed(c.bytes.substr(cut), out);
      ASSERT_EQ(describe(out), c.expected) << c.name << ", cut at " << cut;
    }
  }
}

TEST(KeyDecoder, OutputDoesNotDependOnHowReadsSplitTheBytes) {
  std::mt19937 random(2026);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> length(1, 400);
  // Bytes that start, fill and end sequences come often; long runs of parameter bytes too.
  const char shaping[] = {'\x1b', '[', 'O', ';', ':', '?', '$', ' ', 'u', '~', 'y', 'c',
                          '1',    '3', '5', '7', '9', 'A', 'P', 'R', '\x03', '\x1a'};
  for (int round = 0; round < 300; ++round) {
    std::string bytes;
    int n = length(random);
    for (int i = 0; i < n; ++i) {
      int b = byte(random);
      if (b < 8) {
        // About one draw in 32 adds a run of 0 to 89 equal digits, from '1' for b = 0 to '8' for b
        // = 7.
        bytes += std::string(static_cast<size_t>(byte(random) % 90), '1' + static_cast<char>(b));
      } else {
        // Values 8 to 149 pick from the 22 shaping bytes, so 8 gives 'u' and 22 gives ESC; 150 and
        // up are kept as bytes outside ASCII.
        bytes += (b < 150) ? shaping[b % sizeof shaping] : static_cast<char>(b);
      }
    }
    // Random bytes have no expected text written down, so the single feed serves as the reference
    // and the test checks agreement only.
    std::string whole = decodeWhole(bytes);
    ASSERT_EQ(decodeInChunks(bytes, random, 1), whole) << "byte by byte, round " << round;
    for (int largest : {3, 17, 70, 200}) {
      ASSERT_EQ(decodeInChunks(bytes, random, largest), whole)
          << "chunks up to " << largest << ", round " << round;
    }
  }
}

}  // namespace
