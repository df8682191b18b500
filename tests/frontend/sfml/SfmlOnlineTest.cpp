// The game joining an online session in the window under a private Xvfb, with a pounce-sim host:
// the host's F1 starts the match in the guest's window (player one's cyan cat appears), and when
// the host has run its frames the guest ends with status 0 and "the other player left".
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "ChildProgram.h"
#include "EnvGuard.h"
#include "ReservedPort.h"
#include "TempDir.h"
#include "XClient.h"
#include "XvfbServer.h"

namespace {

#if defined(POUNCE_GAME_PATH) && defined(POUNCE_SIM_PATH) && defined(POUNCE_ONLINE_TESTS)

using testsupport::eventually;
using testsupport::Rgb;

// A program in the test's working folder, its output in NAME-out.txt and NAME-err.txt; killed
// if still running at the end.
class Child : public testsupport::ChildProgram {
 public:
  Child(const std::string& name, std::vector<std::string> args)
      : ChildProgram(name + "-out.txt", name + "-err.txt", std::move(args)), m_name(name) {}
  std::string err() const { return testsupport::readFile(m_name + "-err.txt"); }

 private:
  std::string m_name;
};

bool isCyan(Rgb p) { return p.r < 60 && p.g > 120 && p.b > 120; }

TEST(SfmlOnlineTest, TheHostsF1StartsTheMatchInTheGuestsWindowAndItsEndEndsTheGuest) {
  testsupport::EnvGuard env;
  testsupport::XvfbServer& xvfb = testsupport::XvfbServer::shared();
  ASSERT_TRUE(xvfb.started()) << xvfb.failure();
  testsupport::TempDir dir;
  dir.copyFromSource("tests/fixtures/game/sprites", "sprites");
  dir.copyFromSource("tests/fixtures/game/sounds", "sounds");
  dir.copyFromSource("tests/fixtures/game", "host");
  dir.write("df-config.txt", "frontend = window\n");
  ASSERT_EQ(symlink(POUNCE_FONT_PATH, "df-font.ttf"), 0);
  dir.write("host-keys.txt", "1 press F1\n2 release F1\n");
  const testsupport::ReservedPort reserved;  // the host's, until the test ends
  const std::string port = reserved.text();

  Child host("host", {POUNCE_SIM_PATH, "--data", "host", "--host", port, "--frames", "240", "--input",
                      "host-keys.txt"});
  Child guest("guest", {POUNCE_GAME_PATH, "--join", "127.0.0.1:" + port});
  testsupport::XClient x;
  ASSERT_TRUE(x.connected());
  const unsigned long window = x.findWindow("Pounce", 30000);
  ASSERT_NE(window, 0u) << guest.err();
  const testsupport::WindowRect rect = x.rectOf(window);
  int cyan = 0;
  ASSERT_TRUE(eventually(10, [&] {
    const testsupport::Screenshot shot = x.capture();
    cyan = 0;
    for (int y = rect.y + 3 * 32; y < rect.y + rect.height; ++y) {
      for (int xx = rect.x; xx < rect.x + rect.width; ++xx) cyan += isCyan(shot.at(xx, y));
    }
    return cyan > 50;
  })) << "no cyan cat: the host's F1 did not start the match here";

  EXPECT_EQ(host.waitForExit(30), 0) << host.err();
  EXPECT_EQ(guest.waitForExit(30), 0) << guest.err();
  EXPECT_NE(guest.err().find("the other player left"), std::string::npos) << guest.err();
}

#else

TEST(SfmlOnlineTest, NeedsTheGameAndOnlinePlay) { GTEST_SKIP() << "the game or online play is not part of this build"; }

#endif

}  // namespace
