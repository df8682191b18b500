// Tests of the pounce-sim command line: defaults, every option with a good value, repeated
// screens, and the refusals (unknown option, missing value, bad numbers).
#include "SimOptions.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Hands argument lists to sim::parseSimOptions in this process, with no game run behind them. The
// tests go through parse(), which puts a program name in front, as main() would get it, and takes
// the list by value so that a table's row stays as written. The array ends at the last argument
// with no null pointer behind it, so the parser has to go by the count. Accepted lists are checked
// through the fields of SimOptions, refused ones through a part of the error text, and a fresh
// SimOptions and error are made for each parse.
bool parse(std::vector<const char*> args, sim::SimOptions& options, std::string& error) {
  args.insert(args.begin(), "pounce-sim");
  return sim::parseSimOptions(static_cast<int>(args.size()), args.data(), options, error);
}

TEST(SimOptions, DefaultsWithNoArguments) {
  sim::SimOptions options;
  std::string error;
  ASSERT_TRUE(parse({}, options, error));
  EXPECT_EQ(options.frames, 300);
  EXPECT_TRUE(options.data_dir.empty());
  EXPECT_TRUE(options.input_file.empty());
  EXPECT_TRUE(options.trace_file.empty());
  EXPECT_TRUE(options.record_file.empty());
  // The absence of a seed needs a flag of its own, since 0 is a seed that can be asked for.
  EXPECT_FALSE(options.has_seed);
  EXPECT_TRUE(options.screens.empty());
}

TEST(SimOptions, EveryOptionTakesItsValue) {
  sim::SimOptions options;
  std::string error;
  // 4294967295 is 2^32 - 1, the largest seed taken; one more is among the bad arguments below.
  ASSERT_TRUE(parse({"--data", "game", "--frames", "1200", "--input", "keys.txt", "--seed",
                     "4294967295", "--trace", "out.jsonl", "--screen", "20", "--screen", "5",
                     "--screen", "20", "--record", "rec.txt"},
                    options, error))
      << error;
  EXPECT_EQ(options.data_dir, "game");
  EXPECT_EQ(options.frames, 1200);
  EXPECT_EQ(options.input_file, "keys.txt");
  EXPECT_TRUE(options.has_seed);
  EXPECT_EQ(options.seed, 4294967295u);
  EXPECT_EQ(options.trace_file, "out.jsonl");
  // The frames given as 20, 5, 20 become {5, 20}: a set drops the repeat and forgets the order of
  // the command line.
  EXPECT_EQ(options.screens, (std::set<long>{5, 20}));
  EXPECT_EQ(options.record_file, "rec.txt");
}

TEST(SimOptions, ZeroFramesAndSeedZeroAreAllowed) {
  sim::SimOptions options;
  std::string error;
  ASSERT_TRUE(parse({"--frames", "0", "--seed", "0"}, options, error)) << error;
  EXPECT_EQ(options.frames, 0);
  EXPECT_TRUE(options.has_seed);
  EXPECT_EQ(options.seed, 0u);
}

// One refused command line and a piece of text its error must hold. Where the piece is just the
// quoted value, the wording around it may change without breaking the test.
struct BadArguments {
  std::vector<const char*> args;
  const char* error_part;
};

