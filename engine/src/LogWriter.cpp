// The log's writing thread. Blocks change hands under one lock, a block at a time; the thread
// claims each block with one atomic step before writing it, so a signal handler can take the
// blocks not yet claimed and write them itself, in order, without a lock.
#include "LogWriter.h"

#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <exception>

#include "df/Threads.h"

namespace df {

namespace {

// How long a signal handler waits for the block the thread is writing: a disk that holds a
// write up longer costs the order of the last lines, never the lines.
const int SIGNAL_WAIT_MS = 2000;

// The thread looks for full blocks this often while they come, and sleeps until woken after
// IDLE_POLLS looks found none (50 ms).
const long POLL_NS = 250000;
const int IDLE_POLLS = 200;

LogWriter* s_forking = nullptr;  // the writer the fork handlers look after

long threadId() {
#if defined(SYS_gettid) && !defined(__EMSCRIPTEN__)
  return static_cast<long>(syscall(SYS_gettid));
#else
  return 0;
#endif
}

// Everything, retrying short writes; the errno of a failure, or 0.
int writeAll(int fd, const char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    done += static_cast<size_t>(n);
  }
  return 0;
}

// Empties the file the log starts over in; a device or a pipe has nothing to empty.
void emptyFile(int fd) {
  while (::ftruncate(fd, 0) != 0 && errno == EINTR) {
  }
}

}  // namespace

LogWriter::LogWriter()
    : m_slots(new Slot[SLOTS]),
      m_published(0),
      m_claim(0),
      m_written(0),
      m_failure(0),
      m_mutex(),
      m_changed(),
      m_stop(false),
      m_forked(false),
      m_parked(false),
      m_waiting(0),
      m_to_close(-1),
      m_thread(nullptr),
      m_thread_id(0) {
#if !defined(__EMSCRIPTEN__)
  if (s_forking == nullptr) {
    s_forking = this;
    pthread_atfork(&LogWriter::beforeFork, &LogWriter::afterForkParent, &LogWriter::afterForkChild);
  }
#endif
}

LogWriter::~LogWriter() {
  stop();
  if (s_forking == this) s_forking = nullptr;
}

LogWriter::Slot& LogWriter::slot(uint64_t index) const { return m_slots[index % SLOTS]; }

char* LogWriter::block() const { return slot(m_published.load(std::memory_order_relaxed)).bytes.data(); }

bool LogWriter::writeSlot(const Slot& s) {
  if (s.empty_first) emptyFile(s.fd);
  return writeAll(s.fd, s.bytes.data(), s.size) == 0;
}

void LogWriter::noteFailure(int error) {
  int none = 0;
  m_failure.compare_exchange_strong(none, error);
}

int LogWriter::takeFailure() { return m_failure.exchange(0); }

// The browser build without threads, and a forked child (which may not start threads safely
// before it execs), write every block where it is handed over.
bool LogWriter::start() {
  if (m_thread != nullptr) return true;
  if (m_forked) return false;
  m_stop.store(false);
  m_claim.store(m_written.load());
  if (!THREADS_AVAILABLE) return false;
  try {
    m_thread = new std::thread(&LogWriter::run, this);
  } catch (const std::exception&) {  // no thread to be had: the blocks are written where handed over
    m_thread = nullptr;
    return false;
  }
  return true;
}

bool LogWriter::takenBySignal() const { return (m_claim.load() & STOPPED) != 0; }

char* LogWriter::handOver(int fd, size_t size, bool empty_first, bool in_order_now) {
  const uint64_t index = m_published.load(std::memory_order_relaxed);
  Slot& s = slot(index);
  s.fd = fd;
  s.size = size;
  s.empty_first = empty_first;
  if (in_order_now || takenBySignal() || !start()) {
    drain();
    if (empty_first) emptyFile(fd);
    const int error = writeAll(fd, s.bytes.data(), size);
    if (error != 0) noteFailure(error);
    return s.bytes.data();  // the same block, filled again
  }
  m_published.store(index + 1);
  if (m_parked.load()) wake();
  // The next slot is free once the block SLOTS before it is written.
  waitUntil([this, index] { return index + 1 - m_written.load() < SLOTS; });
  return slot(index + 1).bytes.data();
}

void LogWriter::writeNow(int fd, const char* data, size_t size, bool empty_first) {
  drain();
  if (empty_first) emptyFile(fd);
  const int error = writeAll(fd, data, size);
  if (error != 0) noteFailure(error);
}

