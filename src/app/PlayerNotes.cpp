// Writes the player's lines to stderr now or after the terminal is given back, and words the
// reason of a start without data.
#include "app/PlayerNotes.h"

void PlayerNotes::add(const std::string& line) {
  if (m_held) {
    m_waiting.push_back(line);
  } else {
    write(line);
  }
}

void PlayerNotes::addAll(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) add(line);
}

void PlayerNotes::hold() { m_held = true; }

void PlayerNotes::release() {
  m_held = false;
  for (const std::string& line : m_waiting) write(line);
  m_waiting.clear();
}

void PlayerNotes::write(const std::string& line) {
  std::fprintf(m_out, "pounce: %s\n", line.c_str());
  std::fflush(m_out);
}

std::string noDataReason(const std::string& folder) {
  return "cannot start: no game data (sprites/ and sounds/) in " + folder +
         ". Start pounce from the folder that holds sprites/ and sounds/ (in a source checkout, "
         "its top folder: cd there and run build/pounce), or name that folder with --data DIR.";
}
