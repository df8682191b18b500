// A game played in a terminal, seeded from the clock and recorded, replays in pounce-sim: the
// game's own log lines of the two runs agree frame by frame.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "PtyTerminal.h"
#include "TempDir.h"

namespace {

using testsupport::PtyTerminal;

const int WAIT_MS = 20000;

// Kitty keyboard protocol: a key as its code point, pressed, then released (event type 3).
std::string press(int code) { return "\x1b[" + std::to_string(code) + "u"; }
std::string release(int code) { return "\x1b[" + std::to_string(code) + ";1:3u"; }

struct LogLine {
  long frame;
  std::string message;
  bool operator==(const LogLine& other) const { return frame == other.frame && message == other.message; }
};

std::ostream& operator<<(std::ostream& out, const LogLine& line) {
  return out << "frame " << line.frame << ": " << line.message;
}

// Lines the front ends write differently (their own start-up, audio and display, and the count
// of sounds the audio output took) are left out; what stays is the game's and the world manager's.
bool frontEndLine(const std::string& message) {
  const char* const prefixes[] = {"GameManager", "DisplayManager", "InputManager", "ResourceManager",
                                  "LogManager",  "Terminal",       "Audio",        "Sound",
                                  "Music",       "Window",         "Sfml",         "SFML",
                                  "loadResources"};
  for (const char* prefix : prefixes) {
    if (message.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

// "HH:MM:SS.mmm frame N: message" without the time, up to and including frame `last`.
std::vector<LogLine> gameLines(const std::string& log, long last) {
  std::vector<LogLine> out;
  std::istringstream in(log);
  std::string line;
  while (std::getline(in, line)) {
    size_t at = line.find(" frame ");
    size_t colon = line.find(": ", at == std::string::npos ? 0 : at);
    if (at == std::string::npos || colon == std::string::npos) continue;
    long frame = std::strtol(line.c_str() + at + 7, nullptr, 10);
    std::string message = line.substr(colon + 2);
    if (frame <= last && !frontEndLine(message)) out.push_back(LogLine{frame, message});
  }
  return out;
}

// The frame of the n-th line (counting from 1) whose message is `message`; -1 when there are fewer.
long frameOfNth(const std::string& log, const std::string& message, int n) {
  for (const LogLine& line : gameLines(log, 1L << 40)) {
    if (line.message == message && --n == 0) return line.frame;
  }
  return -1;
}

class RecordReplayInTerminal : public ::testing::Test {
 protected:
  void pause(int ms) {
    terminal->waitFor([] { return false; }, ms);
  }

  testsupport::TempDir dir;
  std::unique_ptr<PtyTerminal> terminal;
};

TEST_F(RecordReplayInTerminal, APlayedGameReplaysToTheSameGameLog) {
#if !defined(POUNCE_GAME_BINARY) || !defined(POUNCE_SIM)
  GTEST_SKIP() << "the game or pounce-sim is not part of this build";
#else
  for (const char* run : {"played", "replayed"}) {
    dir.copyFromSource("tests/fixtures/game/sprites", std::string(run) + "/sprites");
    dir.copyFromSource("tests/fixtures/game/sounds", std::string(run) + "/sounds");
  }
  dir.write("played/df-config.txt", "frontend = terminal\nrecord_file = keys.txt\n");
  terminal = std::make_unique<PtyTerminal>(PtyTerminal::Options{});
  std::string error;
  ASSERT_TRUE(terminal->start(POUNCE_GAME_BINARY, {}, dir.path() + "/played", error)) << error;
  ASSERT_TRUE(terminal->waitForText("POUNCE!", WAIT_MS)) << terminal->screen().text();

  terminal->send("\x1b[P");
  terminal->send("\x1b[1;1:3P");
  ASSERT_TRUE(terminal->waitForText("Player 1:", WAIT_MS)) << terminal->screen().text();
  pause(600);  // the cats land
  // Player one runs right and jumps, player two charges and fires a laser, then runs left.
  terminal->send(press('d'));
  pause(100);
  terminal->send(press('w'));
  pause(60);
  terminal->send(release('w'));
  terminal->send(press('h'));
  pause(400);
  terminal->send(release('d'));
  terminal->send(release('h'));
  terminal->send(press('j'));
  pause(300);
  terminal->send(release('j'));
  terminal->send(press('q'));
  terminal->send(release('q'));
  pause(200);
  // F3 knocks out both cats; once both are back the run has gone far enough.
  terminal->send("\x1b[13~");
  terminal->send("\x1b[13;1:3~");
  const std::string played_log = dir.path() + "/played/dragonfly.log";
  const int made_before = 2;  // the two cats of the match set-up
  ASSERT_TRUE(terminal->waitFor(
      [&] { return frameOfNth(testsupport::readFile(played_log), "CHARACTER MADE!", made_before + 2) > 0; },
      WAIT_MS))
      << testsupport::readFile(played_log);
  terminal->signal(SIGTERM);
  int status = -1;
  ASSERT_TRUE(terminal->waitForExit(WAIT_MS, status));

  const std::string played = testsupport::readFile(played_log);
  const long back = frameOfNth(played, "CHARACTER MADE!", made_before + 2);
  ASSERT_GT(back, 1);
  const std::string recording = testsupport::readFile(dir.path() + "/played/keys.txt");
  ASSERT_EQ(recording.rfind("# pounce key recording\n# seed ", 0), 0u) << recording;
  const size_t seed_at = recording.find("# seed ") + 7;
  const std::string seed = recording.substr(seed_at, recording.find('\n', seed_at) - seed_at);
  for (const char* key : {"press F1", "press D", "press W", "press H", "release H", "press J", "press Q", "press F3"}) {
    EXPECT_NE(recording.find(key), std::string::npos) << key << " missing from\n" << recording;
  }
  dir.write("replayed/keys.txt", recording);

  const std::string command = std::string("cd '") + dir.path() + "/replayed' && '" + POUNCE_SIM +
                              "' --seed " + seed + " --input keys.txt --frames " + std::to_string(back) +
                              " > sim.out 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << testsupport::readFile(dir.path() + "/replayed/sim.out");
  const std::string replayed = testsupport::readFile(dir.path() + "/replayed/dragonfly.log");

  // The frame of the return itself may have been cut short by the signal; all before it is whole.
  std::vector<LogLine> expected = gameLines(played, back - 1);
  std::vector<LogLine> got = gameLines(replayed, back - 1);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(got, expected);
  EXPECT_EQ(frameOfNth(replayed, "CHARACTER MADE!", made_before + 2), back);
  // The laser was fired and the F3 knock-out is in the compared part.
  bool laser = false;
  bool knocked_out = false;
  for (const LogLine& line : expected) {
    laser = laser || line.message == "Laser::laser(): Laser created!";
    knocked_out = knocked_out || line.message == "DeathEffect::DeathEffect(): TWO TYPE";
  }
  EXPECT_TRUE(laser);
  EXPECT_TRUE(knocked_out);
#endif
}

}  // namespace
