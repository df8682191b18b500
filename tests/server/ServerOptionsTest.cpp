// pounce-server's command line: the WebSocket door's and the watchers' options, and the
// settings that cannot go together refused with a reason that names the fault.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ServerOptions.h"

namespace {

// Runs parseServerOptions on argument lists as a shell would pass them, and checks the settings or
// the error text that comes back. This helper puts the program name in front, so the tests list
// only the options. One test follows accepted options into the settings, the other expects a
// refusal whose reason contains a given piece of text.
bool parse(std::vector<const char*> args, ServerOptions& options, std::string& error) {
  args.insert(args.begin(), "pounce-server");
  return parseServerOptions(static_cast<int>(args.size()), args.data(), options, error);
}

TEST(ServerOptions, TheDoorAndTheWatchersOptionsReachTheSettings) {
  ServerOptions defaults;
  std::string error;
  ASSERT_TRUE(parse({}, defaults, error)) << error;
  EXPECT_TRUE(defaults.settings.ws);
  EXPECT_EQ(defaults.settings.ws_port, DEFAULT_WS_PORT);
  EXPECT_EQ(RoomServer::defaultWatchers(defaults.settings.max_rooms), RoomServer::DEFAULT_WATCHERS);
  // At the room limit the default number of watchers falls to zero, so a server filled with rooms
  // starts with none.
  EXPECT_EQ(RoomServer::defaultWatchers(RoomServer::MAX_ROOMS_LIMIT), 0) << "2000 rooms leave no ENet peer";

  ServerOptions o;
  ASSERT_TRUE(parse({"--ws-port", "9001", "--tls-cert", "c.pem", "--tls-key", "k.pem", "--max-watchers", "3",
                     "--max-room-watchers", "2", "--watch-minutes", "90"},
                    o, error))
      << error;
  EXPECT_EQ(o.settings.ws_port, 9001);
  EXPECT_EQ(o.settings.tls_cert, "c.pem");
  EXPECT_EQ(o.settings.tls_key, "k.pem");
  EXPECT_EQ(o.settings.max_watchers, 3);
  EXPECT_EQ(o.settings.room_watchers, 2);
  // Minutes are stored as frames, 1800 to the minute: 90 minutes make 162000 frames.
  EXPECT_EQ(o.settings.kept_frames, 90U * 1800U);
  EXPECT_EQ(defaults.settings.kept_frames, 30U * 1800U) << "half an hour by default";
  ServerOptions off;
  ASSERT_TRUE(parse({"--ws-port", "off"}, off, error)) << error;
  EXPECT_FALSE(off.settings.ws);
}

TEST(ServerOptions, RefusesWhatCannotBeOrGoTogether) {
  struct Case {
    std::vector<const char*> args;
    const char* named;  // a piece of the reason
  };
  // Several values sit just past an edge: 65536 is one more than a 16-bit port can hold, and 2001
  // watchers is one more than the 2000 places that 1000 rooms leave.
  const Case cases[] = {
      {{"--ws-port", "65536"}, "--ws-port"},
      {{"--ws-port", "on"}, "--ws-port"},
      {{"--tls-cert", "c.pem"}, "go together"},
      {{"--tls-key", "k.pem"}, "go together"},
      {{"--ws-port", "off", "--tls-cert", "c.pem", "--tls-key", "k.pem"}, "--ws-port off"},
      {{"--max-watchers", "-1"}, "--max-watchers"},
      {{"--max-room-watchers", "0"}, "--max-room-watchers"},
      {{"--watch-minutes", "0"}, "--watch-minutes"},
      {{"--watch-minutes", "601"}, "--watch-minutes"},
      {{"--max-rooms", "2000", "--max-watchers", "1"}, "leaving 0"},
      {{"--max-rooms", "1000", "--max-watchers", "2001"}, "leaving 2000"},
      {{"--max-watchers"}, "needs a value"},
  };
  for (const Case& c : cases) {
    // Fresh options and a fresh error for each case, so a reason left by an earlier one cannot
    // satisfy the search.
    ServerOptions o;
    std::string error;
    EXPECT_FALSE(parse(c.args, o, error)) << c.named;
    EXPECT_NE(error.find(c.named), std::string::npos) << "'" << error << "' does not name " << c.named;
  }
}

}  // namespace
