// The log's lock: a mutex that the thread which made the log takes with no atomic read-modify-write
// while no other thread has ever taken it, since nearly every line of a run comes from that thread.
#ifndef DF_LOG_LOCK_H
#define DF_LOG_LOCK_H

#include <atomic>
#include <mutex>

namespace df {

// The owner's hold is two plain stores and two loads; the first other thread to lock it makes
// every later hold a real one. Making that switch safe while the owner may be inside takes a
// barrier on every thread of the process (membarrier(2)); where the kernel offers none, every
// hold is a real one from the start.
class LogLock {
 public:
  LogLock();
  ~LogLock();
  LogLock(const LogLock&) = delete;
  LogLock& operator=(const LogLock&) = delete;

  void lock() {
    if (t_owner && !m_shared.load(std::memory_order_relaxed)) {
      m_owner_in.store(true, std::memory_order_relaxed);
      // Only the compiler is kept from moving the load above the store: the processor's side
      // of the handshake is the barrier endBias forces on this thread.
      std::atomic_signal_fence(std::memory_order_seq_cst);
      if (!m_shared.load(std::memory_order_acquire)) return;
      m_owner_in.store(false, std::memory_order_release);
    }
    lockMutex();
  }
  void unlock() {
    // Only the owner ever sets m_owner_in, so no other thread finds it set here.
    if (t_owner && m_owner_in.load(std::memory_order_relaxed)) {
      m_owner_in.store(false, std::memory_order_release);
      return;
    }
    m_mutex.unlock();
  }

 private:
  void lockMutex();
  // Another thread's first hold, with the mutex held: from now on the owner takes the mutex too.
  void endBias();
  static void afterForkChild();

  // True on the thread that made the lock (there is one lock, the log's).
  static thread_local bool t_owner;

  std::mutex m_mutex;
  bool m_can_bias;
  std::atomic<bool> m_shared;    // some other thread has held it: every hold takes the mutex
  std::atomic<bool> m_owner_in;  // the owner holds it without the mutex
};

}  // namespace df

#endif
