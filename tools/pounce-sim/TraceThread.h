// pounce-sim's trace of an offline run, formatted by a thread of its own where the build has
// threads: the run notes each frame's fields and goes on, the thread turns the notes into lines.
#ifndef POUNCE_SIM_TRACE_THREAD_H
#define POUNCE_SIM_TRACE_THREAD_H

#include <cstddef>
#include <ostream>
#include <thread>
#include <vector>

#include "BlockQueue.h"
#include "headless/HeadlessAudio.h"
#include "trace/ChangeFinder.h"
#include "trace/JsonText.h"
#include "trace/LineComposer.h"
#include "trace/NoteBuffer.h"

namespace sim {

class TraceThread {
 public:
  // Notes are handed over once this many bytes of them are filled (a few hundred frames of a
  // busy match): the formatting thread, faster than the run, sleeps between batches, and each
  // hand-over that wakes it costs the run's thread a system call and more (with batches of 64 KB
  // the traced busy match ran 4% slower).
  static const std::size_t BATCH_BYTES = 1 << 18;

  // The lines go to `out`, exactly as TraceWriter writes them.
  explicit TraceThread(std::ostream& out, std::size_t batch_bytes = BATCH_BYTES);
  ~TraceThread();
  TraceThread(const TraceThread&) = delete;
  TraceThread& operator=(const TraceThread&) = delete;

  // Traces the frame just run, from the world's objects and the audio actions of that frame.
  void writeFrame(long frame, const std::vector<df::AudioAction>& actions);
  // Writes every frame traced so far to the stream and stops the thread; later frames are
  // written by the caller's thread.
  void finish();

 private:
  void handOver();  // gives the filled notes to the thread, waiting while it is far behind
  void formatLoop();
  void format(const NoteBuffer& notes);  // their lines into the stream

  std::ostream& m_out;
  const std::size_t m_batch_bytes;
  ChangeFinder m_finder;
  NoteBuffer m_filling;
  // Notes filled and not yet formatted, oldest first; the run waits when this many are.
  static const std::size_t MAX_QUEUED = 8;
  BlockQueue<NoteBuffer> m_queue{MAX_QUEUED, MAX_QUEUED};
  // The formatting thread's own.
  LineComposer m_composer;
  JsonWriter m_json;
  std::thread m_thread;
  bool m_finished = false;  // finish() has run: no thread again
};

}  // namespace sim

#endif
