// The trace of a simulated run: one JSON line per frame with every object of the world
// (engine state plus the game class's own fields) and the sounds and music of that frame.
#ifndef POUNCE_SIM_TRACE_WRITER_H
#define POUNCE_SIM_TRACE_WRITER_H

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "trace/JsonText.h"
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
  // An object's text as last written, and the record of the fields it was written from.
  struct Written {
    std::vector<unsigned char> record;
    std::vector<std::size_t> ends;  // where each field's record ends
    std::string text;
    std::vector<std::size_t> text_ends;  // where each field's member ends in the text
  };
  class ObjectTexts {
   public:
    // The object's text into json: the one written before when none of its traced fields has
    // changed since (most of the arena stands still), else written afresh and kept.
    // A line's objects come in the order of their ids, between startLine and endLine; the texts
    // of objects not among them are forgotten.
    void startLine();
    void write(JsonWriter& json, const df::Object& object);
    void endLine();

   private:
    struct Kept {
      int id;
      Written written;
    };
    std::vector<Kept> m_texts;  // by id
    std::size_t m_next = 0;     // the place of the next object's text
    std::vector<unsigned char> m_record;
    std::vector<std::size_t> m_ends;
    std::vector<std::size_t> m_text_ends;
    JsonWriter m_one;
  };

  static void writeLine(JsonWriter& json, long frame, std::vector<const df::Object*>& objects,
                        const std::vector<df::AudioAction>& actions, ObjectTexts* p_texts);
  std::ostream& m_out;
  JsonWriter m_json;
  std::vector<const df::Object*> m_objects;
  ObjectTexts m_texts;
};

}  // namespace sim

#endif
