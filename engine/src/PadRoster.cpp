// The meeting point of the game and the gamepad key source (see PadRoster.h).
#include "df/PadRoster.h"

#include <utility>

namespace df {

PadRoster& PadRoster::getInstance() {
  static PadRoster roster;
  return roster;
}

void PadRoster::setContextQuery(std::function<PadContext()> query) { m_query = std::move(query); }

PadContext PadRoster::context() const { return m_query ? m_query() : PadContext{}; }

void PadRoster::setSeats(std::vector<PadSeat> seats) { m_seats = std::move(seats); }

const std::vector<PadSeat>& PadRoster::seats() const { return m_seats; }

const PadSeat* PadRoster::seatOf(int player) const {
  for (const PadSeat& seat : m_seats) {
    if (seat.player == player) return &seat;
  }
  return nullptr;
}

}  // namespace df
