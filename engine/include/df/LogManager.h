// The log file "dragonfly.log" in the working directory, started afresh each run.
// Every line is prefixed by the wall-clock time and the frame count.
#ifndef DF_LOG_MANAGER_H
#define DF_LOG_MANAGER_H

#include <cstdio>
#include <string>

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

 private:
  LogManager();
  bool m_do_flush;
  FILE* m_p_f;
};

}  // namespace df

#endif
