// Tests of the key-script reader: good lines become events with the right frame, key and
// action; every kind of malformed line is refused with the file, the line and a reason.
#include "InputScript.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "TempDir.h"
#include "df/FileCheck.h"

namespace {

// An accepted line and the three fields its event must hold. The test walks the rows in turn, so a
// newly accepted form needs just another row.
struct GoodLine {
  const char* line;
  long frame;
  df::Keyboard::Key key;
  df::EventKeyboardAction action;
};

// Blanks and tabs may stand before, between and after the words, and "0010" must be read in
// decimal as frame 10, where octal would give 8.
const GoodLine GOOD_LINES[] = {
    {"1 press F1", 1, df::Keyboard::F1, df::KEY_PRESSED},
    {"12 release W", 12, df::Keyboard::W, df::KEY_RELEASED},
    {"  7\tpress   LEFTSHIFT  ", 7, df::Keyboard::LEFTSHIFT, df::KEY_PRESSED},
    {"300 press SEMICOLON", 300, df::Keyboard::SEMICOLON, df::KEY_PRESSED},
    {"2 release DOWNARROW", 2, df::Keyboard::DOWNARROW, df::KEY_RELEASED},
    {"0010 press Z", 10, df::Keyboard::Z, df::KEY_PRESSED},
    {"5 press F12", 5, df::Keyboard::F12, df::KEY_PRESSED},
};

TEST(InputScriptLine, GoodLinesBecomeEvents) {
  for (const GoodLine& good : GOOD_LINES) {
    SCOPED_TRACE(good.line);
    // A fresh event per row keeps a field that the parser left unset from passing with the
    // previous row's value.
    sim::InputEvent event{};
    std::string reason;
    ASSERT_EQ(sim::parseInputLine(good.line, event, reason), sim::LineKind::EVENT) << reason;
    EXPECT_EQ(event.frame, good.frame);
    EXPECT_EQ(event.key, good.key);
    EXPECT_EQ(event.action, good.action);
  }
}

TEST(InputScriptLine, BlankLinesAndCommentsHoldNothing) {
  // A comment needs no blank after its mark, so "#5 press A" holds no event; the indented row
  // shows that blanks may stand before the mark.
  for (const char* line : {"", "   ", "\t", "# a comment", "#5 press A", "   # indented comment"}) {
    SCOPED_TRACE(line);
    sim::InputEvent event{};
    std::string reason;
    EXPECT_EQ(sim::parseInputLine(line, event, reason), sim::LineKind::NOTHING);
  }
}

struct BadLine {
  const char* line;
  const char* reason_part;  // the reason must say this
};

// Frame numbers take digits alone, so even "+3" is refused, and actions and keys must match in
// case. A comment cannot follow an event on its line: "4 press A # late comment" counts as 4,
// press, A, #, late and comment, hence 6 words.
const BadLine BAD_LINES[] = {
    {"0 press A", "frames count from 1"},
    {"-3 press A", "'-3'"},
    {"+3 press A", "'+3'"},
    {"3.5 press A", "'3.5'"},
    {"x press A", "'x'"},
    {"99999999999999999999999 press A", "too large"},
    {"4 press", "found 2 words"},
    {"4", "found 1 word"},
    {"4 press A B", "found 4 words"},
    {"4 press A # late comment", "found 6 words"},
    {"4 hold A", "unknown action 'hold'"},
    {"4 Press A", "unknown action 'Press'"},
    {"4 press a", "unknown key 'a'"},
    {"4 press f1", "unknown key 'f1'"},
    {"4 press SHIFT", "unknown key 'SHIFT'"},
    {"4 press UNDEFINED", "unknown key 'UNDEFINED'"},
};

TEST(InputScriptLine, MalformedLinesAreRefusedWithAReason) {
  for (const BadLine& bad : BAD_LINES) {
    SCOPED_TRACE(bad.line);
    sim::InputEvent event{};
    std::string reason;
    ASSERT_EQ(sim::parseInputLine(bad.line, event, reason), sim::LineKind::MALFORMED);
    EXPECT_NE(reason.find(bad.reason_part), std::string::npos) << reason;
  }
}

TEST(InputScript, ReadsEventsInOrderWithTheirLineNumbers) {
  std::istringstream in("# start a match\n1 press F1\n\n2 release F1\r\n40 press D\n");
  std::vector<sim::InputEvent> events;
  std::string error;
  ASSERT_TRUE(sim::parseInputScript(in, "keys.txt", events, error)) << error;
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].frame, 1);
  EXPECT_EQ(events[0].line, 2);
  EXPECT_EQ(events[1].action, df::KEY_RELEASED);
  EXPECT_EQ(events[1].line, 4);
  EXPECT_EQ(events[2].key, df::Keyboard::D);
  EXPECT_EQ(events[2].line, 5);
}

