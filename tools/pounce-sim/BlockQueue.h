// The hand-over between the run's thread, which fills buffers, and a thread that empties them
// (the trace's formatting, the trace file's writing): full buffers go in order, and emptied ones
// come back to be filled again, so a long run allocates none after its first few.
#ifndef POUNCE_SIM_BLOCK_QUEUE_H
#define POUNCE_SIM_BLOCK_QUEUE_H

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

namespace sim {

template <typename Buffer>
class BlockQueue {
 public:
  // The filling side waits while `max_queued` buffers wait; at most `max_spare` emptied ones are
  // kept for filling again.
  BlockQueue(std::size_t max_queued, std::size_t max_spare) : m_max_queued(max_queued), m_max_spare(max_spare) {}

  // Queues `filling` and puts in its place an emptied buffer when there is one (else a new
  // one); the caller clears it. Waits while the queue is full.
  void push(Buffer& filling) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_queued.size() < m_max_queued; });
    m_queued.push_back(std::move(filling));
    if (!m_spare.empty()) {
      filling = std::move(m_spare.back());
      m_spare.pop_back();
    } else {
      filling = Buffer();
    }
    lock.unlock();
    m_changed.notify_all();
  }

  // The oldest full buffer, waiting for one; false once stopped with nothing left.
  bool take(Buffer& out) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_queued.empty() || m_stop; });
    if (m_queued.empty()) return false;
    out = std::move(m_queued.front());
    m_queued.pop_front();
    return true;
  }

  // A buffer the emptying side is done with, kept for filling again.
  void giveBack(Buffer&& emptied) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_spare.size() < m_max_spare) m_spare.push_back(std::move(emptied));
    }
    m_changed.notify_all();
  }

  // No more buffers come: take() returns false once the queue is empty.
  void stop() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_stop = true;
    }
    m_changed.notify_all();
  }

  // Empty and not stopped, for a new run of the emptying thread (none may be running).
  void reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queued.clear();
    m_stop = false;
  }

 private:
  const std::size_t m_max_queued;
  const std::size_t m_max_spare;
  std::deque<Buffer> m_queued;  // oldest first
  std::vector<Buffer> m_spare;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_stop = false;
};

}  // namespace sim

#endif
