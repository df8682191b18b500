// Tests of the log file: the time and frame prefix, one line per call, long messages,
// flushing and gathering, lines of two threads, the size cap, a fresh file on every start-up,
// and the fallback when the file cannot be made.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "EngineFixture.h"
#include "TempDir.h"
#include "df/GameManager.h"
#include "df/Config.h"
#include "df/LogManager.h"

namespace {

std::vector<std::string> logLines(const std::string& path = df::LOGFILE_NAME) {
  std::vector<std::string> lines;
  std::istringstream in(testsupport::readFile(path));
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// The log of two threads each writing "<its letters> <count>" lines, counted: lines not of
// `line`'s form, lines out of their thread's order, and each thread's next count ('a' first).
struct TwoWriters {
  int bad = 0;
  int out_of_order = 0;
  int next[2] = {0, 0};
};

TwoWriters readTwoWriters(const std::regex& line) {
  TwoWriters read;
  for (const std::string& text : logLines()) {
    std::smatch match;
    if (!std::regex_match(text, match, line)) {
      ++read.bad;
      continue;
    }
    const int which = match[1].str()[0] == 'a' ? 0 : 1;
    if (read.next[which] != std::stoi(match[2].str())) ++read.out_of_order;
    read.next[which] = std::stoi(match[2].str()) + 1;
  }
  return read;
}

// "line N" and a filler of 80 letters: a block holds some 650 of them.
std::string numberedLine(int i) {
  return "line " + std::to_string(i) + " " + std::string(80, static_cast<char>('a' + i % 26));
}

void expectNumberedLines(const std::vector<std::string>& lines, int count) {
  ASSERT_EQ(static_cast<size_t>(count), lines.size());
  for (int i = 0; i < count; ++i) {
    const std::string& line = lines[static_cast<size_t>(i)];
    ASSERT_EQ(numberedLine(i), line.substr(line.find(": ") + 2)) << "line " << i;
  }
}

int waitBounded(pid_t child);

// A log manager started in a fresh folder, without the rest of the engine.
class LogTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(0, df::LogManager::getInstance().startUp()); }
  void TearDown() override { df::LogManager::getInstance().shutDown(); }
  testsupport::TempDir dir;
};

TEST_F(LogTest, EachCallIsOneLineWithTimeAndFramePrefix) {
  df::LogManager& log = df::LogManager::getInstance();
  EXPECT_GT(log.writeLog("plain %d", 42), 0);
  EXPECT_GT(log.writeLog("ends in a newline\n"), 0);
  EXPECT_GT(log.writeLog("two newlines\n\n"), 0);
  log.shutDown();

  const std::vector<std::string> lines = logLines();
  ASSERT_EQ(4u, lines.size());  // the doubled newline keeps one blank line: only one is stripped
  const std::regex prefix(R"(^\d\d:\d\d:\d\d\.\d\d\d frame 0: )");
  EXPECT_TRUE(std::regex_search(lines[0], prefix)) << lines[0];
  EXPECT_EQ("plain 42", lines[0].substr(lines[0].find(": ") + 2));
  EXPECT_EQ("ends in a newline", lines[1].substr(lines[1].find(": ") + 2));
  EXPECT_EQ("two newlines", lines[2].substr(lines[2].find(": ") + 2));
  EXPECT_EQ("", lines[3]);
}

// One newline at the end of the message is dropped wherever it comes from: the format's text,
// a string put in, or a message printf formats; one anywhere else stays.
TEST_F(LogTest, ATrailingNewlineIsDroppedWhateverWroteIt) {
  df::LogManager& log = df::LogManager::getInstance();
  log.writeLog("%s", "from a string\n");
  log.writeLog("%s and %d\n", "from the format", 7);
  log.writeLog("%s%d", "a string's newline\n", 8);
  log.writeLog("%d%%\n", 9);
  log.writeLog("%5.1f by printf\n", 2.5);
  log.writeLog("%s", "");
  log.writeLog("%s", std::string(1500, 'L').append("\n").c_str());  // long: formatted on the heap
  log.shutDown();
  const std::vector<std::string> lines = logLines();
  const std::vector<std::string> expected = {"from a string", "from the format and 7", "a string's newline",
                                             "8", "9%", "  2.5 by printf", "",
                                             std::string(1500, 'L')};
  ASSERT_EQ(expected.size(), lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    // The continuation of a message with a newline inside it has no prefix of its own.
    const size_t cut = i == 3 ? 0 : lines[i].find(": ") + 2;
    EXPECT_EQ(expected[i], lines[i].substr(cut)) << i;
  }
}

