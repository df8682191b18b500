// Starts and stops the engine and runs the game loop, one frame at a time:
// input, world update, drawing, the step event, then show and wait out the frame time.
#ifndef DF_GAME_MANAGER_H
#define DF_GAME_MANAGER_H

#include "df/Config.h"
#include "df/FrontEnd.h"
#include "df/Manager.h"
#include "df/Random.h"

namespace df {

class GameManager : public Manager {
 public:
  static GameManager& getInstance();
  GameManager(const GameManager&) = delete;
  void operator=(const GameManager&) = delete;
  ~GameManager() override;

  // Reads "df-config.txt", opens the front end it names and starts every manager. 0 on success.
  int startUp() override;
  // The same with the given settings and front end (tests and tools).
  int startUp(const Config& config, FrontEnd front_end);
  // Deletes every object (running destructors), stops every manager, closes the front end.
  // startUp may be called again afterwards for a fresh engine.
  void shutDown() override;

  // Runs frames, paced to absolute deadlines on a steady clock, until the game-over flag is set.
  void run();
  // Runs exactly one frame without waiting.
  void step();

  // Ends the loop after the current frame.
  void setGameOver(bool game_over = true);
  bool getGameOver() const;

  int getFrameTime() const;   // milliseconds
  long getStepCount() const;  // frames begun since start-up; the number of the current frame
  const Config& getConfig() const;
  FrontEnd& getFrontEnd();
  // The game's random numbers, seeded at start-up from random_seed or the clock.
  Random& getRandom();
  // The seed start-up gave the game's random numbers (random_seed, or the clock's).
  unsigned int getSeed() const;

  bool isValid(std::string event_type) const override;  // only "df::step"

 private:
  GameManager();
  bool m_game_over;
  long m_step_count;
  Config m_config;
  FrontEnd m_front_end;
  Random m_random;
  unsigned int m_seed;
};

}  // namespace df

#endif
