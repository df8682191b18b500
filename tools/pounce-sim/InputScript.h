// The key script of a simulated run: lines "FRAME press KEY" and "FRAME release KEY",
// read into events, with every malformed line refused by file name, line number and reason.
#ifndef POUNCE_SIM_INPUT_SCRIPT_H
#define POUNCE_SIM_INPUT_SCRIPT_H

#include <istream>
#include <string>
#include <vector>

#include "df/EventKeyboard.h"
#include "df/Keyboard.h"

namespace sim {

struct InputEvent {
  long frame;                          // counted from 1, as the game loop counts its frames
  df::Keyboard::Key key;
  df::EventKeyboardAction action;      // KEY_PRESSED or KEY_RELEASED
  int line;                            // where it was read, for messages
};

// What one line of the script holds.
enum class LineKind { EVENT, NOTHING, MALFORMED };

// Reads one line. EVENT fills `event` (its line number is left alone); NOTHING is a blank
// line or a comment (first non-blank character '#'); MALFORMED puts the reason in `reason`.
LineKind parseInputLine(const std::string& line, InputEvent& event, std::string& reason);

// Reads a whole script. On the first malformed line returns false with
// "NAME:LINE: reason" in `error`; `events` then holds the lines read before it.
bool parseInputScript(std::istream& in, const std::string& name, std::vector<InputEvent>& events,
                      std::string& error);

// The same for the file at `path`, named `name` in messages. A file that is missing, cannot be
// read or fails the file check (a folder, FIFO or device, over MAX_SCRIPT_FILE_BYTES) is an
// error too, and is never read.
bool loadInputScript(const std::string& path, const std::string& name,
                     std::vector<InputEvent>& events, std::string& error);

}  // namespace sim

#endif
