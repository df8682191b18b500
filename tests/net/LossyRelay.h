// A UDP relay for online tests: the guest talks to it as if it were the host, and it passes each
// datagram on late, jittered, dropped, duplicated or reordered, by a seeded random generator.
// It can also slip garbage datagrams into both directions, and cut the link for a while.
#ifndef POUNCE_TEST_LOSSY_RELAY_H
#define POUNCE_TEST_LOSSY_RELAY_H

#include <atomic>
#include <cstdint>
#include <thread>

namespace nettest {

struct LinkProfile {
  int to_host_ms = 0;     // delay of each datagram from guest to host
  int to_guest_ms = 0;    // and back
  int jitter_ms = 0;      // up to this much more or less, so datagrams overtake each other
  double drop = 0.0;      // share of datagrams lost
  double duplicate = 0.0; // share sent twice
  double garbage = 0.0;   // for each datagram passed, the chance of a random or damaged one alongside
  int outage_after_ms = 0;  // this long after the first datagram, the link goes dead both ways
  int outage_ms = 0;        // for this long (0: never)
};

class LossyRelay {
 public:
  // Listens on a free loopback port and passes datagrams on to 127.0.0.1:host_port.
  LossyRelay(std::uint16_t host_port, const LinkProfile& profile, unsigned seed);
  ~LossyRelay();  // stops the relay's thread
  LossyRelay(const LossyRelay&) = delete;
  LossyRelay& operator=(const LossyRelay&) = delete;

  std::uint16_t port() const;  // where the guest joins
  long passed() const;
  long dropped() const;

 private:
  void run(unsigned seed);

  int m_guest_side = -1;  // socket the guest sends to
  int m_host_side = -1;   // socket that talks to the host
  std::uint16_t m_host_port;
  std::uint16_t m_port = 0;
  LinkProfile m_profile;
  std::atomic<bool> m_stop{false};
  std::atomic<long> m_passed{0};
  std::atomic<long> m_dropped{0};
  std::thread m_thread;
};

}  // namespace nettest

#endif
