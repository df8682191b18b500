// The computer opponent with a stopwatch and a note of its direction keys: what one frame of its
// deciding costs, and which way it held its keys in each frame.
#ifndef POUNCE_BENCH_TIMED_COMPUTER_H
#define POUNCE_BENCH_TIMED_COMPUTER_H

#include "cpu/ComputerPlayer.h"

class TimedComputer : public Controller {
 public:
  TimedComputer(int player, CpuLevel level, unsigned int seed);
  int player() const override;
  void play(const FieldView& field, std::vector<KeyPress>& out) override;
  void letGo(std::vector<KeyPress>& out) override;

  const ComputerPlayer& computer() const { return m_computer; }
  double totalMicros() const { return m_total_us; }
  double worstMicros() const { return m_worst_us; }
  long frames() const { return m_frames; }
  // -1 left, 1 right, 0 neither or both, as held after its last frame.
  int direction() const;

 private:
  ComputerPlayer m_computer;
  df::Keyboard::Key m_left, m_right;
  bool m_left_down, m_right_down;
  double m_total_us, m_worst_us;
  long m_frames;
};

#endif
