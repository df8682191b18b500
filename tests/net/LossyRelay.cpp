// The relay's thread: waits on both sockets until the next datagram is due, passes on what is
// due, and queues what arrives with its own delay. It stops within a few milliseconds of asking.
#include "LossyRelay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <random>
#include <stdexcept>
#include <vector>

namespace nettest {

namespace {

using Clock = std::chrono::steady_clock;

sockaddr_in loopback(std::uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

// Port 0 lets the system pick a free port. The caller owns the returned socket and must close it;
// when the bind fails it is closed here before the throw.
int boundSocket(std::uint16_t port) {
  int s = socket(AF_INET, SOCK_DGRAM, 0);
  if (s < 0) throw std::runtime_error("relay: no socket");
  sockaddr_in a = loopback(port);
  if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(s);
    throw std::runtime_error("relay: cannot bind");
  }
  return s;
}

std::uint16_t portOf(int s) {
  sockaddr_in a{};
  socklen_t size = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &size);
  return ntohs(a.sin_port);
}

// A datagram waiting its turn; the time it is due is its key in the queue.
struct Pending {
  bool to_host;
  std::vector<unsigned char> bytes;
};

}  // namespace

LossyRelay::LossyRelay(std::uint16_t host_port, const LinkProfile& profile, unsigned seed)
    : m_host_port(host_port), m_profile(profile) {
  m_guest_side = boundSocket(0);
  m_host_side = boundSocket(0);
  m_port = portOf(m_guest_side);
  // Started last, because run uses both sockets as soon as it begins.
  m_thread = std::thread([this, seed] { run(seed); });
}

// The join comes before the closes so that the thread never polls or sends on a closed socket. It
// sees m_stop at its next turn, after a poll of at most 5 ms.
LossyRelay::~LossyRelay() {
  m_stop = true;
  if (m_thread.joinable()) m_thread.join();
  close(m_guest_side);
  close(m_host_side);
}

std::uint16_t LossyRelay::port() const { return m_port; }
// Counted when a datagram is accepted, not when it is delivered: one that then falls due during an
// outage is in both counts. Duplicates and garbage add nothing here.
long LossyRelay::passed() const { return m_passed; }
long LossyRelay::dropped() const { return m_dropped; }

void LossyRelay::run(unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> chance(0.0, 1.0);
  std::uniform_int_distribution<int> jitter(-m_profile.jitter_ms, m_profile.jitter_ms);
  // Ordered by due time, not arrival, which is what lets datagrams overtake each other; a multimap
  // because two may be due at the same instant.
  std::multimap<Clock::time_point, Pending> queue;
  sockaddr_in guest{};
  bool guest_known = false;
  const sockaddr_in host = loopback(m_host_port);
  std::vector<unsigned char> buffer(65536);
  bool started = false;
  Clock::time_point first_datagram;
  // The start is included and the end is not: with outage_after_ms 1000 and outage_ms 500, the
  // link is dead from 1000 ms up to but not including 1500 ms after the first datagram.
  auto inOutage = [&](Clock::time_point at) {
    if (!started || m_profile.outage_ms <= 0) return false;
    const Clock::time_point from = first_datagram + std::chrono::milliseconds(m_profile.outage_after_ms);
    return at >= from && at < from + std::chrono::milliseconds(m_profile.outage_ms);
  };

  auto schedule = [&](bool to_host, std::vector<unsigned char> bytes) {
    const int base = to_host ? m_profile.to_host_ms : m_profile.to_guest_ms;
    // Jitter larger than the base delay could give a negative wait: base 5 with a draw of -8 is
    // -3, taken as 0.
    const int delay = std::max(0, base + jitter(random));
    queue.emplace(Clock::now() + std::chrono::milliseconds(delay), Pending{to_host, std::move(bytes)});
  };

  while (!m_stop) {
    const Clock::time_point now = Clock::now();
    while (!queue.empty() && queue.begin()->first <= now) {
      const Pending& p = queue.begin()->second;
      // Checked again on the way out, so datagrams accepted before the outage are lost too if they
      // fall due within it.
      if (inOutage(now)) {
        ++m_dropped;
      } else if (p.to_host) {
        // Sent from the host-side socket, so the host sees that socket's port as its guest and its
        // answers come back there.
        sendto(m_host_side, p.bytes.data(), p.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&host), sizeof host);
      } else if (guest_known) {
        sendto(m_guest_side, p.bytes.data(), p.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&guest),
               sizeof guest);
      }
      queue.erase(queue.begin());
    }
    int wait_ms = 5;
    if (!queue.empty()) {
      const auto due = std::chrono::duration_cast<std::chrono::milliseconds>(queue.begin()->first - Clock::now());
      // Never more than 5 ms, so a stop is noticed soon: due in 12 ms waits 5, due in 3 waits 3,
      // overdue waits 0.
      wait_ms = static_cast<int>(std::max<long>(0, std::min<long>(5, static_cast<long>(due.count()))));
    }
    pollfd fds[2] = {{m_guest_side, POLLIN, 0}, {m_host_side, POLLIN, 0}};
    if (poll(fds, 2, wait_ms) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if ((fds[i].revents & POLLIN) == 0) continue;
      sockaddr_in from{};
      socklen_t size = sizeof from;
      ssize_t got = recvfrom(fds[i].fd, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &size);
      if (got < 0) continue;
      const bool to_host = i == 0;
      if (to_host) {
        // Taken from each datagram on this side, so answers go to whichever address wrote last.
        guest = from;
        guest_known = true;
      }
      // The outage clock starts with the first datagram from either side, even if that one is then
      // dropped.
      if (!started) {
        started = true;
        first_datagram = Clock::now();
      }
      if (inOutage(Clock::now())) {
        ++m_dropped;
        continue;
      }
      if (chance(random) < m_profile.drop) {
        ++m_dropped;
        continue;
      }
      std::vector<unsigned char> bytes(buffer.begin(), buffer.begin() + got);
      // The copy goes first because the next call moves the bytes away. Each draws its own delay,
      // so the two may arrive apart.
      if (chance(random) < m_profile.duplicate) schedule(to_host, bytes);
      schedule(to_host, std::move(bytes));
      ++m_passed;
      if (chance(random) < m_profile.garbage) {
        // Half the time random bytes, half a copy of this datagram with a few bytes changed.
        std::vector<unsigned char> junk(buffer.begin(), buffer.begin() + got);
        if (random() % 2 == 0) {
          junk.resize(1 + random() % 120);
          for (unsigned char& c : junk) c = static_cast<unsigned char>(random());
        } else {
          // XOR with 1 to 255 always changes the byte it hits, though the three hits may fall on
          // the same byte.
          for (int n = 0; n < 3; ++n) junk[random() % junk.size()] ^= static_cast<unsigned char>(1 + random() % 255);
        }
        schedule(to_host, std::move(junk));
      }
    }
  }
}

}  // namespace nettest
