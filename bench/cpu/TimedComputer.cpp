// Times each play() on the steady clock and follows the presses and releases of its two
// direction keys.
#include "TimedComputer.h"

#include <chrono>

#include "character/PlayerKeys.h"

TimedComputer::TimedComputer(int player, CpuLevel level, unsigned int seed)
    : m_computer(player, level, seed),
      m_left(df::Keyboard::UNDEFINED_KEY),
      m_right(df::Keyboard::UNDEFINED_KEY),
      m_left_down(false),
      m_right_down(false),
      m_total_us(0),
      m_worst_us(0),
      m_frames(0) {
  PlayerKeys keys;
  if (keysInForce(player, keys)) {
    m_left = keys.left;
    m_right = keys.right;
  }
}

int TimedComputer::player() const { return m_computer.player(); }

void TimedComputer::play(const FieldView& field, std::vector<KeyPress>& out) {
  const std::size_t first = out.size();
  const auto start = std::chrono::steady_clock::now();
  m_computer.play(field, out);
  const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
  m_total_us += took.count();
  if (took.count() > m_worst_us) m_worst_us = took.count();
  ++m_frames;
  for (std::size_t i = first; i < out.size(); ++i) {
    const bool down = out[i].action == df::KEY_PRESSED;
    if (out[i].key == m_left) m_left_down = down;
    if (out[i].key == m_right) m_right_down = down;
  }
}

void TimedComputer::letGo(std::vector<KeyPress>& out) {
  m_computer.letGo(out);
  m_left_down = m_right_down = false;
}

int TimedComputer::direction() const {
  if (m_left_down == m_right_down) return 0;
  return m_left_down ? -1 : 1;
}
