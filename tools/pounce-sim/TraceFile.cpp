// The trace file's blocks and its writing thread. Only full blocks change hands, under one lock;
// the thread writes them in order with write(2), retrying short writes, and remembers any failure.
#include "TraceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "df/Threads.h"

namespace sim {

namespace {

// Writes the whole block, retrying short writes; false when a write failed.
bool writeAll(int fd, const std::vector<char>& block) {
  size_t done = 0;
  while (done < block.size()) {
    const ssize_t n = ::write(fd, block.data() + done, block.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

TraceFile::TraceFile(size_t block_size)
    : m_block_size(block_size > 0 ? block_size : 1),
      m_fd(-1),
      m_filling(),
      m_queue(MAX_QUEUED, 2),
      m_thread(),
      m_failed(false),
      m_empty_first(false) {}

TraceFile::~TraceFile() { close(); }

bool TraceFile::holdsTrace(int fd) {
  char head[TRACE_START.size()];
  ssize_t got = 0;
  do {
    got = ::pread(fd, head, sizeof head, 0);
  } while (got < 0 && errno == EINTR);
  return got == static_cast<ssize_t>(sizeof head) && std::string(head, sizeof head) == TRACE_START;
}

bool TraceFile::open(const std::string& path, std::string& error) {
  close();
  // Not truncated on opening: what is there is looked at first, through the same descriptor.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOCTTY | O_CLOEXEC, 0666);
  const int write_only = fd < 0 ? ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC, 0666) : -1;
  m_fd = fd >= 0 ? fd : write_only;
  if (m_fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  m_empty_first = false;
  struct stat st {};
  if (::fstat(m_fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    // A trace replaces an earlier trace only: a settings file or a recording named by mistake
    // is left whole.
    if (fd < 0 || !holdsTrace(m_fd)) {
      error = "it holds something other than a trace, and a trace replaces only an earlier trace";
      ::close(m_fd);
      m_fd = -1;
      return false;
    }
    // Emptying a large file gives back its pages, which takes a while: the writing thread does
    // it before it writes anything, while the run starts.
    m_empty_first = df::THREADS_AVAILABLE;
    if (!df::THREADS_AVAILABLE && ::ftruncate(m_fd, 0) != 0) {
      error = std::strerror(errno);
      ::close(m_fd);
      m_fd = -1;
      return false;
    }
  }
  m_filling.clear();
  m_filling.reserve(m_block_size);
  m_queue.reset();
  m_failed = false;
  if (df::THREADS_AVAILABLE) m_thread = std::thread(&TraceFile::writeLoop, this);
  return true;
}

bool TraceFile::isOpen() const { return m_fd >= 0; }

bool TraceFile::close() {
  if (m_fd < 0) return true;
  if (!m_filling.empty()) handOver();
  m_queue.stop();
  if (m_thread.joinable()) m_thread.join();
  if (::close(m_fd) != 0) m_failed = true;
  m_fd = -1;
  return !m_failed;
}

std::streamsize TraceFile::xsputn(const char* data, std::streamsize size) {
  if (m_fd < 0 || size <= 0) return 0;
  const size_t count = static_cast<size_t>(size);
  if (!m_filling.empty() && m_filling.size() + count > m_block_size) handOver();
  // A piece larger than a block makes a block of its own.
  m_filling.insert(m_filling.end(), data, data + count);
  if (m_filling.size() >= m_block_size) handOver();
  return size;
}

TraceFile::int_type TraceFile::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char ch = traits_type::to_char_type(c);
  return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
}

void TraceFile::handOver() {
  if (!df::THREADS_AVAILABLE) {
    if (!writeAll(m_fd, m_filling)) m_failed = true;
    m_filling.clear();
    return;
  }
  // The next block is one the thread has written out, when there is one.
  m_queue.push(m_filling);
  m_filling.clear();
  m_filling.reserve(m_block_size);
}

void TraceFile::writeLoop() {
  // An earlier trace that cannot be emptied is left as it was, none of this one written over it.
  // The failure is this thread's to note until close() has joined it.
  const bool dropping = m_empty_first && ::ftruncate(m_fd, 0) != 0;
  if (dropping) m_failed = true;
  std::vector<char> block;
  while (m_queue.take(block)) {
    if (!dropping && !writeAll(m_fd, block)) m_failed = true;
    m_queue.giveBack(std::move(block));
  }
}

}  // namespace sim