TEST(SimOptions, BadArgumentsAreRefused) {
  // Several rows sit one step outside a range whose end is accepted elsewhere in these tests: port
  // 65536 after 65535, delay 5 after 4, seed 4294967296 after 4294967295. An empty value and a
  // missing one are told apart: --data "" needs a folder, while --trace as the last word needs a
  // value. KQ0MP has five characters and is still refused, though KQ7MP passes, so the length
  // alone does not make a room code.
  const BadArguments cases[] = {
      {{"--fast"}, "unknown argument '--fast'"},
      {{"game"}, "unknown argument 'game'"},
      {{"--frames"}, "--frames needs a value"},
      {{"--data", "d", "--trace"}, "--trace needs a value"},
      {{"--frames", "-1"}, "'-1'"},
      {{"--frames", "ten"}, "'ten'"},
      {{"--frames", "12x"}, "'12x'"},
      {{"--seed", "4294967296"}, "'4294967296'"},
      {{"--seed", "-5"}, "'-5'"},
      {{"--screen", "0"}, "frame number of 1 or more"},
      {{"--data", ""}, "--data needs a folder"},
      {{"--input", ""}, "--input needs a file"},
      {{"--host", "0"}, "--host takes a port from 1 to 65535"},
      {{"--host", "65536"}, "'65536'"},
      {{"--join", ":7777"}, "--join needs the host: --join HOST[:PORT], not ':7777'"},
      {{"--join", "h:0"}, "--join takes HOST[:PORT] with a port from 1 to 65535, not 'h:0'"},
      {{"--join", "h:"}, "--join takes HOST[:PORT]"},
      {{"--input-delay", "5"}, "--input-delay takes a number of frames from 0 to 4, not '5'"},
      {{"--host", "7777", "--join", "h:7777"}, "cannot both be given"},
      {{"--host", "7777", "--screen", "3"}, "--screen is for runs that are not online"},
      {{"--join", "h:7777", "--cpu", "1"}, "the computer plays only in runs that are not online"},
      {{"--host", "7777", "--demo"}, "the computer plays only in runs that are not online"},
      {{"--record", ""}, "--record needs a file"},
      {{"--record"}, "--record needs a value"},
      {{"--room"}, "--room needs a server: --server HOST[:PORT]"},
      {{"--server", "h", "--room", "KQ0MP"}, "--room takes a code of 5 letters and digits"},
      {{"--server", "h", "--room", "KQ7M"}, "--room takes a code"},
      {{"--server", "h:0", "--room"}, "--server takes HOST[:PORT]"},
      {{"--server", ":7780", "--room"}, "--server takes HOST[:PORT]"},
      {{"--server", "h", "--room", "--host", "7777"}, "--room meets the other player through a server"},
      {{"--server", "h", "--room", "--join", "h:7777"}, "--room meets the other player through a server"},
      {{"--no-direct"}, "--no-direct is for --room"},
      {{"--server", "h"}, "--server is for --room"},
      {{"--server", "h", "--room", "--cpu", "1"}, "the computer plays only in runs that are not online"},
      {{"--watch", "KQ7MP"}, "--watch needs a server: --server HOST[:PORT]"},
      {{"--server", "h", "--watch", "KQ7"}, "--watch takes a room's code of 5 letters and digits, not 'KQ7'"},
      {{"--server", "h", "--watch"}, "--watch needs a value"},
      {{"--server", "h", "--watch", "KQ7MP", "--room"}, "--watch only watches"},
      {{"--server", "h", "--watch", "KQ7MP", "--host", "7777"}, "--watch only watches"},
      {{"--server", "h", "--watch", "KQ7MP", "--no-direct"}, "--watch only watches"},
      {{"--server", "h", "--watch", "KQ7MP", "--input", "keys.txt"}, "--watch shows the players' match"},
      {{"--server", "h", "--watch", "KQ7MP", "--seed", "3"}, "--watch shows the players' match"},
      {{"--server", "h", "--watch", "KQ7MP", "--screen", "3"}, "--screen is for runs that are not online"},
  };
  for (const BadArguments& bad : cases) {
    SCOPED_TRACE(bad.error_part);
    sim::SimOptions options;
    std::string error;
    // EXPECT, not ASSERT, so that one wrongly accepted row does not hide the rows after it.
    EXPECT_FALSE(parse(bad.args, options, error));
    EXPECT_NE(error.find(bad.error_part), std::string::npos) << error;
  }
}

