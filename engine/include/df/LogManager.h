// The log file "dragonfly.log" in the working directory, started afresh each run.
// Every line is prefixed by the wall-clock time and the frame count.
#ifndef DF_LOG_MANAGER_H
#define DF_LOG_MANAGER_H

#include <cstdio>
#include <string>
#include <vector>

#include "df/Manager.h"

namespace df {

const std::string LOGFILE_NAME = "dragonfly.log";

class LogManager : public Manager {
 public:
  static LogManager& getInstance();
  LogManager(const LogManager&) = delete;
  void operator=(const LogManager&) = delete;
  ~LogManager() override;

  int startUp() override;  // opens (truncates) the log file
  void shutDown() override;

  // With flush on, the file is flushed after every line.
  void setFlush(bool do_flush = true);
  // One line per call, printf-style; returns the bytes written, or -1 when not started.
  int writeLog(const char* fmt, ...) const __attribute__((format(printf, 2, 3)));

  // While held, lines wait with the frame they were written in, instead of reaching the file:
  // an online game writes only the frames both players' keys are known for.
  void holdLines(bool hold);
  // Writes the waiting lines of frames up to `frame`, in the order they were written.
  void releaseLines(long frame);
  // Forgets the waiting lines of `frame` and later (those frames are being run again).
  void discardLines(long frame);

 private:
  LogManager();
  struct HeldLine {
    long frame;
    std::string text;
  };
  bool m_do_flush;
  FILE* m_p_f;
  bool m_hold;
  mutable std::vector<HeldLine> m_held;
};

}  // namespace df

#endif
