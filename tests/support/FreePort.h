// A UDP port on 127.0.0.1 that nothing holds at the moment of asking, for tests that start an
// online session between two programs.
#ifndef POUNCE_TEST_FREE_PORT_H
#define POUNCE_TEST_FREE_PORT_H

#include <cstdint>

namespace testsupport {

// Binds port 0 on loopback, reads the port the system chose and lets it go again.
std::uint16_t freePort();

}  // namespace testsupport

#endif
