// The writing half of the trace: turns each frame's note into its JSON line, keeping every
// object's text so an unchanged object is copied and a changed one formatted only where it changed.
#ifndef POUNCE_SIM_LINE_COMPOSER_H
#define POUNCE_SIM_LINE_COMPOSER_H

#include <cstddef>
#include <string>
#include <vector>

#include "trace/JsonText.h"

namespace sim {

class LineComposer {
 public:
  // Writes the line of the note at p (without its newline) into json and moves p past the note.
  void write(const unsigned char*& p, JsonWriter& json);

  // The "sounds" and "music" members from the end of a note.
  static void writeAudio(const unsigned char*& p, JsonWriter& json);

 private:
  // An object's text as last written, and the record of the fields it was written from.
  struct Kept {
    int id;
    std::vector<unsigned char> record;
    std::vector<std::size_t> ends;       // where each field's record ends
    std::string text;
    std::vector<std::size_t> text_ends;  // where each field's member ends in the text
  };
  void compose(Kept& kept, const unsigned char* record, std::size_t size);

  std::vector<Kept> m_texts;  // by id
  std::vector<std::size_t> m_ends;
  std::vector<std::size_t> m_text_ends;
  JsonWriter m_one;
};

}  // namespace sim

#endif
