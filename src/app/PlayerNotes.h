// Lines the player must read on stderr (configuration warnings, why a start failed): written
// at once, or kept until the terminal the game holds is given back and written then.
#ifndef POUNCE_PLAYER_NOTES_H
#define POUNCE_PLAYER_NOTES_H

#include <cstdio>
#include <string>
#include <vector>

class PlayerNotes {
 public:
  explicit PlayerNotes(std::FILE* out = stderr) : m_out(out) {}

  // Each line is written as "pounce: line".
  void add(const std::string& line);
  void addAll(const std::vector<std::string>& lines);
  // While held, lines wait; release() writes those waiting, and later ones go out at once.
  void hold();
  void release();

 private:
  void write(const std::string& line);

  std::FILE* m_out;
  bool m_held = false;
  std::vector<std::string> m_waiting;
};

// What the player is told when no data was found: the folder looked in, the folder to start
// from, and the option that names the data folder.
std::string noDataReason(const std::string& folder);

#endif
