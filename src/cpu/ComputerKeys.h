// The key source the game reads when the computer may play: the front end's keys with the
// computer's presses and releases added, so the engine delivers and records them like a
// person's. It also runs the title screen's demo: after a long idle a computer-against-computer
// match, ended by any key.
#ifndef POUNCE_COMPUTER_KEYS_H
#define POUNCE_COMPUTER_KEYS_H

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cpu/Controller.h"
#include "match/Seat.h"
#include "df/platform/KeySource.h"

class GameStart;

class ComputerKeys : public df::KeySource {
 public:
  // Makes the player for a computer seat; the default makes a ComputerPlayer.
  using Maker = std::function<std::unique_ptr<Controller>(int player, const Seat& seat, unsigned int seed)>;

  explicit ComputerKeys(std::unique_ptr<df::KeySource> person);
  ~ComputerKeys() override;

  int open(const df::Config& config, std::string& error) override;
  void poll(std::vector<df::KeyInput>& out, bool& close_requested) override;
  void close() override;

  void setMaker(Maker maker);
  // The computer playing `player` in the match now on; nullptr for a person or no match.
  const Controller* controller(int player) const;
  // Frames of idle on the title before the demo starts (when the title allows one).
  void setDemoAfter(long frames);

  // Puts a ComputerKeys in front of the running engine's key source and returns it (the engine
  // owns it). nullptr when the engine has no key source.
  static ComputerKeys* install();

 private:
  GameStart* findTitle();
  void beginMatch(const GameStart& title);
  void endMatch(std::vector<df::KeyInput>& out);
  // Each computer's keys of this frame, from one reading of the field.
  void playFrame(std::vector<df::KeyInput>& out);

  std::unique_ptr<df::KeySource> m_person;
  Maker m_maker;
  std::unique_ptr<Controller> m_players[3];
  int m_title_id;
  bool m_match_on;
  bool m_clearing;       // a demo was stopped by a key; its objects are being cleared
  long m_idle_frames;    // frames on the title without a key
  long m_demo_after;
  long m_matches;        // matches begun, to give each its own random numbers
};

#endif
