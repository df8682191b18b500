// The run's half of the trace: after each frame it notes, object by object, whether the traced
// fields changed since the object's last note, with the new record of those that did.
#ifndef POUNCE_SIM_CHANGE_FINDER_H
#define POUNCE_SIM_CHANGE_FINDER_H

#include <cstddef>
#include <typeinfo>
#include <vector>

#include "df/SavedState.h"
#include "headless/HeadlessAudio.h"
#include "trace/NoteBuffer.h"

namespace df {
class Object;
}

namespace sim {

class ChangeFinder {
 public:
  // note() of the world's objects now (active and inactive).
  void noteWorld(long frame, const std::vector<df::AudioAction>& actions, NoteBuffer& out);

  // Appends the note of a frame (laid out as NoteBuffer says) to `out`: `objects` are sorted by id
  // here, and of the actions only those of `frame` are noted. The records of objects missing from
  // the frame are forgotten, so one that comes back (or a new one with its id) is noted as changed.
  void note(long frame, std::vector<const df::Object*>& objects, const std::vector<df::AudioAction>& actions,
            NoteBuffer& out);

  // The traced fields of one object as a record: for each field its name (by address: the names
  // are the program's own literals), a kind letter and its value's bits, so equal records give
  // equal texts. After the letter: 'n' a long long, 'r' a float, 's' a std::size_t length and
  // the text's bytes, 'a' an int count and that many floats; 't' and 'f' (a flag) and '0' (no
  // value) nothing more. `record` holds the object's last record and is compared field by field
  // as the list is walked; true (and `record` the new one, `spare` the old) when anything differs.
  struct Record {
    std::vector<unsigned char> bytes;  // its storage, which only grows
    std::size_t size = 0;
  };
  static bool record(const df::Object& object, Record& record, Record& spare);
  // The same, with the list of the object's own class (SavedState::listerFor) given.
  static bool record(const df::Object& object, const df::SavedState::Lister* p_lister, Record& record, Record& spare);

  // The frame's sounds and music, as the end of its note.
  static void noteAudio(long frame, const std::vector<df::AudioAction>& actions, NoteBuffer& out);

 private:
  struct Kept {
    int id;
    Record record;
    const std::type_info* type = nullptr;         // the class of the object it was found for
    const df::SavedState::Lister* p_lister = nullptr;  // and where that class's list is kept
  };
  std::vector<Kept> m_records;  // by id
  Record m_spare;
  std::vector<const df::Object*> m_objects;  // kept from frame to frame for its storage
};

}  // namespace sim

#endif
