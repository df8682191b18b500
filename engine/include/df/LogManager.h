// The log file, "dragonfly.log" in the working directory unless the program names another,
// started afresh each run. Every line is prefixed by the wall-clock time and the frame count.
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

  // Opens (truncates) the log file, creating its folder. When it cannot be created and a
  // fallback is set, says so once on stderr and opens the fallback instead.
  int startUp() override;
  void shutDown() override;

  // With flush on, the file is flushed after every line.
  void setFlush(bool do_flush = true);
  // The file the next startUp opens, and the one it falls back to (empty: none). A failure to
  // open them is said once on stderr after each call.
  void setFile(const std::string& path, const std::string& fallback = "");
  // The file in use, or the one the next startUp will try.
  const std::string& getFile() const;
  // One line per call, printf-style; returns the bytes written, or -1 when not started.
  int writeLog(const char* fmt, ...) const __attribute__((format(printf, 2, 3)));

 private:
  LogManager();
  bool m_do_flush;
  FILE* m_p_f;
  std::string m_path;
  std::string m_fallback;
  bool m_told_failure;
};

}  // namespace df

#endif
