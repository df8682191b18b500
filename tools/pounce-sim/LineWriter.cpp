// The writing thread takes whatever has queued up, writes it without holding the lock, and
// sleeps when the queue is empty.
#include "LineWriter.h"

#include <utility>

namespace sim {

LineWriter::LineWriter(std::ostream& out) : m_out(out), m_thread([this] { run(); }) {}

LineWriter::~LineWriter() { finish(); }

void LineWriter::add(std::string text) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.push_back(std::move(text));
  }
  m_changed.notify_one();
}

void LineWriter::finish() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = true;
  }
  m_changed.notify_one();
  if (m_thread.joinable()) m_thread.join();
}

void LineWriter::run() {
  std::deque<std::string> taken;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      m_changed.wait(lock, [this] { return m_stop || !m_queue.empty(); });
      if (m_queue.empty() && m_stop) break;
      taken.swap(m_queue);
    }
    for (const std::string& text : taken) m_out << text;
    taken.clear();
    m_out.flush();
  }
}

}  // namespace sim