// "HH:MM:SS.mmm" of a reading of the clock gathered lines are stamped from.
std::string stampOf(const timespec& t) {
  std::tm local{};
  const std::time_t seconds = t.tv_sec;
  localtime_r(&seconds, &local);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<int>(t.tv_nsec / 1000000));
  return text;
}

// Each gathered line carries the millisecond it was written in, however many lines came in the
// milliseconds before it: the clock is read before and after each, and it moves on in between.
TEST_F(LogTest, GatheredLinesCarryTheMillisecondTheyWereWrittenIn) {
  df::LogManager& log = df::LogManager::getInstance();
  log.setFlush(false);  // gathered: stamped from the coarse clock the bounds are read from
  const int rounds = 6;
  std::vector<std::pair<std::string, std::string>> bounds;
  for (int round = 0; round < rounds; ++round) {
    timespec before{};
    timespec after{};
    clock_gettime(CLOCK_REALTIME_COARSE, &before);
    for (int i = 0; i < 3; ++i) log.writeLog("round %d", round);
    clock_gettime(CLOCK_REALTIME_COARSE, &after);
    bounds.emplace_back(stampOf(before), stampOf(after));
    // Until the coarse clock has moved on by a few milliseconds, within a bound.
    timespec now = after;
    for (int spins = 0; spins < 50000000; ++spins) {
      clock_gettime(CLOCK_REALTIME_COARSE, &now);
      const long long moved = (now.tv_sec - after.tv_sec) * 1000000000LL + (now.tv_nsec - after.tv_nsec);
      if (moved >= 3000000) break;
    }
  }
  log.shutDown();
  const std::vector<std::string> lines = logLines();
  ASSERT_EQ(static_cast<size_t>(3 * rounds), lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string stamp = lines[i].substr(0, 12);
    const auto& [first, last] = bounds[i / 3];
    if (first > last) continue;  // the day turned over meanwhile
    EXPECT_LE(first, stamp) << i;
    EXPECT_LE(stamp, last) << i;
  }
}

TEST_F(LogTest, ReturnsBytesWrittenAndKeepsHugeMessagesWhole) {
  df::LogManager& log = df::LogManager::getInstance();
  const std::string huge(200000, 'x');
  const int first = log.writeLog("%s", huge.c_str());
  const int second = log.writeLog("short");
  log.shutDown();

  const std::string text = testsupport::readFile(df::LOGFILE_NAME);
  EXPECT_EQ(static_cast<size_t>(first) + static_cast<size_t>(second), text.size());
  const std::vector<std::string> lines = logLines();
  ASSERT_EQ(2u, lines.size());
  EXPECT_EQ(huge, lines[0].substr(lines[0].size() - huge.size()));
  EXPECT_EQ(lines[0].size() + 1, static_cast<size_t>(first));
}

TEST_F(LogTest, NotStartedWritesNothingAndReturnsMinusOne) {
  df::LogManager& log = df::LogManager::getInstance();
  log.shutDown();
  EXPECT_EQ(-1, log.writeLog("lost"));
  EXPECT_EQ("", testsupport::readFile(df::LOGFILE_NAME));
}

TEST_F(LogTest, FlushMakesEachLineVisibleAtOnce) {
  df::LogManager& log = df::LogManager::getInstance();
  log.setFlush(true);
  log.writeLog("seen while open");
  const std::vector<std::string> lines = logLines();
  log.setFlush(false);
  ASSERT_EQ(1u, lines.size());
  EXPECT_NE(std::string::npos, lines[0].find("seen while open"));
}

