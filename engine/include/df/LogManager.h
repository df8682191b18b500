// The log file, "dragonfly.log" in the working directory unless the program names another,
// started afresh each run. Every line is prefixed by the wall-clock time and the frame count;
// any thread may write.
#ifndef DF_LOG_MANAGER_H
#define DF_LOG_MANAGER_H

#include <array>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "df/Manager.h"

namespace df {

class LogLock;
class LogWriter;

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

  // With flush on, every line reaches the file as it is written; with it off, lines are
  // gathered in large blocks, stamped from the coarse clock (to a few milliseconds), and a
  // thread of the log's own writes each full block while the next fills (at shut-down and on
  // flush() everything is written before the call returns). A forked child writes its own
  // blocks.
  void setFlush(bool do_flush = true);
  bool getFlush() const;
  // Writes out the lines gathered so far.
  void flush();
  // The same from a fatal-signal handler: no lock, no allocation, only write(2) (and a bounded
  // wait for the block the thread is writing). Lines being written by the interrupted code may
  // be cut; everything gathered before them is kept, in order.
  void flushFromSignal();

  // The file the next startUp opens, and the one it falls back to (empty: none). A failure to
  // open them is said once on stderr after each call.
  void setFile(const std::string& path, const std::string& fallback = "");
  // The file in use, or the one the next startUp will try.
  const std::string& getFile() const;

  // A line that would take the file past max_bytes first moves it to "<file>.1" (replacing an
  // older one) and starts a new file with a line saying so. Values below 1 are ignored.
  void setMaxBytes(long long max_bytes);
  long long getMaxBytes() const;

  // One line per call, printf-style; returns the bytes written, or -1 when not started.
  // The whole line is written under one lock, so lines of different threads never mix.
  int writeLog(const char* fmt, ...) __attribute__((format(printf, 2, 3)));

  // While held, lines wait with the frame they were written in, instead of reaching the file:
  // an online game writes only the frames both players' keys are known for.
  void holdLines(bool hold);
  // Writes the waiting lines of frames up to `frame`, in the order they were written.
  void releaseLines(long frame);
  // Forgets the waiting lines of `frame` and later (those frames are being run again).
  void discardLines(long frame);

 private:
  LogManager();
  // All of these run with the lock held.
  bool openFile(std::string& reason);
  void closeFile();
  void rotate();
  void append(const char* data, size_t size);
  void writeOut(const char* data, size_t size);
  void writeBuffered();
  // Writes everything out, waiting for the thread.
  void writeAllOut();
  // Says once on stderr that lines were lost, when a write failed since the last call.
  void reportFailure();
  size_t formatPrefix(char* out);

  // Taken by every call that touches the file or the block (see LogLock).
  std::unique_ptr<LogLock> m_lock;
  std::string m_path;
  int m_fd;
  bool m_do_flush;
  long long m_max_bytes;
  long long m_file_bytes;   // in the file, gathered lines included
  long m_lines_in_file;     // lines written since the file was started, its first note excluded

  // The blocks and their thread; m_block is the one being filled, m_buffered bytes of it.
  std::unique_ptr<LogWriter> m_writer;
  char* m_block;
  size_t m_buffered;
  // The file was opened holding an earlier log, emptied only when the first bytes are written
  // (giving back a large file's pages takes a while: the thread does it).
  bool m_empty_first;

  // The time stamp text of the last line, rebuilt only when the millisecond (and the local
  // time conversion only when the second) has changed.
  long long m_stamp_millis;
  long long m_stamp_seconds;
  long long m_stamp_tv_sec;  // the clock's second and the start of its millisecond, for that stamp
  long m_stamp_nsec_from;
  std::array<char, 16> m_stamp;
  // " frame N: " of the last line and its frame.
  long m_frame_of_text;
  std::array<char, 32> m_frame_text;
  size_t m_frame_text_length;

  std::string m_fallback;  // where the log goes when m_path cannot be made; empty: nowhere
  bool m_told_failure;     // the failure to open was said on stderr since the last setFile

  struct HeldLine {
    long frame;
    std::string text;  // the whole line, stamped when it was written
  };
  bool m_hold;
  std::vector<HeldLine> m_held;
};

}  // namespace df

#endif
