// The trace of a simulated run: one JSON line per frame with every object of the world
// (engine state plus the game class's own fields) and the sounds and music of that frame.
#ifndef POUNCE_SIM_TRACE_WRITER_H
#define POUNCE_SIM_TRACE_WRITER_H

#include <ostream>
#include <string>
#include <vector>

#include "trace/ChangeFinder.h"
#include "trace/JsonText.h"
#include "trace/LineComposer.h"
#include "trace/NoteBuffer.h"
#include "headless/HeadlessAudio.h"

namespace df {
class Object;
}

namespace sim {

class TraceWriter {
 public:
  explicit TraceWriter(std::ostream& out);

  // Writes the line of the frame just run, from the world's objects (active and inactive)
  // and the audio actions recorded in that frame.
  void writeFrame(long frame, const std::vector<df::AudioAction>& actions);

  // The line itself, without its newline: objects sorted by id, and of the actions only
  // those of `frame` ("sounds": labels played; "music": [label, action] pairs).
  static std::string frameLine(long frame, std::vector<const df::Object*> objects,
                               const std::vector<df::AudioAction>& actions);

  // frameLine of the world's objects now (active and inactive): an online frame as run.
  static std::string worldLine(long frame, const std::vector<df::AudioAction>& actions);

  // One object: the engine fields, then the fields of its game class.
  static void writeObject(JsonWriter& json, const df::Object& object);

 private:
  std::ostream& m_out;
  JsonWriter m_json;
  ChangeFinder m_finder;
  NoteBuffer m_note;
  LineComposer m_composer;
};

}  // namespace sim

#endif
