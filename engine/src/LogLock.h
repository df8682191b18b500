// The log's lock: a mutex that the thread which made the log takes with no atomic read-modify-write
// while no other thread has ever taken it, since nearly every line of a run comes from that thread.
#ifndef DF_LOG_LOCK_H
#define DF_LOG_LOCK_H

#include <pthread.h>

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

  void lock();
  void unlock();

  // True while the owner takes it without the mutex (for tests).
  bool isBiased() const;

 private:
  bool isOwner() const;
  // Another thread's first hold, with the mutex held: from now on the owner takes the mutex too.
  void endBias();
  static void afterForkChild();

  std::mutex m_mutex;
  pthread_t m_owner;
  bool m_can_bias;
  std::atomic<bool> m_shared;    // some other thread has held it: every hold takes the mutex
  std::atomic<bool> m_owner_in;  // the owner holds it without the mutex
};

}  // namespace df

#endif
