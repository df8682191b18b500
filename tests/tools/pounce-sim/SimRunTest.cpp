// Whole runs of pounce-sim on the test data folder: the match set-up in the trace, the cats
// coming to rest, quitting early, refusals with status 2, repeatable seeds, no data, screens.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include "SimRun.h"
#include "TempDir.h"

namespace {

using simtest::JsonValue;
using simtest::objectsOfType;
using simtest::readTrace;
using simtest::runSim;

// Runs the built program from start to end and judges it from outside, by its exit status, its two
// output streams, its trace and the files it leaves. SetUp() copies the test game to "data" in a
// temporary folder, run() writes the key script and starts the program through runSim(), and the
// tests read the trace back. Paths are relative to that folder. Calls of run() share the names
// keys.txt and trace.jsonl, so a test comparing two runs must read the first trace before starting
// the second. Status 2 means refused before the first frame, 1 that the trace could not be written
// out.
class SimRunTest : public ::testing::Test {
 protected:
  // Googletest makes a new fixture object for each test, so a test may delete or spoil files in
  // "data" without harm to the others.
  void SetUp() override { dir.copyFromSource("tests/fixtures/game", "data"); }

  // Runs with the fixture data, the given keys and a trace; returns the status.
  simtest::SimResult run(const std::string& keys, long frames, std::vector<std::string> extra = {}) {
    dir.write("keys.txt", keys);
    std::vector<std::string> args = {"--data", "data", "--frames", std::to_string(frames),
                                     "--input", "keys.txt", "--trace", "trace.jsonl"};
    // Placed last so that an option can be given again: ATraceReplacesOnlyAnEarlierTrace passes a
    // second --trace, and its file is the one that gets the lines.
    args.insert(args.end(), extra.begin(), extra.end());
    return runSim(args);
  }

  testsupport::TempDir dir;
};

TEST_F(SimRunTest, F1BuildsTheArenaInItsFrame) {
  simtest::SimResult result = run("1 press F1\n2 release F1\n", 2, {"--seed", "3"});
  ASSERT_EQ(result.status, 0) << result.err;
  std::vector<JsonValue> trace = readTrace("trace.jsonl");
  ASSERT_EQ(trace.size(), 2u);
  const JsonValue& first = trace[0];
  EXPECT_EQ(first["frame"].asInt(), 1);

  const JsonValue& objects = first["objects"];
  // The checks below go by position: 0 is the title screen, 1 to 7 the platforms, 8 and 9 the
  // walls, 10 and 11 the cats, 12 and 13 the scores. ASSERT stops here when the count is wrong,
  // before an index can miss.
  ASSERT_EQ(objects.size(), 14u);  // the title screen and the 13 objects of the match
  EXPECT_EQ(objects[0]["type"].asString(), "GameStart");
  // The title screen is switched off when the match starts but stays in the list of objects.
  EXPECT_FALSE(objects[0]["active"].asBool());
  for (size_t i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(objects[1 + i]["type"].asString(), "Terrain_Platform");
    // The seven platforms stand 10 apart, from x = 10 for i = 0 to x = 70 for i = 6.
    EXPECT_EQ(objects[1 + i]["x"].asFloat(), 10.0f + 10.0f * i);
    EXPECT_EQ(objects[1 + i]["y"].asFloat(), 20.0f);
  }
  // The walls mirror each other about the middle of the 80 columns: 40 - 36 and 40 + 36.
  const float wall_x[] = {4, 76};
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(objects[8 + i]["type"].asString(), "Terrain_Wall");
    EXPECT_EQ(objects[8 + i]["x"].asFloat(), wall_x[i]);
    EXPECT_EQ(objects[8 + i]["y"].asFloat(), 12.0f);
  }
  for (size_t i = 0; i < 2; ++i) {
    const JsonValue& cat = objects[10 + i];
    SCOPED_TRACE(i);
    EXPECT_EQ(cat["type"].asString(), "Character");
    EXPECT_EQ(cat["player"].asInt(), static_cast<long>(i + 1));
    // 1 is facing right and 0 facing left, so the two cats start face to face.
    EXPECT_EQ(cat["facing"].asInt(), i == 0 ? 1 : 0);
  }
  // The set-up placed them at (30, 5) and (50, 5); by the end of the frame they have their
  // falling sprite and speed but have not moved yet (velocity set in the step).
  EXPECT_EQ(objects[10]["x"].asFloat(), 30.0f);
  EXPECT_EQ(objects[10]["y"].asFloat(), 5.0f);
  EXPECT_EQ(objects[11]["x"].asFloat(), 50.0f);
  EXPECT_EQ(objects[11]["y"].asFloat(), 5.0f);
  for (size_t i = 0; i < 2; ++i) {
    const JsonValue& points = objects[12 + i];
    EXPECT_EQ(points["type"].asString(), "ViewObject");
    EXPECT_EQ(points["player"].asInt(), static_cast<long>(i + 1));
    EXPECT_EQ(points["value"].asInt(), 0);
  }
  ASSERT_EQ(first["music"].size(), 2u);
  EXPECT_EQ(first["music"][0][0].asString(), "title music");
  EXPECT_EQ(first["music"][0][1].asString(), "pause");
  EXPECT_EQ(first["music"][1][0].asString(), "bgm music");
  EXPECT_EQ(first["music"][1][1].asString(), "play");
  // The music list tells what changed in that frame, not what is playing, so it is empty again in
  // the second frame.
  EXPECT_EQ(trace[1]["music"].size(), 0u);
  // Paths were taken from the start folder, not the data folder.
  EXPECT_FALSE(std::filesystem::exists("data/trace.jsonl"));
  EXPECT_TRUE(std::filesystem::exists("data/dragonfly.log"));
}

