// A private X server (Xvfb) for one test program: it picks a free display number itself, DISPLAY
// points at it while the object lives, and it is stopped on destruction.
#ifndef POUNCE_TEST_XVFB_SERVER_H
#define POUNCE_TEST_XVFB_SERVER_H

#include <sys/types.h>

#include <string>

namespace testsupport {

class XvfbServer {
 public:
  XvfbServer(int width, int height);
  // The one server of this test program, 3840x2160 (4K), started on first use and stopped at exit.
  // SFML keeps its X connection for the life of the process, so the server must outlive it.
  static XvfbServer& shared();
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  bool started() const;
  const std::string& display() const;  // ":97"; empty when it did not start
  const std::string& failure() const;  // why it did not start

 private:
  pid_t m_pid = -1;
  std::string m_display;
  std::string m_failure;
  std::string m_previous_display;
  bool m_had_display = false;
};

}  // namespace testsupport

#endif
