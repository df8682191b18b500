// Notes pass to the formatting thread in batches of many frames, under one lock; the thread
// formats them in order, so the lines are those TraceWriter writes, in the same order.
#include "TraceThread.h"

#include <utility>

#include "df/Threads.h"
#include "flow/SavedTypes.h"

namespace sim {

TraceThread::TraceThread(std::ostream& out, std::size_t batch_bytes)
    : m_out(out), m_batch_bytes(batch_bytes > 0 ? batch_bytes : 1) {
  declareSavedTypes();
}

TraceThread::~TraceThread() { finish(); }

void TraceThread::writeFrame(long frame, const std::vector<df::AudioAction>& actions) {
  m_finder.noteWorld(frame, actions, m_filling);
  if (m_filling.size() >= m_batch_bytes) handOver();
}

void TraceThread::format(const NoteBuffer& notes) {
  const unsigned char* p = notes.data();
  const unsigned char* end = p + notes.size();
  m_json.clear();
  while (p < end) {
    m_composer.write(p, m_json);
    m_json.newline();
  }
  m_out.write(m_json.data(), static_cast<std::streamsize>(m_json.size()));
}

void TraceThread::handOver() {
  if (m_filling.empty()) return;
  // The thread starts with the first notes, so a run without a trace has none.
  if (df::THREADS_AVAILABLE && !m_finished && !m_thread.joinable()) m_thread = std::thread(&TraceThread::formatLoop, this);
  if (!m_thread.joinable()) {
    format(m_filling);
    m_filling.clear();
    return;
  }
  m_queue.push(m_filling);
  m_filling.clear();
}

void TraceThread::formatLoop() {
  NoteBuffer notes;
  while (m_queue.take(notes)) {
    format(notes);
    notes.clear();
    m_queue.giveBack(std::move(notes));
  }
}

void TraceThread::finish() {
  handOver();
  m_finished = true;
  if (!m_thread.joinable()) return;
  m_queue.stop();
  m_thread.join();
}

}  // namespace sim