TEST_F(SimRunTest, CatsFallOntoThePlatformsAndComeToRest) {
  simtest::SimResult result = run("1 press F1\n2 release F1\n", 60);
  ASSERT_EQ(result.status, 0) << result.err;
  std::vector<JsonValue> trace = readTrace("trace.jsonl");
  ASSERT_EQ(trace.size(), 60u);
  for (int player = 1; player <= 2; ++player) {
    SCOPED_TRACE(player);
    std::vector<float> heights;
    for (const JsonValue& line : trace) {
      for (const JsonValue* cat : objectsOfType(line, "Character")) {
        if ((*cat)["player"].asInt() == player) heights.push_back((*cat)["y"].asFloat());
      }
    }
    // F1 acts in frame 1, so a cat must be there in all 60 lines; one missing or doubled would
    // shift the heights against the frames.
    ASSERT_EQ(heights.size(), trace.size());
    // Falling: y grows frame by frame, then stops changing.
    size_t rest = 1;
    while (rest < heights.size() && heights[rest] > heights[rest - 1]) ++rest;
    // rest is the index of the first height that did not grow, so the landing height is the one
    // before it: 5, 6, 7, 7 would give rest = 3 and a landing height of 7. A cat that never lands
    // gives rest = 60 and stops here.
    ASSERT_LT(rest, 40u) << "still falling at frame " << rest;
    // The cat starts at y = 5, so this rules out one that hung in the air and was taken for landed
    // at rest = 1.
    EXPECT_GT(heights[rest - 1], 5.0f);
    // The comparison is exact on purpose: a cat at rest must not tremble by even a fraction of a
    // row.
    for (size_t i = rest; i < heights.size(); ++i) EXPECT_EQ(heights[i], heights[rest - 1]) << i;

    const JsonValue* cat = nullptr;
    for (const JsonValue* c : objectsOfType(trace.back(), "Character")) {
      if ((*c)["player"].asInt() == player) cat = c;
    }
    ASSERT_NE(cat, nullptr);
    EXPECT_EQ((*cat)["state"].asInt(), 0);  // STANDING
    EXPECT_FALSE((*cat)["airborne"].asBool());
    EXPECT_EQ((*cat)["vy"].asFloat(), 0.0f);
    // Its box ends at or just above the platforms' top edge, y = 19.
    float bottom = (*cat)["y"].asFloat() + (*cat)["box"][1].asFloat() + (*cat)["box"][3].asFloat();
    // box[1] is the offset of the box's top edge from y and box[3] its height, so their sum with y
    // is the bottom edge. It may lie anywhere above 18.2 and up to 19.
    EXPECT_LE(bottom, 19.0f);
    EXPECT_GT(bottom, 19.0f - 0.8f);
  }
}

