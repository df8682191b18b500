// Lines handed to a thread of their own to write: an online run must never wait on the disk
// (a write held up by a busy machine would stall the frames, and the other player would see
// the connection go quiet). The queue has no bound; the lines are written in order.
#ifndef POUNCE_SIM_LINE_WRITER_H
#define POUNCE_SIM_LINE_WRITER_H

#include <condition_variable>
#include <deque>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>

namespace sim {

class LineWriter {
 public:
  explicit LineWriter(std::ostream& out);
  ~LineWriter();  // writes what is left
  LineWriter(const LineWriter&) = delete;
  LineWriter& operator=(const LineWriter&) = delete;

  void add(std::string text);
  // Writes everything handed over so far and stops the thread.
  void finish();

 private:
  void run();

  std::ostream& m_out;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::deque<std::string> m_queue;
  bool m_stop = false;
  std::thread m_thread;
};

}  // namespace sim

#endif
