// What the game and the gamepad key source tell each other: the game says which screen is up
// (the buttons mean other keys on the title and in a pause) and which cat the computer plays;
// the key source says which pads are connected and which player each one plays.
#ifndef DF_PAD_ROSTER_H
#define DF_PAD_ROSTER_H

#include <functional>
#include <string>
#include <vector>

namespace df {

enum class PadScreen { TITLE, PLAY, PAUSED };

struct PadContext {
  PadScreen screen = PadScreen::PLAY;
  int computer_player = 0;  // the player the computer plays (0: none); no pad takes it
};

struct PadSeat {
  int player;        // 1 or 2; 0 for a pad beyond the second, which plays nobody
  std::string name;  // as the system names the pad
};

class PadRoster {
 public:
  static PadRoster& getInstance();
  PadRoster(const PadRoster&) = delete;
  void operator=(const PadRoster&) = delete;

  // The game's answer, asked once a frame; without one, every frame is play.
  void setContextQuery(std::function<PadContext()> query);
  PadContext context() const;

  // The pads connected now, in the order they connected.
  void setSeats(std::vector<PadSeat> seats);
  const std::vector<PadSeat>& seats() const;
  // The pad that plays `player`, or nullptr.
  const PadSeat* seatOf(int player) const;

 private:
  PadRoster() = default;
  std::function<PadContext()> m_query;
  std::vector<PadSeat> m_seats;
};

}  // namespace df

#endif