TEST_F(LogTest, StartingAgainTruncatesTheFile) {
  df::LogManager& log = df::LogManager::getInstance();
  log.writeLog("first run");
  log.shutDown();
  ASSERT_EQ(0, log.startUp());
  log.writeLog("second run");
  log.shutDown();
  const std::vector<std::string> lines = logLines();
  ASSERT_EQ(1u, lines.size());
  EXPECT_NE(std::string::npos, lines[0].find("second run"));
}

// An earlier, longer log is gone however the new one ends: nothing written, one line, lines of
// many blocks written by the log's thread, or only what a signal flush wrote.
TEST_F(LogTest, AnEarlierLongerLogLeavesNothingBehind) {
  df::LogManager& log = df::LogManager::getInstance();
  struct Case {
    const char* name;
    int lines;
    bool signal_flush;  // ended by a forked child's signal flush instead of shutDown
  } cases[] = {{"nothing written", 0, false},
               {"one line", 1, false},
               {"many blocks", 3000, false},
               {"a signal flush", 1, true},
               {"many blocks and a signal flush", 3000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < 12000; ++i) log.writeLog("%s", numberedLine(i).c_str());
    log.shutDown();
    ASSERT_EQ(0, log.startUp());
    for (int i = 0; i < c.lines; ++i) log.writeLog("%s", numberedLine(i).c_str());
    if (c.signal_flush) {
      const pid_t child = fork();
      ASSERT_NE(-1, child);
      if (child == 0) {
        log.flushFromSignal();
        _exit(0);
      }
      int status = 0;
      ASSERT_EQ(child, waitpid(child, &status, 0));
    } else {
      log.shutDown();
    }
    expectNumberedLines(logLines(), c.lines);
    if (c.signal_flush) log.shutDown();
    ASSERT_EQ(0, log.startUp());
  }
}

// A process that ends with exit() and no shut-down still writes every gathered line, those its
// log's thread was still to write included. Forked before this process has a log, the child
// makes its log (and the thread) afresh, as a program does.
TEST(LogExitTest, LinesGatheredOverManyBlocksReachTheFileAtExitWithoutAShutDown) {
  testsupport::TempDir dir;
  const int count = 30000;  // some 40 blocks
  const pid_t child = fork();
  ASSERT_NE(-1, child);
  if (child == 0) {
    df::LogManager& log = df::LogManager::getInstance();
    if (log.startUp() != 0) _exit(3);
    log.setFlush(false);
    for (int i = 0; i < count; ++i) log.writeLog("%s", numberedLine(i).c_str());
    std::exit(0);
  }
  EXPECT_EQ(0, waitBounded(child));
  expectNumberedLines(logLines(), count);
}

// A log the disk cannot take is said on stderr when it is closed, whether its lines were
// written one by one or in blocks by the log's thread.
TEST(LogFailureTest, AWriteTheDiskRefusesIsSaidOnceWhenTheLogCloses) {
  df::LogManager& log = df::LogManager::getInstance();
  for (bool flushing : {false, true}) {
    SCOPED_TRACE(flushing ? "flushing" : "gathered");
    log.setFile("/dev/full");
    ASSERT_EQ(0, log.startUp());
    log.setFlush(flushing);
    testing::internal::CaptureStderr();
    for (int i = 0; i < 3000; ++i) log.writeLog("%s", numberedLine(i).c_str());
    log.flush();
    log.shutDown();
    const std::string said = testing::internal::GetCapturedStderr();
    log.setFlush(false);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("Cannot write the log /dev/full (No space left on device)"), std::string::npos) << said;
  }
  log.setFile(df::LOGFILE_NAME);
  // A log that takes its lines says nothing.
  testsupport::TempDir dir;
  testing::internal::CaptureStderr();
  ASSERT_EQ(0, log.startUp());
  for (int i = 0; i < 3000; ++i) log.writeLog("%s", numberedLine(i).c_str());
  log.shutDown();
  EXPECT_EQ("", testing::internal::GetCapturedStderr());
}