TEST_F(SimRunTest, F3OnTheTitleScreenEndsTheRunEarly) {
  simtest::SimResult result = run("# quit at once\n4 press F3\n", 300);
  EXPECT_EQ(result.status, 0) << result.err;
  std::vector<JsonValue> trace = readTrace("trace.jsonl");
  // The frame in which F3 comes is still traced, so the run has 4 lines, not 3, although --frames
  // allowed 300.
  ASSERT_EQ(trace.size(), 4u);
  EXPECT_EQ(trace.back()["frame"].asInt(), 4);
}

TEST_F(SimRunTest, FramesOptionSetsTheLengthOfTheRun) {
  // Zero comes first, while the folder has no trace yet: readTrace() throws when the file is
  // missing, so a run of no frames must still create an empty one.
  for (long frames : {0L, 1L, 37L}) {
    SCOPED_TRACE(frames);
    simtest::SimResult result = run("", frames);
    ASSERT_EQ(result.status, 0) << result.err;
    std::vector<JsonValue> trace = readTrace("trace.jsonl");
    ASSERT_EQ(trace.size(), static_cast<size_t>(frames));
    for (size_t i = 0; i < trace.size(); ++i) EXPECT_EQ(trace[i]["frame"].asInt(), static_cast<long>(i + 1));
  }
}

