// Reserves a UDP port for a test: a byte lock in a shared file per port, from a range the system
// keeps out of its ephemeral ports, and a bind to prove nothing else holds the port just now.
#include "ReservedPort.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>
#include <stdexcept>

namespace testsupport {

namespace {

// Enough ports for every online test of several builds running at once, few enough to stay
// clear of the well-known ports below them.
const int SPAN = 2000;
const int LOWEST = 1024;

// The kernel's ephemeral range, or its usual default when it cannot be read.
void ephemeralRange(int& low, int& high) {
  low = 32768;
  high = 60999;
  std::ifstream in("/proc/sys/net/ipv4/ip_local_port_range");
  int l = 0, h = 0;
  if (in >> l >> h && l > 0 && h >= l && h <= 65535) {
    low = l;
    high = h;
  }
}

// True when a UDP socket can bind `port` on every address, which is what the game's host does.
bool bindsEverywhere(std::uint16_t port) {
  const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (s < 0) return false;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_ANY);
  const bool bound = bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  close(s);
  return bound;
}

// Locks byte `port` of the file open as `fd` for this open file description; false if another
// description holds it.
bool lockByte(int fd, std::uint16_t port) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = port;
  lock.l_len = 1;
  return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

void unlockByte(int fd, std::uint16_t port) {
  struct flock lock {};
  lock.l_type = F_UNLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = port;
  lock.l_len = 1;
  fcntl(fd, F_OFD_SETLK, &lock);
}

}  // namespace

// Fixed, not under TMPDIR: every test process on the machine must meet at the same file.
const char* const ReservedPort::LOCK_PATH = "/tmp/pounce-test-udp-ports.lock";

void ReservedPort::range(std::uint16_t& first, std::uint16_t& last) {
  int low = 0, high = 0;
  ephemeralRange(low, high);
  const int below = low - LOWEST;  // ports LOWEST .. low-1
  const int above = 65535 - high;  // ports high+1 .. 65535
  if (below >= above) {
    first = static_cast<std::uint16_t>(low - std::min(SPAN, below));
    last = static_cast<std::uint16_t>(low - 1);
  } else {
    first = static_cast<std::uint16_t>(high + 1);
    last = static_cast<std::uint16_t>(high + std::min(SPAN, above));
  }
  if (std::max(below, above) <= 0) first = last = 0;
}

ReservedPort::ReservedPort(const char* lock_path) {
  std::uint16_t first = 0, last = 0;
  range(first, last);
  if (first == 0) throw std::runtime_error("ReservedPort: the ephemeral ports take every port above 1023");
  m_lock = open(lock_path, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (m_lock < 0) {
    throw std::runtime_error(std::string("ReservedPort: cannot open ") + lock_path + ": " + std::strerror(errno));
  }
  fchmod(m_lock, 0666);  // other users' tests share it too; fails harmlessly if not ours
  // Start anywhere in the range so that ports just given back are not the next ones handed out.
  const int count = last - first + 1;
  const int start = static_cast<int>(std::random_device{}() % static_cast<unsigned>(count));
  for (int i = 0; i < count; ++i) {
    const auto port = static_cast<std::uint16_t>(first + (start + i) % count);
    if (!lockByte(m_lock, port)) continue;
    if (bindsEverywhere(port)) {
      m_port = port;
      return;
    }
    unlockByte(m_lock, port);  // held by something that does not take part in the locking
  }
  close(m_lock);
  throw std::runtime_error("ReservedPort: every port from " + std::to_string(first) + " to " + std::to_string(last) +
                           " is reserved or in use");
}

ReservedPort::~ReservedPort() {
  if (m_lock >= 0) close(m_lock);  // lets the lock go
}

}  // namespace testsupport
