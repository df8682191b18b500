// The game joining an online session in the window under a private Xvfb, with a pounce-sim host:
// the host's F1 starts the match in the guest's window (player one's cyan cat appears), and when
// the host has run its frames the guest ends with status 0 and "the other player left".
#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "EnvGuard.h"
#include "TempDir.h"
#include "XClient.h"
#include "XvfbServer.h"

namespace {

#if defined(POUNCE_GAME_PATH) && defined(POUNCE_SIM_PATH) && defined(POUNCE_ONLINE_TESTS)

using testsupport::Rgb;

bool eventually(int seconds, const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

std::uint16_t freePort() {
  int s = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t size = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &size);
  close(s);
  return ntohs(a.sin_port);
}

// A program in the test's working folder, its output in NAME-out.txt and NAME-err.txt; killed
// if still running at the end.
class Child {
 public:
  Child(const std::string& name, std::vector<std::string> args) : m_name(name) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    m_pid = fork();
    if (m_pid == 0) {
      const int in = open("/dev/null", O_RDONLY);
      const int out = open((name + "-out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err = open((name + "-err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(in, 0);
      dup2(out, 1);
      dup2(err, 2);
      // Mesa's GL driver never frees a few bytes (see SfmlGameTest).
      const char* asan = std::getenv("ASAN_OPTIONS");
      setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":detect_leaks=0").c_str(), 1);
      execv(argv[0], argv.data());
      _exit(127);
    }
  }
  ~Child() {
    if (m_pid > 0 && !m_done) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
  }
  int waitForExit(int seconds) {
    int status = 0;
    if (!eventually(seconds, [&] { return waitpid(m_pid, &status, WNOHANG) == m_pid; })) return -1;
    m_done = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string err() const { return testsupport::readFile(m_name + "-err.txt"); }

 private:
  std::string m_name;
  pid_t m_pid = -1;
  bool m_done = false;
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
  const std::string port = std::to_string(freePort());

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
