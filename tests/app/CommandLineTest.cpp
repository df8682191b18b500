// The game's command line: every option in both spellings, settings laid over the file's, and a
// one-line reason for each refusal; then the program itself: --help, --version and exit status 2.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "TempDir.h"
#include "df/Config.h"
#include "app/CommandLine.h"

namespace {

// Checks the parser twice over: in process, by handing word lists to CommandLine::parse and
// reading the fields or the error it fills in, and from outside, by running the built program
// through the shell. The in-process tests share this helper, which puts the program's name in
// front because the parser expects an argv. Settings are checked one step further, by laying the
// parsed line over a df::Config. The outside tests are built only when POUNCE_PROGRAM is defined,
// and the comparison with the simulator only when POUNCE_SIM_PROGRAM is too; they judge exit
// status, stdout and stderr.
bool parse(std::vector<const char*> words, CommandLine& out, std::string& error) {
  words.insert(words.begin(), "pounce");
  // The count takes in the name just inserted, and no null pointer ends the array, so the parser
  // has to stop by the count.
  return CommandLine::parse(static_cast<int>(words.size()), words.data(), out, error);
}

TEST(CommandLineTest, ReadsEveryOptionInBothSpellings) {
  CommandLine line;
  std::string error;
  ASSERT_TRUE(parse({"--data", "d1", "--frontend=headless", "--config", "c.txt"}, line, error)) << error;
  EXPECT_EQ(line.data_folder, "d1");
  EXPECT_EQ(line.config_file, "c.txt");
  EXPECT_FALSE(line.help);
  EXPECT_FALSE(line.version);
  ASSERT_TRUE(parse({"--data=d2", "--version", "--help"}, line, error)) << error;
  EXPECT_EQ(line.data_folder, "d2");
  EXPECT_TRUE(line.help);
  EXPECT_TRUE(line.version);
  // The same object was last filled with d2, so the empty folder below shows that a successful
  // parse replaces the earlier result instead of adding to it.
  ASSERT_TRUE(parse({}, line, error));
  EXPECT_EQ(line.data_folder, "");
}

TEST(CommandLineTest, TheComputersLevelMayBeLeftOut) {
  const struct {
    std::vector<const char*> words;
    // Empty when --cpu came without a level; line.cpu is true either way, so the two together tell
    // "no level" from "no --cpu".
    const char* level;
    const char* frontend;  // the option after --cpu is still read as one
  } cases[] = {
      {{"--cpu"}, "", ""},
      {{"--cpu", "hard"}, "hard", ""},
      {{"--cpu=easy"}, "easy", ""},
      {{"--cpu", "--frontend", "headless"}, "", "headless"},
      {{"--frontend", "terminal", "--cpu", "normal"}, "normal", "terminal"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words.size());
    CommandLine line;
    std::string error;
    ASSERT_TRUE(parse(c.words, line, error)) << error;
    EXPECT_TRUE(line.cpu);
    EXPECT_EQ(line.cpu_level, c.level);
    df::Config config;
    // Emptied first, so that an expected "" proves applyTo left the setting alone, whatever
    // default Config starts with.
    config.frontend = "";
    line.applyTo(config);
    EXPECT_EQ(config.frontend, c.frontend);
  }
  CommandLine none;
  std::string error;
  ASSERT_TRUE(parse({"--frontend", "headless"}, none, error));
  EXPECT_FALSE(none.cpu);
}

TEST(CommandLineTest, OnlineOptionsAreKeptInOrderForTheOnlineReader) {
  using Online = std::vector<std::pair<std::string, std::string>>;
  // Each option is kept with its dashes and its value, or with "" when it has none, and both
  // spellings give the same pair: --input-delay=2 becomes {"--input-delay", "2"}. A following word
  // that starts with dashes is not taken as the value, so --host --frontend terminal leaves the
  // port empty. Options that are settings, --frontend and --server here, stay out of the list.
  const struct {
    std::vector<const char*> words;
    Online online;
  } cases[] = {
      {{"--host"}, {{"--host", ""}}},
      {{"--host", "8000", "--input-delay=2"}, {{"--host", "8000"}, {"--input-delay", "2"}}},
      {{"--host", "--frontend", "terminal"}, {{"--host", ""}}},
      {{"--join=example.org:7000"}, {{"--join", "example.org:7000"}}},
      {{"--room"}, {{"--room", ""}}},
      {{"--room", "kq7mp", "--no-direct"}, {{"--room", "kq7mp"}, {"--no-direct", ""}}},
      {{"--room", "--server", "play.example.org"}, {{"--room", ""}}},
      {{"--frontend", "headless"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words[0]);
    CommandLine line;
    std::string error;
    ASSERT_TRUE(parse(c.words, line, error)) << error;
    EXPECT_EQ(line.online, c.online);
  }
}

TEST(CommandLineTest, AnOptionNamedAfterASettingOverridesTheFile) {
  CommandLine line;
  std::string error;
  ASSERT_TRUE(parse({"--frontend", "terminal", "--frontend", "headless"}, line, error)) << error;
  df::Config config = df::Config::fromText("frontend = window\nframe_time = 12\n", "df-config.txt");
  line.applyTo(config);
  EXPECT_EQ(config.frontend, "headless");  // the last one given wins, as on most command lines
  // No option named frame_time, so the file's value has to survive the overlay.
  EXPECT_EQ(config.frame_time, 12);
  df::Config untouched = df::Config::fromText("frontend = window\n", "df-config.txt");
  // A line that was never parsed carries no settings, so applying it must change nothing.
  CommandLine none;
  none.applyTo(untouched);
  EXPECT_EQ(untouched.frontend, "window");
}

TEST(CommandLineTest, RefusesWithAReasonNamingTheWord) {
  // A missing value and an empty one are refused in different words (--data against --data=), and
  // --cpu= is refused although a bare --cpu is fine. The last two rows give --cpu before and after
  // the online option, since the clash must not depend on the order.
  const struct {
    std::vector<const char*> words;
    const char* reason;
  } cases[] = {
      {{"--fullscreen"}, "unknown option '--fullscreen'"},
      {{"--fullscreen=yes"}, "unknown option '--fullscreen'"},
      {{"-h"}, "unknown option '-h'"},
      {{"stray"}, "unexpected argument 'stray'"},
      {{"--data"}, "--data needs a value (DIR)"},
      {{"--data="}, "--data needs a value (DIR), not an empty one"},
      {{"--help=yes"}, "--help takes no value"},
      {{"--frontend", "telepathy"}, "--frontend: 'frontend' must be auto, window, terminal or headless"},
      {{"--cpu", "banana"}, "--cpu takes easy, normal or hard, not 'banana'"},
      {{"--cpu="}, "--cpu needs a value ([LEVEL]), not an empty one"},
      {{"--cpu", "hard", "--host"}, "--cpu plays offline only, not with --host"},
      {{"--join", "127.0.0.1", "--cpu"}, "--cpu plays offline only, not with --join"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    CommandLine line;
    // Set beforehand to show that a refused parse leaves the caller's object as it was.
    line.data_folder = "kept";
    std::string error;
    EXPECT_FALSE(parse(c.words, line, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_EQ(line.data_folder, "kept");
  }
}

TEST(CommandLineTest, HelpNamesEveryOption) {
  const std::string help = CommandLine::usage();
  // Searched with their value names, so the help text has to show the form of the value as well as
  // the option.
  for (const char* option : {"--help", "--version", "--data DIR", "--frontend NAME", "--config FILE", "--cpu [LEVEL]",
                             "--host [PORT]", "--join HOST[:PORT]", "--input-delay N"}) {
    EXPECT_NE(help.find(option), std::string::npos) << option << " missing from\n" << help;
  }
}

#ifdef POUNCE_PROGRAM

// The status stays -1 when the program did not exit by itself, for example when a signal ended it,
// so no expected status can match by accident.
struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

// The cd makes relative names in the arguments, and out.txt and err.txt, belong to the test's
// folder; a relative path in POUNCE_PROGRAM would be looked up from there too. XDG_STATE_HOME
// points into the same folder, away from the user's own. The arguments are left unquoted so that
// the shell splits them into words, and stdin is /dev/null so the program cannot wait for keys.
ProgramRun runProgram(const testsupport::TempDir& dir, const std::string& arguments) {
  const std::string command = "cd '" + dir.path() + "' && XDG_STATE_HOME='" + dir.path() + "/state' '" +
                              POUNCE_PROGRAM + "' " + arguments + " < /dev/null > out.txt 2> err.txt";
  ProgramRun run;
  // system returns a wait status, not the exit code: on Linux an exit with 2 comes back as 512,
  // which WEXITSTATUS turns into 2 again.
  const int status = std::system(command.c_str());
  if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
  run.out = testsupport::readFile(dir.path() + "/out.txt");
  run.err = testsupport::readFile(dir.path() + "/err.txt");
  return run;
}

TEST(CommandLineProgram, HelpAndVersionPrintAndEndWithZero) {
  testsupport::TempDir dir;
  ProgramRun help = runProgram(dir, "--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, CommandLine::usage());
  ProgramRun version = runProgram(dir, "--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("pounce ") + POUNCE_VERSION_TEXT + "\n");
  EXPECT_EQ(version.err, "");
}

TEST(CommandLineProgram, ARefusedCommandLineIsOneLineOnStderrAndStatusTwo) {
  testsupport::TempDir dir;
  dir.write("empty/readme.txt", "no data here\n");
  // Opening a FIFO to read blocks until something writes to it, so a program that did not look at
  // the file's kind first would hang here. The name is resolved against the test process's current
  // directory, while the program looks in dir, so the two must be the same folder.
  ASSERT_EQ(mkfifo("settings.fifo", 0644), 0);
  // No x.txt is made, yet its row expects the clash with --cpu: the combination is refused before
  // the recording is looked for.
  const struct {
    const char* arguments;
    const char* said;
  } cases[] = {
      {"--no-such-option", "unknown option '--no-such-option'"},
      {"--frontend sideways", "--frontend: 'frontend' must be"},
      {"--data empty", "--data empty: the folder does not hold sprites/ and sounds/"},
      {"--config missing.txt", "--config missing.txt: no such file"},
      // What is there is named, so a player sees why it is not read.
      {"--config empty", "--config empty: is a directory, not a file"},
      {"--config settings.fifo", "--config settings.fifo: is a named pipe (FIFO), not a regular file"},
      {"--config /dev/null", "--config /dev/null: is a character device, not a regular file"},
      {"--cpu impossible", "--cpu takes easy, normal or hard, not 'impossible'"},
      {"--replay missing.txt", "missing.txt: cannot read the recording: no such file"},
      {"--replay empty/readme.txt", "empty/readme.txt: not a key recording of the game's"},
      {"--replay x.txt --cpu", "--replay plays a recording alone, not with --cpu"},
      {"--host 0", "--host takes a port from 1 to 65535, not '0'"},
      {"--host --join example.org", "--host and --join cannot both be given"},
      {"--join", "--join needs a value (HOST[:PORT])"},
      {"--room", "--room needs a server: put 'server = HOST[:PORT]' in df-config.txt or give --server"},
      {"--room KQ0MP --server h", "--room takes a code of 5 letters and digits"},
      {"--room --host", "--room meets the other player through a server"},
      {"--no-direct", "--no-direct is for --room"},
      {"--server h:0 --room", "--server: 'server' takes HOST[:PORT]"},
      {"--server h_1 --room", "--server: 'server' takes HOST[:PORT]"},
      {"--watch KQ7MP", "--watch needs a server: put 'server = HOST[:PORT]' in df-config.txt or give --server"},
      {"--watch KQ", "--watch takes a room's code of 5 letters and digits, not 'KQ'"},
      {"--watch KQ7MP --room --server h", "--watch only watches"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    ProgramRun run = runProgram(dir, c.arguments);
    EXPECT_EQ(run.status, 2);
    // rfind with position 0 can match only at the start, so this is a test for the prefix.
    EXPECT_EQ(run.err.rfind("pounce: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

#ifdef POUNCE_SIM_PROGRAM
// The game and pounce-sim read the online options with one reader: the same refusal, word for
// word, after each program's own name.
TEST(CommandLineProgram, TheGameAndPounceSimRefuseOnlineOptionsAlike) {
  testsupport::TempDir dir;
  const char* const cases[] = {"--host 0", "--join h:0", "--join :7000", "--input-delay 9",
                               "--host 7000 --join example.org"};
  for (const char* arguments : cases) {
    SCOPED_TRACE(arguments);
    const ProgramRun game = runProgram(dir, arguments);
    // Reuses out.txt and err.txt, which is fine because runProgram has already read the game's
    // output into strings.
    const std::string command = "cd '" + dir.path() + "' && '" + POUNCE_SIM_PROGRAM + "' " + arguments +
                                " < /dev/null > out.txt 2> err.txt";
    const int status = std::system(command.c_str());
    const std::string sim_err = testsupport::readFile(dir.path() + "/err.txt");
    EXPECT_EQ(game.status, 2);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
    // Cuts off the game's closing hint, which names its own program. Were the hint absent, find
    // would give npos and the newline would stay, so the comparison below would fail.
    const std::string game_said = game.err.substr(0, game.err.find(" (see pounce --help)"));
    const std::string sim_said = sim_err.substr(0, sim_err.find('\n'));
    ASSERT_EQ(game_said.rfind("pounce: ", 0), 0u) << game.err;
    ASSERT_EQ(sim_said.rfind("pounce-sim: ", 0), 0u) << sim_err;
    // Skips the names checked just above: "pounce: " is 8 characters and "pounce-sim: " is 12.
    // Those checks are ASSERTs because substr throws when the text is shorter than the offset.
    EXPECT_EQ(game_said.substr(8), sim_said.substr(12));
  }
}
#endif

#endif

}  // namespace