TEST_F(SimRunTest, MalformedInputLineStopsBeforeTheFirstFrame) {
  // Removed beforehand so that finding no log afterwards proves that this run wrote none.
  std::filesystem::remove("data/dragonfly.log");
  simtest::SimResult result = run("1 press F1\n\n3 press Q W\n", 10);
  EXPECT_EQ(result.status, 2);
  // The blank second line counts in the numbering, so the bad line is reported as 3.
  EXPECT_NE(result.err.find("keys.txt:3:"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("found 4 words"), std::string::npos) << result.err;
  EXPECT_FALSE(std::filesystem::exists("trace.jsonl"));
  EXPECT_FALSE(std::filesystem::exists("data/dragonfly.log"));
}

TEST_F(SimRunTest, MissingInputFileDataFolderOrTraceFolderAreRefused) {
  std::filesystem::remove("data/dragonfly.log");
  simtest::SimResult no_input = runSim({"--input", "nowhere.txt", "--data", "data"});
  EXPECT_EQ(no_input.status, 2);
  EXPECT_NE(no_input.err.find("nowhere.txt"), std::string::npos) << no_input.err;
  simtest::SimResult no_data = runSim({"--data", "no-such-folder", "--trace", "trace.jsonl"});
  EXPECT_EQ(no_data.status, 2);
  // The trace path was good here, but a run refused for its data folder must not leave an empty
  // trace behind.
  EXPECT_FALSE(std::filesystem::exists("trace.jsonl"));
  EXPECT_NE(no_data.err.find("no-such-folder"), std::string::npos) << no_data.err;
  simtest::SimResult no_trace = runSim({"--data", "data", "--trace", "no-such-folder/t.jsonl"});
  EXPECT_EQ(no_trace.status, 2);
  EXPECT_NE(no_trace.err.find("no-such-folder/t.jsonl"), std::string::npos) << no_trace.err;
  // Checked after all three runs: two of them named a good data folder, and even there the refusal
  // came before the log was opened.
  EXPECT_FALSE(std::filesystem::exists("data/dragonfly.log"));
}

// A trace that cannot be written out (a full disk) fails the run once the frames are done.
TEST_F(SimRunTest, ATraceThatCannotBeWrittenEndsTheRunWithStatus1) {
  // /dev/full is a Linux device that opens normally and fails writes for lack of space. The fault
  // therefore cannot show when the trace is opened, which is why the status is 1 and not 2.
  simtest::SimResult full = runSim({"--data", "data", "--frames", "300", "--trace", "/dev/full"});
  EXPECT_EQ(full.status, 1);
  EXPECT_NE(full.err.find("writing the trace file '/dev/full' failed"), std::string::npos) << full.err;
}

// A trace replaces an earlier trace (or an empty file) and nothing else: settings or a recording
// named by mistake are left whole and the run is refused before its first frame.
TEST_F(SimRunTest, ATraceReplacesOnlyAnEarlierTrace) {
  const std::string settings = "# my settings\nframe_time = 20\n";
  const std::string recording = "# pounce key recording\n# seed 3\n1 press F1\n";
  dir.write("df-config.txt", settings);
  dir.write("rec.txt", recording);
  // A lone brace is how a line of JSON begins, yet it is no trace, so the first character is not
  // enough to let a file be replaced.
  dir.write("short.txt", "{");
  for (const char* kept : {"df-config.txt", "rec.txt", "short.txt"}) {
    SCOPED_TRACE(kept);
    simtest::SimResult result = runSim({"--data", "data", "--frames", "3", "--trace", kept});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find(std::string("cannot write the trace file '") + kept +
                              "': it holds something other than a trace"),
              std::string::npos)
        << result.err;
  }
  EXPECT_EQ(testsupport::readFile("df-config.txt"), settings);
  EXPECT_EQ(testsupport::readFile("rec.txt"), recording);
  EXPECT_EQ(testsupport::readFile("short.txt"), "{");

  dir.write("empty.jsonl", "");
  // The first run fills the empty file, the second makes trace.jsonl with 30 lines, and the third
  // must leave 2 lines there.
  ASSERT_EQ(run("", 30, {"--trace", "empty.jsonl"}).status, 0);
  ASSERT_EQ(run("", 30).status, 0);
  ASSERT_EQ(run("", 2).status, 0);  // shorter, so left-over lines would show
  EXPECT_EQ(readTrace("trace.jsonl").size(), 2u);
  EXPECT_EQ(readTrace("empty.jsonl").size(), 30u);
}

TEST_F(SimRunTest, AnInputThatIsNoFileIsRefusedBeforeTheFirstFrame) {
  std::filesystem::remove("data/dragonfly.log");
  // Both names can be opened for reading, so a successful open proves nothing. A directory has no
  // bytes to read, and /dev/zero gives them without end, so reading it to the end would never
  // finish.
  for (const char* input : {"data", "/dev/zero"}) {
    SCOPED_TRACE(input);
    simtest::SimResult result = runSim({"--data", "data", "--input", input, "--trace", "trace.jsonl"});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find(std::string(input) + ": cannot read the input file: "), std::string::npos)
        << result.err;
    EXPECT_FALSE(std::filesystem::exists("trace.jsonl"));
    EXPECT_FALSE(std::filesystem::exists("data/dragonfly.log"));
  }
}

TEST_F(SimRunTest, ATraceIntoAPipeNobodyReadsIsRefusedAtOnce) {
  ASSERT_EQ(0, mkfifo("trace.fifo", 0644));
  // Opening a pipe for writing normally waits for a reader, and none comes here. A program that
  // waited would be killed at runSim()'s deadline and show status -1 instead of 2.
  simtest::SimResult result = runSim({"--data", "data", "--frames", "3", "--trace", "trace.fifo"});
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("'trace.fifo' is a named pipe that nobody reads"), std::string::npos) << result.err;
  // A device is still a fine place for a trace.
  simtest::SimResult to_null = runSim({"--data", "data", "--frames", "3", "--trace", "/dev/null"});
  EXPECT_EQ(to_null.status, 0) << to_null.err;
}

