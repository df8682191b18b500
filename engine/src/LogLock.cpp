// The owner announces itself with a plain store and then looks whether the lock is shared; the
// thread that shares it first stores that and then forces a full barrier on every thread of the
// process, so one of the two always sees the other's store (Dekker's handshake, with the cost
// of the barrier on the rare side only).
#include "LogLock.h"

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <linux/membarrier.h>
#include <sys/syscall.h>
#define POUNCE_HAVE_MEMBARRIER 1
#else
#define POUNCE_HAVE_MEMBARRIER 0
#endif

namespace df {

namespace {

LogLock* s_forking = nullptr;  // the lock the fork handler looks after

bool registerBarrier() {
#if POUNCE_HAVE_MEMBARRIER
  const long commands = syscall(SYS_membarrier, MEMBARRIER_CMD_QUERY, 0, 0);
  if (commands < 0 || (commands & MEMBARRIER_CMD_PRIVATE_EXPEDITED) == 0) return false;
  return syscall(SYS_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
#else
  return false;
#endif
}

// The registration made at construction is kept across fork; the slower global barrier
// needs none.
bool barrierOnEveryThread() {
#if POUNCE_HAVE_MEMBARRIER
  return syscall(SYS_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0) == 0 ||
         syscall(SYS_membarrier, MEMBARRIER_CMD_GLOBAL, 0, 0) == 0;
#else
  return false;
#endif
}

}  // namespace

thread_local bool LogLock::t_owner = false;

LogLock::LogLock() : m_mutex(), m_can_bias(registerBarrier()), m_shared(!m_can_bias), m_owner_in(false) {
  t_owner = true;
#if !defined(__EMSCRIPTEN__)
  if (s_forking == nullptr) {
    s_forking = this;
    pthread_atfork(nullptr, nullptr, &LogLock::afterForkChild);
  }
#endif
}

LogLock::~LogLock() {
  if (s_forking == this) s_forking = nullptr;
}

void LogLock::lockMutex() {
  m_mutex.lock();
  if (!t_owner && !m_shared.load(std::memory_order_relaxed)) endBias();
}

void LogLock::endBias() {
  m_shared.store(true, std::memory_order_seq_cst);
  // Refused after a successful registration only by a kernel that broke its word: this side's
  // fence is then all there is.
  if (!barrierOnEveryThread()) std::atomic_thread_fence(std::memory_order_seq_cst);
  // The owner, if it was inside, leaves soon: a hold is one line.
  while (m_owner_in.load(std::memory_order_acquire)) sched_yield();
}

void LogLock::afterForkChild() {
  // The child's one thread owns the lock now; a hold the owner had in the parent at the fork
  // belongs to a thread the child does not have.
  if (s_forking == nullptr) return;
  t_owner = true;
  s_forking->m_owner_in.store(false);
}

}  // namespace df
