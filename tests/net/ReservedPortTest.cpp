// The ports reserved for online tests: never the same one twice at once, in this process or
// across processes reserving together; never one the system hands out for port 0; one held by a
// socket outside the scheme is passed over; a reservation ends with its holder, even a killed one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "ReservedPort.h"
#include "TempDir.h"

namespace {

using testsupport::ReservedPort;

// A UDP socket bound to `port` on every address, or -1.
int bindUdp(std::uint16_t port) {
  const int s = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_ANY);
  if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(s);
    return -1;
  }
  return s;
}

// Tries to lock bytes `from` to `to` of `fd` the way a reservation does; nothing to lock when
// `to` comes before `from`.
bool lockBytes(int fd, int from, int to) {
  if (to < from) return true;
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = from;
  lock.l_len = to - from + 1;  // never 0, which would mean to the end of the file
  return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// Reads exactly `size` bytes from `fd` within `limit_ms`; false on a time limit or end of file.
bool readAll(int fd, void* into, size_t size, int limit_ms) {
  auto* at = static_cast<char*>(into);
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
  while (size > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    pollfd p{fd, POLLIN, 0};
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
    const ssize_t got = read(fd, at, size);
    if (got <= 0) return false;
    at += got;
    size -= static_cast<size_t>(got);
  }
  return true;
}

TEST(ReservedPort, ManyAtOnceAreDistinctFreeAndNeverEphemeral) {
  int low = 0, high = 0;
  std::ifstream("/proc/sys/net/ipv4/ip_local_port_range") >> low >> high;
  ASSERT_GT(low, 0);
  std::vector<std::unique_ptr<ReservedPort>> held;
  std::set<std::uint16_t> seen;
  for (int i = 0; i < 60; ++i) {
    held.push_back(std::make_unique<ReservedPort>());
    const std::uint16_t port = held.back()->port();
    EXPECT_TRUE(seen.insert(port).second) << port << " was handed out twice in one process";
    EXPECT_GT(port, 1023);
    EXPECT_TRUE(port < low || port > high) << port << " is one the system hands out for port 0";
    const int s = bindUdp(port);
    EXPECT_GE(s, 0) << "the program told to host on " << port << " could not bind it";
    if (s >= 0) close(s);
  }
}

// Several processes reserve at the same moment and hold what they got: no port twice.
TEST(ReservedPort, ProcessesReservingTogetherNeverShareAPort) {
  const int CHILDREN = 6;
  const int EACH = 20;
  int ports[2], start[2], done[2];
  ASSERT_EQ(pipe(ports), 0);
  ASSERT_EQ(pipe(start), 0);
  ASSERT_EQ(pipe(done), 0);
  std::vector<pid_t> children;
  for (int c = 0; c < CHILDREN; ++c) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(start[1]);
      close(done[1]);
      char byte = 0;
      (void)!read(start[0], &byte, 1);  // the parent's close: all begin together
      std::vector<std::unique_ptr<ReservedPort>> held;
      int status = 0;
      for (int i = 0; i < EACH; ++i) {
        std::uint16_t port = 0;
        try {
          held.push_back(std::make_unique<ReservedPort>());
          port = held.back()->port();
        } catch (const std::exception&) {
          status = 1;
        }
        (void)!write(ports[1], &port, sizeof port);
      }
      (void)!read(done[0], &byte, 1);  // held until the parent has seen every port
      _exit(status);
    }
    children.push_back(pid);
  }
  close(ports[1]);
  close(start[0]);
  close(done[0]);
  close(start[1]);
  std::set<std::uint16_t> seen;
  for (int i = 0; i < CHILDREN * EACH; ++i) {
    std::uint16_t port = 0;
    ASSERT_TRUE(readAll(ports[0], &port, sizeof port, 10000)) << "only " << i << " ports came";
    EXPECT_NE(port, 0) << "a child could not reserve a port";
    EXPECT_TRUE(seen.insert(port).second) << port << " was handed to two processes at once";
  }
  close(done[1]);
  for (pid_t pid : children) {
    int status = -1;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  close(ports[0]);
}

// While a reservation lives nobody else can lock its port; it ends with the object, or with a
// process that is killed while holding it.
TEST(ReservedPort, TheReservationEndsWithItsHolder) {
  const int fd = open(ReservedPort::LOCK_PATH, O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  std::uint16_t port = 0;
  {
    const ReservedPort reserved;
    port = reserved.port();
    EXPECT_FALSE(lockBytes(fd, port, port)) << "a port still reserved could be locked again";
  }
  EXPECT_TRUE(lockBytes(fd, port, port)) << "the lock outlived the reservation";

  int got[2];
  ASSERT_EQ(pipe(got), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const ReservedPort reserved;
    const std::uint16_t p = reserved.port();
    (void)!write(got[1], &p, sizeof p);
    pause();  // until killed
    _exit(0);
  }
  close(got[1]);
  std::uint16_t theirs = 0;
  const bool came = readAll(got[0], &theirs, sizeof theirs, 10000);
  EXPECT_TRUE(came);
  if (came) {
    EXPECT_FALSE(lockBytes(fd, theirs, theirs)) << "the other process's port could be locked";
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  if (came) {
    EXPECT_TRUE(lockBytes(fd, theirs, theirs)) << "the lock outlived the killed process";
  }
  close(got[0]);
  close(fd);  // lets go of this test's own locks
}

// In a lock file of the test's own, every port of the range is locked but two, and one of those
// is held by a plain socket: the free one is handed out, and then, while it is held in this same
// process, none is, with a failure that says so. Once the socket is gone, its port is given.
// Both ports are first reserved for real, so no other test process is using them meanwhile.
TEST(ReservedPort, APortInUseIsPassedOverAndNoneLeftIsAFailureThatSaysSo) {
  testsupport::TempDir dir;
  const std::string lock_path = dir.path() + "/ports.lock";
  const ReservedPort real_a, real_b;
  const std::uint16_t in_use = std::min(real_a.port(), real_b.port());
  const std::uint16_t free_one = std::max(real_a.port(), real_b.port());
  std::uint16_t first = 0, last = 0;
  ReservedPort::range(first, last);
  ASSERT_TRUE(in_use >= first && free_one <= last);
  const int others = open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(others, 0);
  ASSERT_TRUE(lockBytes(others, first, in_use - 1));
  ASSERT_TRUE(lockBytes(others, in_use + 1, free_one - 1));
  ASSERT_TRUE(lockBytes(others, free_one + 1, last));

  const int socket_on_it = bindUdp(in_use);
  ASSERT_GE(socket_on_it, 0);
  const ReservedPort got(lock_path.c_str());
  EXPECT_EQ(got.port(), free_one);
  try {
    const ReservedPort none(lock_path.c_str());
    ADD_FAILURE() << "got port " << none.port() << " though every port was taken";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("is reserved or in use"), std::string::npos) << e.what();
  }
  close(socket_on_it);
  const ReservedPort last_one(lock_path.c_str());
  EXPECT_EQ(last_one.port(), in_use);
  close(others);
}

}  // namespace