void LogWriter::drain() {
  if (m_thread == nullptr || takenBySignal()) return;
  waitUntil([this] { return m_written.load() == m_published.load(); });
}

void LogWriter::wake() {
  // Taking the lock once makes sure a waiter has either seen the change or is asleep.
  { std::lock_guard<std::mutex> lock(m_mutex); }
  m_changed.notify_all();
}

template <class Done>
void LogWriter::waitUntil(Done done) {
  if (done()) return;
  m_waiting.fetch_add(1);
  {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, done);
  }
  m_waiting.fetch_sub(1);
}

void LogWriter::closeLater(int fd) {
  if (m_thread == nullptr) {
    ::close(fd);
    return;
  }
  const int earlier = m_to_close.exchange(fd);
  if (earlier >= 0) ::close(earlier);
  if (m_parked.load()) wake();
}

void LogWriter::stop() {
  if (m_thread == nullptr) return;
  m_stop.store(true);
  wake();
  m_thread->join();
  delete m_thread;
  m_thread = nullptr;
  const int left = m_to_close.exchange(-1);
  if (left >= 0) ::close(left);
}

void LogWriter::run() {
  // Signals sent to the process are for the threads that run the program, whose handlers may
  // want this thread's blocks written.
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, nullptr);
  m_thread_id.store(threadId());
  int idle = 0;
  for (;;) {
    const int to_close = m_to_close.exchange(-1);
    if (to_close >= 0) ::close(to_close);
    const uint64_t index = m_written.load();
    if (index < m_published.load()) {
      uint64_t expected = index;
      if (!m_claim.compare_exchange_strong(expected, index + 1)) return;  // a signal handler took over
      const Slot& s = slot(index);
      if (s.empty_first) emptyFile(s.fd);
      const int error = writeAll(s.fd, s.bytes.data(), s.size);
      if (error != 0) noteFailure(error);
      m_written.store(index + 1);
      if (m_waiting.load() > 0) wake();
      idle = 0;
      continue;
    }
    if (m_stop.load()) return;
    // While blocks keep coming the thread looks for them on a timer of its own: woken by the
    // run's thread each time, the scheduler tends to put it on that thread's processor, where
    // the two take turns. Idle a while, it sleeps until woken.
    if (++idle <= IDLE_POLLS) {
      const timespec pause{0, POLL_NS};
      nanosleep(&pause, nullptr);
      continue;
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    m_parked.store(true);
    m_changed.wait(lock, [this] {
      return m_stop.load() || m_written.load() < m_published.load() || m_to_close.load() >= 0;
    });
    m_parked.store(false);
    idle = 0;
  }
}

void LogWriter::flushFromSignal(int fd, size_t size, bool empty_first) {
  if (m_thread != nullptr) {
    const uint64_t claim = m_claim.fetch_or(STOPPED);
    if ((claim & STOPPED) != 0) return;  // a second signal during the first one's flush
    // Blocks below `claim` are the thread's; unless this handler runs on the thread itself,
    // the one it is writing is let finish first, for the order.
    if (m_thread_id.load() != threadId()) {
      const timespec pause{0, 1000000};
      for (int waited = 0; waited < SIGNAL_WAIT_MS && m_written.load() < claim; ++waited) nanosleep(&pause, nullptr);
    }
    const uint64_t published = m_published.load();
    for (uint64_t i = claim; i < published; ++i) writeSlot(slot(i));
  }
  if (fd < 0 || size > BLOCK_SIZE) return;
  if (empty_first) emptyFile(fd);
  writeAll(fd, block(), size);
}

void LogWriter::beforeFork() {
  // The child gets none of the threads: everything handed over is written first, so the
  // child's lines follow the parent's as they did before the fork, and no lock is held across
  // it.
  if (s_forking == nullptr) return;
  s_forking->drain();
  s_forking->m_mutex.lock();
}

void LogWriter::afterForkParent() {
  if (s_forking != nullptr) s_forking->m_mutex.unlock();
}

void LogWriter::afterForkChild() {
  if (s_forking == nullptr) return;
  s_forking->m_mutex.unlock();
  s_forking->m_thread = nullptr;  // the parent's, never joined here
  s_forking->m_forked = true;
}

}  // namespace df
