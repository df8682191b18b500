// The log's blocks and the thread that writes them: the log fills one 64 KB block while the thread
// hands the full ones to the kernel, in order, so a run that gathers its lines never waits on write(2).
#ifndef DF_LOG_WRITER_H
#define DF_LOG_WRITER_H

#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace df {

class LogWriter {
 public:
  static const size_t BLOCK_SIZE = 64 * 1024;

  LogWriter();
  ~LogWriter();  // writes what was handed over and ends the thread
  LogWriter(const LogWriter&) = delete;
  LogWriter& operator=(const LogWriter&) = delete;

  // The block being filled: BLOCK_SIZE bytes, in place until the next handOver.
  char* block() const;

  // Hands over the first `size` bytes of the block for `fd` (emptying the file first, when
  // `empty_first`) and returns the block to fill next. With `in_order_now` the bytes are written
  // before this returns, after everything handed over before them; otherwise the thread writes
  // them, started on the first call.
  char* handOver(int fd, size_t size, bool empty_first, bool in_order_now);
  // Writes `size` bytes that are not in a block, after everything handed over, before returning.
  void writeNow(int fd, const char* data, size_t size, bool empty_first);
  // Returns when everything handed over is in the file.
  void drain();
  // Closes `fd` on the thread when there is one: the last descriptor of a large file that has
  // lost its name, whose pages are given back at that close.
  void closeLater(int fd);
  // Drains and ends the thread (a later handOver starts another).
  void stop();

  // From a fatal-signal handler (no lock, no allocation): stops the thread taking more blocks,
  // waits a bounded while for the one it is writing, writes the rest in order, then `size`
  // bytes of the block being filled to `fd`. Blocks handed over after it are written where
  // they are handed over.
  void flushFromSignal(int fd, size_t size, bool empty_first);

  // The errno of the first failed write since the last call (0: none), and forgets it.
  int takeFailure();

 private:
  struct Slot {
    std::array<char, BLOCK_SIZE> bytes;
    size_t size;
    int fd;
    bool empty_first;
  };
  static const uint64_t SLOTS = 32;  // 2 MB: some 5 ms of the busiest run's lines
  static const uint64_t STOPPED = uint64_t(1) << 63;  // in m_claim: a signal handler took the rest

  Slot& slot(uint64_t index) const;
  bool takenBySignal() const;
  void wake();
  // Returns once done() holds, sleeping on m_changed meanwhile.
  template <class Done>
  void waitUntil(Done done);
  void run();
  // Writes a slot's bytes (after emptying the file when it says so); false on failure.
  static bool writeSlot(const Slot& s);
  void noteFailure(int error);
  bool start();
  // Fork handlers: the parent's blocks are written before the fork; the child, which has none
  // of its threads, writes its blocks itself.
  static void beforeFork();
  static void afterForkParent();
  static void afterForkChild();

  std::unique_ptr<Slot[]> m_slots;
  std::atomic<uint64_t> m_published;  // blocks [0, m_published) are handed over; the next fills
  std::atomic<uint64_t> m_claim;      // the next block the thread may take, or'ed with STOPPED
  std::atomic<uint64_t> m_written;    // blocks [0, m_written) are in the file
  std::atomic<int> m_failure;
  std::mutex m_mutex;
  std::condition_variable m_changed;  // the thread's and the run's waits, for m_written and m_published
  std::atomic<bool> m_stop;
  bool m_forked;  // a forked child of the process that made the writer: no thread here
  std::atomic<bool> m_parked;  // the thread sleeps until woken
  std::atomic<int> m_waiting;  // run's threads waiting for the thread
  std::atomic<int> m_to_close;  // a descriptor for the thread to close, or -1
  std::thread* m_thread;  // the parent's is left behind, not joined, in a forked child
  std::atomic<long> m_thread_id;  // the thread's kernel id, for a signal handler run on it
};

}  // namespace df

#endif