// A working folder that cannot take the log: the log goes to the fallback (the state folder),
// said once on stderr however often the log starts again.
TEST(LogFallbackTest, AFolderThatCannotTakeTheLogSendsItToTheFallbackSayingSoOnce) {
  struct Case {
    const char* name;
    bool read_only;  // else a folder named like the log stands in its way
  } cases[] = {{"a folder in the way", false}, {"a read-only folder", true}};
  df::LogManager& log = df::LogManager::getInstance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempDir dir;
    const std::string work = dir.path() + "/work";
    std::filesystem::create_directories(work);
    if (c.read_only) {
      std::filesystem::permissions(work, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
      FILE* probe = std::fopen((work + "/probe").c_str(), "w");
      if (probe != nullptr) {  // root writes anywhere: this case cannot be set up here
        std::fclose(probe);
        continue;
      }
    } else {
      std::filesystem::create_directories(work + "/dragonfly.log");
    }
    const std::string fallback = dir.path() + "/state/pounce/dragonfly.log";
    log.setFile(work + "/dragonfly.log", fallback);
    testing::internal::CaptureStderr();
    ASSERT_EQ(0, log.startUp());
    log.writeLog("first start");
    log.shutDown();
    ASSERT_EQ(0, log.startUp());
    log.writeLog("second start");
    log.shutDown();
    const std::string said = testing::internal::GetCapturedStderr();
    std::filesystem::permissions(work, std::filesystem::perms::owner_all);

    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find(work + "/dragonfly.log"), std::string::npos) << said;
    EXPECT_NE(said.find(fallback), std::string::npos) << said;
    EXPECT_NE(testsupport::readFile(fallback).find("second start"), std::string::npos);
    EXPECT_EQ(log.getFile(), fallback);
  }
  log.setFile(df::LOGFILE_NAME);
}

TEST(LogFallbackTest, WithNowhereToWriteItSaysSoOnceAndRefusesToStart) {
  testsupport::TempDir dir;
  std::filesystem::create_directories(dir.path() + "/taken/dragonfly.log");
  std::filesystem::create_directories(dir.path() + "/state/dragonfly.log");
  df::LogManager& log = df::LogManager::getInstance();
  log.setFile(dir.path() + "/taken/dragonfly.log", dir.path() + "/state/dragonfly.log");
  testing::internal::CaptureStderr();
  EXPECT_EQ(-1, log.startUp());
  EXPECT_EQ(-1, log.startUp());
  const std::string said = testing::internal::GetCapturedStderr();
  log.setFile(df::LOGFILE_NAME);
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find("no log this run"), std::string::npos) << said;
  EXPECT_EQ(-1, log.writeLog("lost"));
}

TEST_F(LogTest, WithoutFlushLinesAreGatheredUntilFlushOrShutDown) {
  df::LogManager& log = df::LogManager::getInstance();
  ASSERT_FALSE(log.getFlush());
  log.writeLog("gathered %d", 1);
  log.writeLog("gathered %d", 2);
  EXPECT_EQ("", testsupport::readFile(df::LOGFILE_NAME));
  log.flush();
  EXPECT_EQ(2u, logLines().size());
  log.writeLog("gathered %d", 3);
  log.setFlush(true);  // turning flushing on writes out what was gathered
  EXPECT_EQ(3u, logLines().size());
  log.setFlush(false);
  log.writeLog("gathered %d", 4);
  log.shutDown();
  const std::vector<std::string> lines = logLines();
  ASSERT_EQ(4u, lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ("gathered " + std::to_string(i + 1), lines[i].substr(lines[i].find(": ") + 2));
  }
}

// A process that ends without shutting the log down keeps the lines flushFromSignal wrote out.
TEST_F(LogTest, FlushFromSignalWritesWhatWasGathered) {
  df::LogManager& log = df::LogManager::getInstance();
  log.writeLog("before the crash");
  log.writeLog("%s", std::string(500, 'z').c_str());
  const pid_t child = fork();
  ASSERT_NE(-1, child);
  if (child == 0) {
    log.flushFromSignal();
    _exit(0);  // no destructors, no shut-down: only what was written out survives
  }
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  const std::vector<std::string> lines = logLines();
  ASSERT_EQ(2u, lines.size());
  EXPECT_NE(std::string::npos, lines[0].find("before the crash"));
  EXPECT_EQ(std::string(500, 'z'), lines[1].substr(lines[1].find(": ") + 2));
}