TEST(InputScript, StopsAtTheFirstMalformedLineNamingFileAndLine) {
  std::istringstream in("1 press F1\n# fine\n3 press Q\n4 jump W\n5 press nope\n");
  std::vector<sim::InputEvent> events;
  std::string error;
  EXPECT_FALSE(sim::parseInputScript(in, "match.txt", events, error));
  EXPECT_EQ(error, "match.txt:4: unknown action 'jump' (use press or release)");
  EXPECT_EQ(events.size(), 2u);
}

// Lines end at each '\n' (a '\r' before it dropped); text after the last one is a line too, and
// a file reads as the same text through a stream does.
TEST(InputScript, LinesAreSplitAtNewlinesWithTheLastOneOptional) {
  struct Case {
    const char* text;
    size_t events;
    const char* error;  // empty: read
  };
  const Case CASES[] = {
      {"1 press F1", 1, ""},
      {"1 press F1\n\n\n2 release F1", 2, ""},
      {"1 press F1\r\n2 release F1\r", 2, ""},
      {"\n\n1 press F1\n\n", 1, ""},
      {"1 press F1\n\n3 press nope", 1, "keys.txt:3: unknown key 'nope' (key names are in capitals, e.g. A, F1, LEFTSHIFT)"},
      {"1 press F1\n2 press\n", 1, "keys.txt:2: expected 'FRAME press KEY' or 'FRAME release KEY', found 2 words"},
  };
  testsupport::TempDir dir;
  for (const Case& c : CASES) {
    SCOPED_TRACE(c.text);
    dir.write("keys.txt", c.text);
    // Both readers get the same name for messages, so one expected error fits both, although the
    // file is opened by its longer path.
    for (bool from_file : {false, true}) {
      std::vector<sim::InputEvent> events;
      std::string error;
      std::istringstream in(c.text);
      const bool read = from_file ? sim::loadInputScript(dir.path() + "/keys.txt", "keys.txt", events, error)
                                  : sim::parseInputScript(in, "keys.txt", events, error);
      // An empty expected error stands for success, so the result must be true for just those
      // rows.
      EXPECT_EQ(read, std::string(c.error).empty()) << from_file;
      EXPECT_EQ(error, c.error) << from_file;
      EXPECT_EQ(events.size(), c.events) << from_file;
    }
  }
}

TEST(InputScript, EmptyScriptHasNoEvents) {
  std::istringstream in("");
  std::vector<sim::InputEvent> events;
  std::string error;
  EXPECT_TRUE(sim::parseInputScript(in, "empty.txt", events, error));
  EXPECT_TRUE(events.empty());
}

TEST(InputScript, FileIsReadAndAnUnreadableOneIsRefused) {
  testsupport::TempDir dir;
  dir.write("keys.txt", "3 press F3\n");
  std::vector<sim::InputEvent> events;
  std::string error;
  // The first argument is the path to open, the second the name for messages: the error checked
  // below starts with the bare file name, without the directory.
  ASSERT_TRUE(sim::loadInputScript(dir.path() + "/keys.txt", "keys.txt", events, error)) << error;
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].key, df::Keyboard::F3);

  events.clear();
  EXPECT_FALSE(sim::loadInputScript(dir.path() + "/missing.txt", "missing.txt", events, error));
  EXPECT_EQ(error, "missing.txt: cannot read the input file: no such file");
}

// Opening a pipe that has no writer can block and /dev/zero never ends, so a loader that simply
// opened and read these would hang rather than fail.
TEST(InputScript, OddFilesAreRefusedWithoutBeingRead) {
  testsupport::TempDir dir;
  std::filesystem::create_directory("folder");
  ASSERT_EQ(0, mkfifo("pipe", 0644));
  // The expected reason is the character device, so the loader has to judge the link's target, not
  // the link.
  std::filesystem::create_symlink("/dev/zero", "zeros");
  { std::ofstream("huge.txt") << "1 press A\n"; }
  // The braces above close the stream first, so its text is written before the size is set to one
  // byte over the limit.
  std::filesystem::resize_file("huge.txt", df::MAX_SCRIPT_FILE_BYTES + 1);
  const struct {
    const char* path;
    const char* reason;
  } cases[] = {{"folder", "is a directory"},
               {"pipe", "is a named pipe (FIFO)"},
               {"zeros", "is a character device"},
               {"huge.txt", "more than the"}};
  for (const auto& c : cases) {
    std::vector<sim::InputEvent> events;
    std::string error;
    EXPECT_FALSE(sim::loadInputScript(c.path, c.path, events, error)) << c.path;
    // A position of 0 means the message begins with the path as it was passed in; the reason may
    // stand anywhere.
    EXPECT_EQ(0u, error.find(std::string(c.path) + ": cannot read the input file: ")) << error;
    EXPECT_NE(std::string::npos, error.find(c.reason)) << error;
    EXPECT_TRUE(events.empty()) << c.path;
  }
}

}  // namespace
