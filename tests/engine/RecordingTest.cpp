// Tests of key recording: with a record file set, the mark and seed lines and every delivered press
// and release are written as "FRAME press KEY" / "FRAME release KEY", ready to be replayed; no
// existing file is ever written over, and every game gets a file of its own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "FullDisk.h"
#include "df/KeyRecorder.h"

namespace {

// Plays short headless games with a record file set and compares the resulting text, line by line
// or whole, with what the key script should have produced. There is no fixture: a test starts and
// shuts down the one GameManager itself, directly or through playOneGame. TempDir comes first in
// each test because the recording and dragonfly.log have relative names and must land in its
// folder. Recordings that fail never stop a game, so those tests look for the reason in the log or
// in KeyRecorder's failure text.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

TEST(RecordingTest, WritesTheSeedAndEveryPressAndRelease) {
  testsupport::TempDir dir;
  df::Config config = enginetest::headlessConfig();
  config.random_seed = 1234;
  config.record_file = "keys.txt";
  df::HeadlessParts parts{};
  df::GameManager& game = df::GameManager::getInstance();
  ASSERT_EQ(0, game.startUp(config, df::makeHeadlessFrontEnd(&parts)));
  parts.keys->schedule(2, df::Keyboard::A, df::KEY_PRESSED);
  parts.keys->schedule(2, df::Keyboard::SEMICOLON, df::KEY_PRESSED);
  parts.keys->schedule(4, df::Keyboard::A, df::KEY_RELEASED);
  parts.keys->schedule(4, df::Keyboard::A, df::KEY_RELEASED);  // not down: not delivered, not recorded
  parts.keys->schedule(5, df::Keyboard::F3, df::KEY_PRESSED);
  parts.keys->schedule(5, df::Keyboard::F3, df::KEY_RELEASED);
  // Frames count from 1, so four steps stop just before the F3 events of frame 5. The file is read
  // while the game still runs, hence no end line yet.
  for (int i = 0; i < 4; ++i) game.step();
  // Lines are flushed as they are written.
  EXPECT_EQ((std::vector<std::string>{"# pounce key recording", "# seed 1234", "2 press A", "2 press SEMICOLON",
                                      "4 release A"}),
            lines(testsupport::readFile("keys.txt")));
  // Frames 5 to 7. F3 goes down and up within frame 5 and both events are kept in order; the end
  // line, written at shutdown, carries the last frame number, 7.
  for (int i = 0; i < 3; ++i) game.step();
  game.shutDown();
  EXPECT_EQ((std::vector<std::string>{"# pounce key recording", "# seed 1234", "2 press A", "2 press SEMICOLON",
                                      "4 release A", "5 press F3", "5 release F3", "# end 7"}),
            lines(testsupport::readFile("keys.txt")));
}

TEST(RecordingTest, ASeedFromTheClockIsWrittenToo) {
  testsupport::TempDir dir;
  df::Config config = enginetest::headlessConfig();
  config.has_random_seed = false;
  config.record_file = "keys.txt";
  df::GameManager& game = df::GameManager::getInstance();
  ASSERT_EQ(0, game.startUp(config, df::makeHeadlessFrontEnd()));
  game.shutDown();
  std::vector<std::string> got = lines(testsupport::readFile("keys.txt"));
  // Mark, seed and end line. This has to be an ASSERT because the lines below index into the
  // vector.
  ASSERT_EQ(3u, got.size());
  EXPECT_EQ(got[2], "# end 0");
  // rfind with position 0 can match only at the start, so this is a prefix test. The 7 below is
  // the length of "# seed ".
  ASSERT_EQ(0u, got[1].rfind("# seed ", 0)) << got[1];
  std::string digits = got[1].substr(7);
  // An empty string would pass the digit check below, since it holds no character that is not a
  // digit.
  ASSERT_FALSE(digits.empty());
  EXPECT_EQ(std::string::npos, digits.find_first_not_of("0123456789")) << got[1];
}

TEST(RecordingTest, NoRecordFileWritesNothingAndAnUnwritableOneIsLogged) {
  testsupport::TempDir dir;
  df::GameManager& game = df::GameManager::getInstance();
  df::HeadlessParts parts{};
  ASSERT_EQ(0, game.startUp(enginetest::headlessConfig(), df::makeHeadlessFrontEnd(&parts)));
  parts.keys->press(df::Keyboard::A);
  game.step();
  game.shutDown();
  df::Config config = enginetest::headlessConfig();
  config.record_file = "no/such/folder/keys.txt";
  // The folder does not exist, yet startUp still returns 0: the game runs without a recording.
  ASSERT_EQ(0, game.startUp(config, df::makeHeadlessFrontEnd()));
  game.shutDown();
  std::string log = testsupport::readFile("dragonfly.log");
  EXPECT_NE(std::string::npos, log.find("no/such/folder/keys.txt")) << log;
}

// One game started with `record_file` set to `path`; presses A in its first frame.
void playOneGame(const std::string& path, unsigned int seed) {
  df::Config config = enginetest::headlessConfig();
  config.random_seed = seed;
  config.record_file = path;
  df::HeadlessParts parts{};
  df::GameManager& game = df::GameManager::getInstance();
  // A failed ASSERT leaves only this helper; the calling test goes on to its own checks.
  ASSERT_EQ(0, game.startUp(config, df::makeHeadlessFrontEnd(&parts)));
  parts.keys->schedule(1, df::Keyboard::A, df::KEY_PRESSED);
  game.step();
  game.shutDown();
}

TEST(RecordingTest, EachGameGetsANewFileBesideTheEarlierRecordings) {
  testsupport::TempDir dir;
  // An occupied numbered name is passed over, whatever holds it. That differs from the plain name:
  // if that one holds something other than a recording, there is no recording at all.
  dir.write("runs/keys-3.txt", "notes that happen to have a recording's name\n");
  playOneGame("runs/keys.txt", 1);
  playOneGame("runs/keys.txt", 2);
  playOneGame("runs/keys.txt", 3);  // keys-3.txt is taken by something else: skipped, untouched
  EXPECT_EQ(testsupport::readFile("runs/keys.txt"), "# pounce key recording\n# seed 1\n1 press A\n# end 1\n");
  EXPECT_EQ(testsupport::readFile("runs/keys-2.txt"), "# pounce key recording\n# seed 2\n1 press A\n# end 1\n");
  EXPECT_EQ(testsupport::readFile("runs/keys-3.txt"), "notes that happen to have a recording's name\n");
  // The third game finds keys.txt and keys-2.txt to be recordings and keys-3.txt taken, so it ends
  // up at 4. The seed in each file tells which game wrote it.
  EXPECT_EQ(testsupport::readFile("runs/keys-4.txt"), "# pounce key recording\n# seed 3\n1 press A\n# end 1\n");
  const std::string log = testsupport::readFile("dragonfly.log");
  EXPECT_NE(log.find("Recording the keys to 'runs/keys-4.txt'"), std::string::npos) << log;
}

TEST(RecordingTest, AFileThatIsNotARecordingIsNeverWrittenOver) {
  testsupport::TempDir dir;
  const std::string config_text = "frame_time = 20\n";
  const std::string sprite_text = "frames 1\nwidth 1\nheight 1\nframe\nx\nend\n";
  dir.write("df-config.txt", config_text);
  dir.write("sprites/cat-spr.txt", sprite_text);
  dir.write("seedless.txt", "# seed 5\n1 press A\n");  // a script, not a recording of the game's
  std::filesystem::create_directory("folder");
  // Opening a pipe for reading normally blocks until a writer comes, so a careless look at the
  // file's first line would hang the game here.
  ASSERT_EQ(0, mkfifo("pipe", 0644));
  // The link's target is missing, so an existence test that follows links would call the name
  // free.
  std::filesystem::create_symlink("nowhere/at/all", "dangling");
  // Reads from here never end and never bring a newline, so looking for the mark must stop after a
  // bounded number of bytes.
  std::filesystem::create_symlink("/dev/zero", "zeros");
  // The numbered names are those a second recording would get; none may appear. The last case is
  // the engine's own log, which the game is writing to at that moment.
  const struct {
    const char* path;
    const char* numbered;
  } cases[] = {{"df-config.txt", "df-config-2.txt"}, {"sprites/cat-spr.txt", "sprites/cat-spr-2.txt"},
               {"seedless.txt", "seedless-2.txt"},   {"folder", "folder-2"},
               {"pipe", "pipe-2"},                   {"dangling", "dangling-2"},
               {"zeros", "zeros-2"},                 {"dragonfly.log", "dragonfly-2.log"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    playOneGame(c.path, 9);
    const std::string log = testsupport::readFile("dragonfly.log");
    EXPECT_NE(log.find(std::string("No key recording: '") + c.path + "' already exists and is not a key recording"),
              std::string::npos)
        << log;
    EXPECT_FALSE(std::filesystem::exists(c.numbered));
  }
  EXPECT_EQ(testsupport::readFile("df-config.txt"), config_text);
  EXPECT_EQ(testsupport::readFile("sprites/cat-spr.txt"), sprite_text);
  EXPECT_EQ(testsupport::readFile("seedless.txt"), "# seed 5\n1 press A\n");
  EXPECT_TRUE(std::filesystem::is_symlink("dangling"));
  // Nothing was created through the dangling link either.
  EXPECT_FALSE(std::filesystem::exists("nowhere"));
}

TEST(RecordingTest, NumberedNamesGoBeforeTheExtension) {
  testsupport::TempDir dir;
  // Only a dot inside the last path part starts an extension: the dot in "runs.d" belongs to the
  // folder, a leading dot as in ".keys" belongs to the name, and of several dots the last counts.
  const struct {
    const char* path;
    const char* second;
  } cases[] = {
      {"keys.txt", "keys-2.txt"},       {"runs/keys.txt", "runs/keys-2.txt"}, {"keys", "keys-2"},
      {"runs.d/keys", "runs.d/keys-2"}, {".keys", ".keys-2"},                 {"a/b.c.txt", "a/b.c-2.txt"},
  };
  std::filesystem::create_directories("runs");
  std::filesystem::create_directories("runs.d");
  std::filesystem::create_directories("a");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // The first game takes the plain name and the second must move to the numbered one; seed 5 in
    // that file proves which game wrote it.
    playOneGame(c.path, 4);
    playOneGame(c.path, 5);
    EXPECT_EQ(testsupport::readFile(c.second), "# pounce key recording\n# seed 5\n1 press A\n# end 1\n");
  }
}

// A recording that cannot be written is never lost unsaid: one that cannot even take its first
// lines is not left behind empty, and one whose disk fills during the game keeps what fitted;
// both are logged and kept as the recorder's failure for the program to tell its player.
TEST(RecordingTest, AFullDiskIsLoggedAndKeptAsTheFailure) {
  testsupport::TempDir dir;
  // Declared after dir and so destroyed before it, while the folder it is mounted in still exists.
  testsupport::FullDisk disk(dir.path() + "/full");
  if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
  df::GameManager& game = df::GameManager::getInstance();
  df::Config config = enginetest::headlessConfig();
  config.record_file = "full/keys.txt";
  ASSERT_EQ(0, game.startUp(config, df::makeHeadlessFrontEnd()));
  EXPECT_FALSE(df::KeyRecorder::getInstance().isOpen());
  game.shutDown();
  EXPECT_FALSE(std::filesystem::exists("full/keys.txt"));
  // The failure text outlives shutDown, so a program can still show it after the game. Only the
  // next startUp clears it, as checked further down.
  EXPECT_NE(df::KeyRecorder::getInstance().failure().find("No space left on device"), std::string::npos);
  EXPECT_NE(testsupport::readFile("dragonfly.log").find("No key recording: cannot write 'full/keys.txt'"),
            std::string::npos);

  disk.freeBytes(4096);
  config.random_seed = 6;
  df::HeadlessParts parts{};
  ASSERT_EQ(0, game.startUp(config, df::makeHeadlessFrontEnd(&parts)));
  EXPECT_TRUE(df::KeyRecorder::getInstance().failure().empty());
  const int frames = 1000;  // a line a frame, more than the free page holds
  for (int frame = 1; frame <= frames; ++frame) {
    // Odd frames press and even ones release, so each event is a real change of the key. A
    // repeated press or release would not give a line for every frame.
    parts.keys->schedule(frame, df::Keyboard::A, frame % 2 == 1 ? df::KEY_PRESSED : df::KEY_RELEASED);
  }
  // The lines would need about 12,900 bytes against 4096 free, so the disk fills roughly a third
  // of the way through. The game must keep stepping after that.
  for (int frame = 1; frame <= frames; ++frame) game.step();
  // Checked before shutDown: the recorder closes itself at the failed write.
  EXPECT_FALSE(df::KeyRecorder::getInstance().isOpen());
  game.shutDown();
  const std::string failure = df::KeyRecorder::getInstance().failure();
  EXPECT_EQ(failure, "'full/keys.txt': No space left on device");
  const std::string log = testsupport::readFile("dragonfly.log");
  EXPECT_NE(log.find("Error! Writing the key recording " + failure), std::string::npos) << log;
  const std::vector<std::string> kept = lines(testsupport::readFile("full/keys.txt"));
  // About 320 lines fit in 4096 bytes, so 100 is a loose lower bound that still shows the earlier
  // lines were kept.
  ASSERT_GT(kept.size(), 100u);
  EXPECT_EQ(kept[0], df::RECORDING_MARK);
  EXPECT_EQ(kept[1], "# seed 6");
  EXPECT_EQ(kept[2], "1 press A");
}

// Plays three frames with a recording and dies without shutting down.
[[noreturn]] void recordAndCrash() {
  df::Config config = enginetest::headlessConfig();
  config.random_seed = 77;
  config.record_file = "keys.txt";
  df::HeadlessParts parts{};
  df::GameManager& game = df::GameManager::getInstance();
  // _Exit with a nonzero code also counts as a death, so a failed start passes EXPECT_DEATH; the
  // comparison of the file afterwards is what catches it.
  if (game.startUp(config, df::makeHeadlessFrontEnd(&parts)) != 0) std::_Exit(3);
  parts.keys->schedule(1, df::Keyboard::W, df::KEY_PRESSED);
  parts.keys->schedule(3, df::Keyboard::W, df::KEY_RELEASED);
  for (int i = 0; i < 3; ++i) game.step();
  // abort runs no destructors and no shutdown, so the file holds only what was already flushed
  // line by line, and no end line.
  std::abort();
}

// A game that dies without shutting down still leaves every key it received in its recording.
TEST(RecordingDeathTest, ACrashLosesNoRecordedKey) {
  testsupport::TempDir dir;
  // The "threadsafe" style would run the test again from its start in a new process, with a
  // TempDir of its own, and the parent would find no keys.txt here.
  GTEST_FLAG_SET(death_test_style, "fast");  // the child must share this working folder
  EXPECT_DEATH(recordAndCrash(), "");
  EXPECT_EQ(testsupport::readFile("keys.txt"), "# pounce key recording\n# seed 77\n1 press W\n3 release W\n");
}

}  // namespace