// Lines of many blocks: all of them, in order, once. A forked child goes on gathering and
// writing for itself; a signal flush in one writes what was gathered.

TEST_F(LogTest, ManyBlocksOfGatheredLinesArriveWholeInOrderAndOnce) {
  df::LogManager& log = df::LogManager::getInstance();
  const int count = 20000;  // about 2 MB: some thirty blocks
  for (int i = 0; i < count / 2; ++i) log.writeLog("%s", numberedLine(i).c_str());
  log.flush();
  expectNumberedLines(logLines(), count / 2);
  for (int i = count / 2; i < count; ++i) log.writeLog("%s", numberedLine(i).c_str());
  log.shutDown();
  expectNumberedLines(logLines(), count);
}

int waitBounded(pid_t child) {
  int status = 0;
  for (int tries = 0; tries < 2000; ++tries) {
    if (waitpid(child, &status, WNOHANG) == child) return status;
    usleep(5000);
  }
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  ADD_FAILURE() << "the child hung";
  return status;
}

TEST_F(LogTest, AForkedChildWritesItsOwnBlocks) {
  df::LogManager& log = df::LogManager::getInstance();
  const int count = 6000;
  for (int i = 0; i < count / 2; ++i) log.writeLog("%s", numberedLine(i).c_str());
  log.flush();
  const pid_t child = fork();
  ASSERT_NE(-1, child);
  if (child == 0) {
    for (int i = count / 2; i < count; ++i) log.writeLog("%s", numberedLine(i).c_str());
    log.flushFromSignal();
    _exit(0);
  }
  EXPECT_EQ(0, waitBounded(child));
  expectNumberedLines(logLines(), count);
}

TEST_F(LogTest, ASignalFlushAfterManyBlocksLeavesEveryLine) {
  df::LogManager& log = df::LogManager::getInstance();
  const int count = 20000;
  for (int i = 0; i < count; ++i) log.writeLog("%s", numberedLine(i).c_str());
  // What is gathered then is the tail of the last block: the child's handler writes it.
  const pid_t child = fork();
  ASSERT_NE(-1, child);
  if (child == 0) {
    log.flushFromSignal();
    _exit(0);
  }
  EXPECT_EQ(0, waitBounded(child));
  expectNumberedLines(logLines(), count);
}

// Two threads writing long lines at once, gathered and flushed: every line stays whole.
TEST_F(LogTest, LinesOfTwoThreadsNeverMix) {
  df::LogManager& log = df::LogManager::getInstance();
  const int per_thread = 3000;
  const std::string first(150, 'a');
  const std::string second(170, 'b');
  for (bool flushing : {false, true}) {
    log.startUp();
    log.setFlush(flushing);
    auto writer = [&log](const std::string* body) {
      for (int i = 0; i < per_thread; ++i) log.writeLog("%s %d", body->c_str(), i);
    };
    std::thread one(writer, &first);
    std::thread two(writer, &second);
    one.join();
    two.join();
    log.setFlush(false);
    log.shutDown();

    const std::regex line(R"(^\d\d:\d\d:\d\d\.\d\d\d frame \d+: (a{150}|b{170}) (\d+)$)");
    const TwoWriters read = readTwoWriters(line);
    EXPECT_EQ(0, read.bad) << (flushing ? "flushing" : "gathered");
    EXPECT_EQ(0, read.out_of_order) << "each thread's lines stay in order";
    EXPECT_EQ(per_thread, read.next[0]);
    EXPECT_EQ(per_thread, read.next[1]);
  }
}

// The thread that made the log writes without the mutex until another thread writes: the
// lines of both stay whole and in order however the other thread's first line meets the first
// thread's.
TEST_F(LogTest, AnotherThreadJoiningTheFirstThreadsLinesMixesNone) {
  df::LogManager& log = df::LogManager::getInstance();
  const int first_count = 60000;
  const int other_count = 20000;
  const std::string first(90, 'a');
  const std::string other(110, 'b');
  std::thread joining;
  for (int i = 0; i < first_count; ++i) {
    if (i == 1000) {
      joining = std::thread([&log, &other] {
        for (int j = 0; j < other_count; ++j) log.writeLog("%s %d", other.c_str(), j);
      });
    }
    log.writeLog("%s %d", first.c_str(), i);
  }
  joining.join();
  log.shutDown();
  const std::regex line(R"(^\d\d:\d\d:\d\d\.\d\d\d frame \d+: (a{90}|b{110}) (\d+)$)");
  const TwoWriters read = readTwoWriters(line);
  EXPECT_EQ(0, read.bad);
  EXPECT_EQ(0, read.out_of_order);
  EXPECT_EQ(first_count, read.next[0]);
  EXPECT_EQ(other_count, read.next[1]);
}

