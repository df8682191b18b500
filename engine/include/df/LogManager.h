// The log file "dragonfly.log" in the working directory, started afresh each run.
// Every line is prefixed by the wall-clock time and the frame count; any thread may write.
#ifndef DF_LOG_MANAGER_H
#define DF_LOG_MANAGER_H

#include <array>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

#include "df/Manager.h"

namespace df {

class LogFile;

const std::string LOGFILE_NAME = "dragonfly.log";

class LogManager : public Manager {
 public:
  static LogManager& getInstance();
  LogManager(const LogManager&) = delete;
  void operator=(const LogManager&) = delete;
  ~LogManager() override;

  int startUp() override;  // opens (truncates) the log file
  void shutDown() override;

  // With flush on, every line reaches the file as it is written; with it off, lines are
  // gathered in blocks, each full one written by a thread of the log's own while the next fills
  // (the rest at shut-down or on flush()), and stamped from the coarse clock (to a few ms).
  void setFlush(bool do_flush = true);
  bool getFlush() const;
  // Writes out the lines gathered so far.
  void flush();
  // The same from a fatal-signal handler: no lock, no allocation, only pwrite(2). Lines being
  // written by the interrupted code may be cut; everything gathered before them is kept.
  void flushFromSignal() const;

  // A line that would take the file past max_bytes first moves it to "<file>.1" (replacing an
  // older one) and starts a new file with a line saying so. Values below 1 are ignored.
  void setMaxBytes(long long max_bytes);
  long long getMaxBytes() const;

  // One line per call, printf-style; returns the bytes written, or -1 when not started.
  // The whole line is written under one lock, so lines of different threads never mix.
  int writeLog(const char* fmt, ...) __attribute__((format(printf, 2, 3)));

 private:
  LogManager();
  // All of these run with m_mutex held.
  bool openFile();
  void closeFile();
  void rotate();
  void append(const char* data, size_t size);
  size_t formatPrefix(char* out);

  mutable std::mutex m_mutex;
  std::string m_path;
  bool m_do_flush;
  long long m_max_bytes;
  long long m_file_bytes;   // in the file, gathered lines included
  long m_lines_in_file;     // lines written since the file was started, its first note excluded

  // The file and the lines not yet written, in blocks fixed in place so a signal handler can
  // read them.
  std::unique_ptr<LogFile> m_file;

  // The time stamp text of the last line, rebuilt only when the millisecond (and the local
  // time conversion only when the second) has changed.
  long long m_stamp_millis;
  long long m_stamp_seconds;
  std::array<char, 16> m_stamp;
  // " frame N: " of the last line and its frame.
  long m_frame_of_text;
  std::array<char, 32> m_frame_text;
  size_t m_frame_text_length;
};

}  // namespace df

#endif