TEST_F(SimRunTest, OddDataFilesAreRefusedAndTheGameGoesOn) {
  namespace fs = std::filesystem;
  fs::remove("data/sprites/gamestart-spr.txt");
  ASSERT_EQ(0, mkfifo("data/sprites/gamestart-spr.txt", 0644));  // no writer: opening it would block
  fs::remove("data/sprites/one_laser-spr.txt");
  // The link itself is harmless; the log must name the kind of what it points to, an endless
  // device.
  fs::create_symlink("/dev/zero", "data/sprites/one_laser-spr.txt");
  // 100 << 20 is 104857600, the size the log line must state. Growing the file this way leaves a
  // hole, so the test writes no 100 MB to the disk.
  fs::resize_file("data/sprites/terrain_wall-spr.txt", 100u << 20);  // 100 MB, sparse
  fs::remove("data/sounds/jump_1.ogg");
  fs::create_directory("data/sounds/jump_1.ogg");
  fs::remove("data/sounds/title_music.ogg");
  ASSERT_EQ(0, mkfifo("data/sounds/title_music.ogg", 0644));

  // Five data files are now unreadable in different ways, and the run must still end with status
  // 0: a bad picture or sound costs that item, not the game.
  simtest::SimResult result = run("1 press F1\n2 release F1\n", 5, {"--seed", "3"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(readTrace("trace.jsonl").size(), 5u);
  std::istringstream log(testsupport::readFile("data/dragonfly.log"));
  const struct {
    const char* file;
    const char* reason;
    int lines;  // sounds load under two labels
  } refused[] = {
      {"sprites/gamestart-spr.txt", "is a named pipe (FIFO)", 1},
      {"sprites/one_laser-spr.txt", "is a character device", 1},
      {"sprites/terrain_wall-spr.txt", "is 104857600 bytes, more than the", 1},
      {"sounds/jump_1.ogg", "is a directory", 2},
      {"sounds/title_music.ogg", "is a named pipe (FIFO)", 1},
  };
  std::vector<std::string> lines;
  for (std::string line; std::getline(log, line);) lines.push_back(line);
  for (const auto& c : refused) {
    SCOPED_TRACE(c.file);
    int found = 0;
    for (const std::string& line : lines) {
      if (line.find(std::string("cannot load '") + c.file + "'") == std::string::npos) continue;
      ++found;
      EXPECT_NE(line.find(c.reason), std::string::npos) << line;
    }
    // The count is exact, so a refusal that goes unlogged fails the test, and so does one logged
    // more often than the file is asked for.
    EXPECT_EQ(found, c.lines);
  }
  // The match was still set up, without the pictures that could not be read.
  const std::vector<JsonValue> trace = readTrace("trace.jsonl");
  // The walls' own picture was the oversized file, so their presence shows that an object does not
  // depend on its sprite.
  EXPECT_EQ(objectsOfType(trace.back(), "Terrain_Wall").size(), 2u);
}

TEST_F(SimRunTest, BadArgumentsGiveStatus2AndTheUsageLine) {
  // One case for each way to go wrong: a negative number, a missing value, an unknown option, a
  // word for a number, a frame below 1 and a stray word. The exact wording is left to the parser's
  // own tests.
  const std::vector<std::vector<std::string>> cases = {
      {"--frames", "-1"}, {"--frames"}, {"--speed", "2"}, {"--seed", "x"}, {"--screen", "0"}, {"data"}};
  for (const std::vector<std::string>& args : cases) {
    SCOPED_TRACE(args[0]);
    // Called directly, not through run(), which would add valid options of its own around the bad
    // ones.
    simtest::SimResult result = runSim(args);
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("usage: pounce-sim [--data DIR]"), std::string::npos) << result.err;
  }
}

// A run with jumps, dashes and landings: many sounds, whose variants come from the seed.
const char* const LIVELY_KEYS =
    "1 press F1\n2 release F1\n20 press W\n21 release W\n24 press E\n25 release E\n"
    "40 press I\n41 release I\n44 press U\n45 release U\n60 press W\n61 release W\n";

TEST_F(SimRunTest, SameSeedGivesTheSameTraceByteForByte) {
  ASSERT_EQ(run(LIVELY_KEYS, 90, {"--seed", "11"}).status, 0);
  std::string first = testsupport::readFile("trace.jsonl");
  ASSERT_EQ(run(LIVELY_KEYS, 90, {"--seed", "11"}).status, 0);
  std::string second = testsupport::readFile("trace.jsonl");
  // Two empty traces would also be equal, so the first must hold something.
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first, second);

  // The seed is used: one of a few other seeds picks other sound variants.
  bool differs = false;
  // Another seed may by chance pick the same variants, so three are tried and one difference is
  // enough.
  for (const char* seed : {"12", "13", "14"}) {
    ASSERT_EQ(run(LIVELY_KEYS, 90, {"--seed", seed}).status, 0);
    if (testsupport::readFile("trace.jsonl") != first) differs = true;
  }
  EXPECT_TRUE(differs);
}

