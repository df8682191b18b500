// The log's file and its two blocks of lines: a full block is written by a thread of its own while
// the next one fills, or at once when asked. Every write names its file offset, so a block written
// twice (by a fatal-signal handler and by the thread) lands on the same bytes.
#ifndef DF_LOG_FILE_H
#define DF_LOG_FILE_H

#include <sys/types.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>

namespace df {

class LogFile {
 public:
  static const size_t BLOCK_SIZE = 64 * 1024;

  LogFile();
  ~LogFile();  // writes everything out; the caller closes the file
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  // Starts on a freshly opened file (or -1 for none); whatever was gathered for the previous
  // file must have been written with writeAll() first.
  void attach(int fd);
  int fd() const;

  // Room for `size` bytes (at most BLOCK_SIZE) at the end of the filling block: a block without
  // that room goes out first, to the thread when `in_background`, else written at once.
  char* room(size_t size, bool in_background);
  void commit(size_t size);  // the bytes just put into room() belong to the log now
  void append(const char* data, size_t size, bool in_background);
  // Everything gathered is in the file when this returns.
  void writeAll();
  // From a fatal-signal handler: no lock, no allocation, only pwrite(2).
  void writeFromSignal() const;

 private:
  struct Flight {
    int fd;
    int block;
    size_t size;
    long long offset;
  };
  void handOff();
  void waitForFlight();
  void writeLoop();
  bool writerUsable();
  static void writeAt(int fd, const char* data, size_t size, long long offset);

  std::array<std::array<char, BLOCK_SIZE>, 2> m_blocks;
  std::atomic<int> m_fd;
  std::atomic<int> m_filling;        // the block being filled
  std::atomic<size_t> m_filled;      // its bytes
  std::atomic<long long> m_offset;   // where they go in the file

  // The block being written by the thread, when m_in_flight.
  Flight m_flight;
  std::atomic<bool> m_in_flight;
  std::mutex m_flight_mutex;
  std::condition_variable m_flight_changed;
  bool m_stop;
  std::unique_ptr<std::thread> m_writer;
  pid_t m_writer_pid;  // a forked child has no writer thread and writes for itself
};

}  // namespace df

#endif