// The size cap, tried with a tiny one.
class LogCapTest : public LogTest {
 protected:
  void TearDown() override {
    df::LogManager::getInstance().setMaxBytes(df::DEFAULT_LOG_MAX_BYTES);
    LogTest::TearDown();
  }
  // Lines "line 0", "line 1", ... each padded to about 60 bytes with its prefix.
  static std::string lineText(int i) { return "line " + std::to_string(i) + " " + std::string(30, '.'); }
  static std::vector<std::string> bodies(const std::string& path) {
    std::vector<std::string> result;
    for (const std::string& line : logLines(path)) result.push_back(line.substr(line.find(": ") + 2));
    return result;
  }
  static bool isNote(const std::string& body) {
    return body.rfind("LogManager::writeLog(): the log reached its limit of ", 0) == 0;
  }
};

TEST_F(LogCapTest, PastTheCapTheLogMovesToDotOneAndStartsWithANote) {
  df::LogManager& log = df::LogManager::getInstance();
  const long long cap = 400;
  log.setMaxBytes(cap);
  const int count = 40;  // several times the cap: dragonfly.log.1 is replaced more than once
  for (int i = 0; i < count; ++i) log.writeLog("%s", lineText(i).c_str());
  log.shutDown();

  const std::string older = df::LOGFILE_NAME + ".1";
  ASSERT_TRUE(std::filesystem::exists(older));
  EXPECT_LE(std::filesystem::file_size(df::LOGFILE_NAME), static_cast<uintmax_t>(cap));
  EXPECT_LE(std::filesystem::file_size(older), static_cast<uintmax_t>(cap));

  const std::vector<std::string> now = bodies(df::LOGFILE_NAME);
  const std::vector<std::string> before = bodies(older);
  ASSERT_GE(now.size(), 2u);
  ASSERT_GE(before.size(), 2u);
  EXPECT_EQ("LogManager::writeLog(): the log reached its limit of 400 bytes (log_max_bytes) and starts again; "
            "the earlier lines are in 'dragonfly.log.1'",
            now[0]);
  EXPECT_TRUE(isNote(before[0])) << "the older file was itself a restarted log: " << before[0];
  // The two files hold the last lines, whole and in order, the newest at the end.
  std::vector<std::string> kept(before.begin() + 1, before.end());
  kept.insert(kept.end(), now.begin() + 1, now.end());
  const int first_kept = count - static_cast<int>(kept.size());
  ASSERT_GT(first_kept, 0) << "the oldest lines must be gone";
  for (size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(lineText(first_kept + static_cast<int>(i)), kept[i]);
}

// Gathered lines of many blocks across several caps: the two files hold the newest lines whole,
// in order, each file under the cap.
size_t openDescriptors() {
  return static_cast<size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                           std::filesystem::directory_iterator()));
}

