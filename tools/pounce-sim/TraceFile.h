// The trace file, written by a thread of its own where the build has threads: while the run fills
// one block of the trace, the blocks filled before are being written, so the run rarely waits on
// the file (a few dozen blocks may wait their turn while the thread empties an earlier trace).
#ifndef POUNCE_SIM_TRACE_FILE_H
#define POUNCE_SIM_TRACE_FILE_H

#include <cstddef>
#include <streambuf>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "BlockQueue.h"

namespace sim {

// A stream buffer: an std::ostream on it writes into the file.
class TraceFile : public std::streambuf {
 public:
  explicit TraceFile(size_t block_size = 1 << 20);
  ~TraceFile() override;
  TraceFile(const TraceFile&) = delete;
  TraceFile& operator=(const TraceFile&) = delete;

  // How every trace begins: its first line's first field.
  static constexpr std::string_view TRACE_START = "{\"frame\":";

  // Creates the file, or empties one that holds an earlier trace (a device or a pipe is
  // written as it is); false with the reason when it cannot, or when a file there holds
  // anything else.
  bool open(const std::string& path, std::string& error);
  bool isOpen() const;
  // Writes out everything and closes the file; false when any write failed.
  bool close();

 protected:
  std::streamsize xsputn(const char* data, std::streamsize size) override;
  int_type overflow(int_type c) override;

 private:
  static bool holdsTrace(int fd);
  void handOver();  // gives the filled block to the writing thread, waiting if it is busy
  void writeLoop();

  const size_t m_block_size;
  int m_fd;
  // Blocks filled and not yet written; the run waits when this many are.
  static const size_t MAX_QUEUED = 64;
  std::vector<char> m_filling;
  BlockQueue<std::vector<char>> m_queue;  // to the writing thread, which gives written blocks back
  std::thread m_thread;
  bool m_failed;
  bool m_empty_first;  // the file holds an earlier trace that the writing thread empties first
};

}  // namespace sim

#endif