TEST(SimOptions, OnlineOptions) {
  struct Case {
    std::vector<const char*> args;
    bool host;
    const char* join_host;
    unsigned port;
    int delay;
  };
  // Port 7777 and a delay of 1 are what is left when nothing is given, even with no online option
  // at all. Ports 1 and 65535 and delays 0 and 4 are the ends of their ranges and must be
  // accepted.
  const Case cases[] = {
      {{}, false, "", 7777, 1},
      {{"--host", "7000"}, true, "", 7000, 1},
      {{"--join", "example.org"}, false, "example.org", 7777, 1},
      {{"--join", "192.0.2.7:65535", "--input-delay", "0"}, false, "192.0.2.7", 65535, 0},
      {{"--join", "game.example.org:1", "--input-delay", "4"}, false, "game.example.org", 1, 4},
  };
  for (const Case& c : cases) {
    sim::SimOptions options;
    std::string error;
    ASSERT_TRUE(parse(c.args, options, error)) << error;
    EXPECT_EQ(options.net.host, c.host);
    EXPECT_EQ(options.net.join_host, c.join_host);
    EXPECT_EQ(options.net.port, c.port);
    EXPECT_EQ(options.net.input_delay, c.delay);
    // Either role makes the run online. A row that does not join has an empty join_host, whose
    // first character is the terminating '\0'.
    EXPECT_EQ(options.online(), c.host || *c.join_host != '\0');
  }
}

TEST(SimOptions, RoomOptions) {
  struct Case {
    std::vector<const char*> args;
    const char* server;
    unsigned server_port;
    const char* code;
    bool no_direct;
  };
  // A server without a port gets 7780, and a code typed as kq7mp is kept as KQ7MP. --room may
  // stand without a code, at the end or before another option, which leaves the code empty. The
  // last row names its server after --room, so a missing server can be told only once the whole
  // line is read.
  const Case cases[] = {
      {{"--server", "play.example.org", "--room"}, "play.example.org", 7780, "", false},
      {{"--server", "192.0.2.7:9000", "--room", "kq7mp", "--no-direct"}, "192.0.2.7", 9000, "KQ7MP", true},
      {{"--room", "--no-direct", "--server", "h:1"}, "h", 1, "", true},
  };
  for (const Case& c : cases) {
    sim::SimOptions options;
    std::string error;
    ASSERT_TRUE(parse(c.args, options, error)) << error;
    EXPECT_TRUE(options.net.room);
    EXPECT_TRUE(options.online());
    std::string host;
    std::uint16_t port = 0;
    // roomServer() splits the --server value into the two variables; port starts at 0, which no
    // row expects, so a port left unset would show.
    ASSERT_TRUE(options.net.roomServer(host, port, error)) << error;
    EXPECT_EQ(host, c.server);
    EXPECT_EQ(port, c.server_port);
    EXPECT_EQ(options.net.room_code, c.code);
    EXPECT_EQ(options.net.no_direct, c.no_direct);
  }
}

TEST(SimOptions, WatchOptions) {
  sim::SimOptions options;
  std::string error;
  // --trace goes together with --watch, unlike --input, --seed and --screen, which are refused
  // beside it.
  ASSERT_TRUE(parse({"--server", "192.0.2.7:9000", "--watch", "kq7mp", "--trace", "t.jsonl"}, options, error)) << error;
  // A watcher is online but neither in the room as a player nor hosting, so these states are
  // checked apart.
  EXPECT_TRUE(options.net.watching());
  EXPECT_FALSE(options.net.room);
  EXPECT_FALSE(options.net.hosting());
  EXPECT_TRUE(options.online());
  EXPECT_EQ(options.net.watch_code, "KQ7MP");
  std::string host;
  std::uint16_t port = 0;
  ASSERT_TRUE(options.net.roomServer(host, port, error)) << error;
  EXPECT_EQ(host, "192.0.2.7");
  EXPECT_EQ(port, 9000);
}

TEST(SimOptions, HelpIsRecognised) {
  sim::SimOptions options;
  std::string error;
  // Asking for help is a successful parse that sets a flag; the caller has to look at it.
  ASSERT_TRUE(parse({"--help"}, options, error));
  EXPECT_TRUE(options.help);
}

}  // namespace
