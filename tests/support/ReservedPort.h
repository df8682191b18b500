// A UDP port held for one test while another program binds it: no other test process on this
// machine gets the same port meanwhile, and the system never hands it out for a bind to port 0.
#ifndef POUNCE_TEST_RESERVED_PORT_H
#define POUNCE_TEST_RESERVED_PORT_H

#include <cstdint>
#include <string>

namespace testsupport {

// Tests that bind in their own process should bind port 0 and ask the socket for its port;
// this is for a port a child program is told to host on. The port comes from beside the
// system's ephemeral ports (just below them, as a rule), so nothing that binds port 0 can take
// it; each reservation locks the port's byte of one lock file shared by all test processes (an
// open-file-description lock, so two reservations in one process exclude each other too), and
// the port must bind on every address when reserved. The lock goes with the object, or with the
// process if it dies.
class ReservedPort {
 public:
  static const char* const LOCK_PATH;  // the lock file all test processes share
  // Throws std::runtime_error, saying why, when no port can be had. Every test shares the one
  // lock file; a test of the reservation itself may lock in a file of its own.
  explicit ReservedPort(const char* lock_path = LOCK_PATH);
  ~ReservedPort();
  ReservedPort(const ReservedPort&) = delete;
  ReservedPort& operator=(const ReservedPort&) = delete;

  std::uint16_t port() const { return m_port; }
  std::string text() const { return std::to_string(m_port); }

  // The ports handed out, first to last.
  static void range(std::uint16_t& first, std::uint16_t& last);

 private:
  int m_lock = -1;
  std::uint16_t m_port = 0;
};

}  // namespace testsupport

#endif