TEST_F(SimRunTest, DataFolderSettingsAreReadAndSeedOptionOverridesTheirs) {
  dir.write("data/df-config.txt",
            "window_horizontal_chars = 100\nrandom_seed = 11\nframe_time = soon\n");
  simtest::SimResult wide = run("1 press F1\n2 release F1\n", 3, {"--screen", "1"});
  ASSERT_EQ(wide.status, 0) << wide.err;
  // The settings' warning is shown, and the run goes on.
  EXPECT_NE(wide.err.find("df-config.txt:3:"), std::string::npos) << wide.err;
  std::istringstream out(wide.out);
  std::string line;
  std::getline(out, line);
  EXPECT_EQ(line, "--- frame 1 ---");
  std::getline(out, line);
  // The first row of the grid is as wide as the window_horizontal_chars setting, 100 instead of
  // 80.
  EXPECT_EQ(line.size(), 100u);
  std::vector<JsonValue> trace = readTrace("trace.jsonl");
  ASSERT_EQ(objectsOfType(trace[0], "Character").size(), 2u);
  // The cats are placed 10 to either side of the middle: 30 and 50 in a window of 80, 40 and 60 in
  // one of 100.
  EXPECT_EQ((*objectsOfType(trace[0], "Character")[0])["x"].asFloat(), 40.0f);
  EXPECT_EQ((*objectsOfType(trace[0], "Character")[1])["x"].asFloat(), 60.0f);

  // The settings' seed, and --seed in its place.
  dir.write("data/df-config.txt", "random_seed = 11\n");
  // Four runs, compared crosswise: seed 11 from the settings must equal seed 11 from the option,
  // and seed 12 given over the settings' 11 must equal seed 12 with no settings at all.
  ASSERT_EQ(run(LIVELY_KEYS, 90).status, 0);
  std::string seeded_by_file = testsupport::readFile("trace.jsonl");
  ASSERT_EQ(run(LIVELY_KEYS, 90, {"--seed", "12"}).status, 0);
  std::string overridden = testsupport::readFile("trace.jsonl");
  ASSERT_NE(overridden, seeded_by_file);  // these two seeds pick other sound variants
  // With the settings gone, the seed of the next two runs can come from nowhere but --seed.
  std::filesystem::remove("data/df-config.txt");
  ASSERT_EQ(run(LIVELY_KEYS, 90, {"--seed", "11"}).status, 0);
  EXPECT_EQ(testsupport::readFile("trace.jsonl"), seeded_by_file);
  ASSERT_EQ(run(LIVELY_KEYS, 90, {"--seed", "12"}).status, 0);
  EXPECT_EQ(testsupport::readFile("trace.jsonl"), overridden);
}