TEST_F(LogCapTest, GatheredBlocksAcrossTheCapKeepTheNewestLinesInOrder) {
  df::LogManager& log = df::LogManager::getInstance();
  const long long cap = 300 * 1024;  // about five blocks
  log.setMaxBytes(cap);
  const int count = 12000;  // about 1 MB
  const size_t open_with_the_log = openDescriptors();
  for (int i = 0; i < count; ++i) log.writeLog("%s", lineText(i).c_str());
  log.shutDown();
  // Every replaced file was closed, the log itself too.
  EXPECT_EQ(open_with_the_log - 1, openDescriptors());
  const std::string older = df::LOGFILE_NAME + ".1";
  EXPECT_LE(std::filesystem::file_size(df::LOGFILE_NAME), static_cast<uintmax_t>(cap));
  EXPECT_LE(std::filesystem::file_size(older), static_cast<uintmax_t>(cap));
  const std::vector<std::string> now = bodies(df::LOGFILE_NAME);
  const std::vector<std::string> before = bodies(older);
  ASSERT_FALSE(now.empty());
  ASSERT_FALSE(before.empty());
  EXPECT_TRUE(isNote(now[0]));
  EXPECT_TRUE(isNote(before[0]));
  std::vector<std::string> kept(before.begin() + 1, before.end());
  kept.insert(kept.end(), now.begin() + 1, now.end());
  const int first_kept = count - static_cast<int>(kept.size());
  ASSERT_GT(first_kept, 0);
  for (size_t i = 0; i < kept.size(); ++i) {
    ASSERT_EQ(lineText(first_kept + static_cast<int>(i)), kept[i]) << "kept line " << i;
  }
}

TEST_F(LogCapTest, ALineLongerThanTheCapIsKeptWholeInAFileOfItsOwn) {
  df::LogManager& log = df::LogManager::getInstance();
  log.setMaxBytes(100);
  log.setFlush(true);
  log.writeLog("short");
  const std::string huge(5000, 'h');
  log.writeLog("%s", huge.c_str());
  log.writeLog("after");
  log.shutDown();
  const std::vector<std::string> now = bodies(df::LOGFILE_NAME);
  ASSERT_EQ(2u, now.size());
  EXPECT_TRUE(isNote(now[0]));
  EXPECT_EQ("after", now[1]);
  const std::vector<std::string> before = bodies(df::LOGFILE_NAME + ".1");
  ASSERT_EQ(2u, before.size());
  EXPECT_TRUE(isNote(before[0]));
  EXPECT_EQ(huge, before[1]);
}

TEST_F(LogCapTest, UnderTheCapNothingMovesAndStartingAgainKeepsTheCap) {
  df::LogManager& log = df::LogManager::getInstance();
  log.setMaxBytes(100000);
  for (int i = 0; i < 100; ++i) log.writeLog("%s", lineText(i).c_str());
  log.setMaxBytes(0);  // refused: the cap stays
  EXPECT_EQ(100000, log.getMaxBytes());
  log.shutDown();
  EXPECT_FALSE(std::filesystem::exists(df::LOGFILE_NAME + ".1"));
  EXPECT_EQ(100u, logLines().size());
}

class LogFrameTest : public enginetest::EngineTest {};

TEST_F(LogFrameTest, TheEngineTakesTheCapFromItsSettings) {
  df::GameManager& game = df::GameManager::getInstance();
  game.shutDown();
  df::Config config = enginetest::headlessConfig();
  config.log_max_bytes = 2000;
  startEngine(config);
  df::LogManager& log = df::LogManager::getInstance();
  EXPECT_EQ(2000, log.getMaxBytes());
  for (int i = 0; i < 100; ++i) log.writeLog("filler line %d of a long enough text", i);
  log.flush();
  EXPECT_TRUE(std::filesystem::exists(df::LOGFILE_NAME + ".1"));
  EXPECT_LE(std::filesystem::file_size(df::LOGFILE_NAME), 2000u);
}

TEST_F(LogFrameTest, PrefixCarriesTheCurrentFrameNumber) {
  df::LogManager& log = df::LogManager::getInstance();
  step(3);
  const long at_first = df::GameManager::getInstance().getStepCount();
  log.writeLog("after three");
  step(4);
  const long at_second = df::GameManager::getInstance().getStepCount();
  log.writeLog("after seven");
  log.setFlush(true);
  log.writeLog("flushed");
  log.setFlush(false);
  ASSERT_EQ(at_first + 4, at_second);

  std::vector<std::string> ours;
  for (const std::string& line : logLines()) {
    if (line.find("after ") != std::string::npos) ours.push_back(line);
  }
  ASSERT_EQ(2u, ours.size());
  EXPECT_NE(std::string::npos, ours[0].find(" frame " + std::to_string(at_first) + ": after three"));
  EXPECT_NE(std::string::npos, ours[1].find(" frame " + std::to_string(at_second) + ": after seven"));
}

}  // namespace