TEST_F(SimRunTest, EmptyDataFolderStillReachesTheTitleScreenWhoseKeysAct) {
  std::filesystem::create_directory("empty");
  dir.write("keys.txt", "2 press F1\n3 release F1\n");
  simtest::SimResult start = runSim({"--data", "empty", "--frames", "5", "--input", "keys.txt",
                                     "--trace", "trace.jsonl"});
  ASSERT_EQ(start.status, 0) << start.err;
  std::vector<JsonValue> trace = readTrace("trace.jsonl");
  ASSERT_EQ(trace.size(), 5u);
  ASSERT_EQ(trace[0]["objects"].size(), 1u);
  EXPECT_EQ(trace[0]["objects"][0]["type"].asString(), "GameStart");
  EXPECT_TRUE(trace[0]["objects"][0]["active"].asBool());
  // There is no picture to load in an empty folder, so the title screen is traced with a null
  // sprite and still takes keys.
  EXPECT_TRUE(trace[0]["objects"][0]["sprite"].isNull());
  // F1 comes in frame 2, which is trace[1]; the match has its full 14 objects even with nothing to
  // draw them.
  EXPECT_EQ(trace[1]["objects"].size(), 14u);
  EXPECT_FALSE(trace[1]["objects"][0]["active"].asBool());
  EXPECT_EQ(objectsOfType(trace[1], "Character").size(), 2u);

  dir.write("keys.txt", "3 press F3\n");
  simtest::SimResult quit = runSim({"--data", "empty", "--frames", "50", "--input", "keys.txt",
                                    "--trace", "trace.jsonl"});
  EXPECT_EQ(quit.status, 0) << quit.err;
  EXPECT_EQ(readTrace("trace.jsonl").size(), 3u);
}

TEST_F(SimRunTest, ScreenPrintsTheGridAfterThoseFrames) {
  // The frames are asked for out of order and come out in the order they are played. Frame 99 lies
  // past the end of the run and prints nothing, without an error.
  simtest::SimResult result =
      run("1 press F1\n2 release F1\n", 21, {"--screen", "20", "--screen", "2", "--screen", "99"});
  ASSERT_EQ(result.status, 0) << result.err;
  std::istringstream out(result.out);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(out, line)) lines.push_back(line);
  // A grid takes 25 lines, its heading and 24 rows, and two of the three frames asked for were
  // reached. The headings are therefore at 0 and 25.
  ASSERT_EQ(lines.size(), 2u * 25u);
  EXPECT_EQ(lines[0], "--- frame 2 ---");
  EXPECT_EQ(lines[25], "--- frame 20 ---");
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i % 25 != 0) {
      EXPECT_EQ(lines[i].size(), 80u) << "line " << i;
    }
  }
  // Frame 20: the score displays on row 1 (label, blank, value), the platforms on rows 19 and 20, and both cats
  // standing (their top rows read player, facing and pose: "1>S", "2<S").
  const std::vector<std::string> rows(lines.begin() + 26, lines.begin() + 50);
  // rows starts just after the second heading, at lines[26], so rows[n] is row n of the screen at
  // frame 20.
  EXPECT_NE(rows[1].find("Player 1:  0"), std::string::npos) << rows[1];
  EXPECT_NE(rows[1].find("Player 2:  0"), std::string::npos) << rows[1];
  // The platforms' top edge is at y = 19 and is drawn with '='; the row under it is filled with
  // '#'.
  EXPECT_NE(rows[19].find("=========="), std::string::npos) << rows[19];
  EXPECT_NE(rows[20].find("##########"), std::string::npos) << rows[20];
  bool one = false;
  bool two = false;
  // The cats are looked for in all the rows, so the test does not depend on where exactly their
  // top row falls.
  for (const std::string& row : rows) {
    one = one || row.find("1>S") != std::string::npos;
    two = two || row.find("2<S") != std::string::npos;
  }
  EXPECT_TRUE(one);
  EXPECT_TRUE(two);
}

}  // namespace
