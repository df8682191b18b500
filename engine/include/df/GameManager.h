// Starts and stops the engine and runs the game loop, one frame at a time:
// input, world update, drawing, the step event, then show and wait out the frame time.
#ifndef DF_GAME_MANAGER_H
#define DF_GAME_MANAGER_H

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "df/Config.h"
#include "df/FrameDeadline.h"
#include "df/Manager.h"
#include "df/Random.h"

namespace df {

// The platform services (screen, keys, audio, clock) live with the front ends, not in the
// game's headers; a program names how its front end is built when it starts the engine.
struct FrontEnd;
// Builds the front end that config.frontend names; on failure returns one with null parts and
// a one-line reason in `error`. frontend/FrontEndTable.h has the one for every built front end.
using FrontEndOpener = FrontEnd (*)(const Config& config, std::string& error);

class GameManager : public Manager {
 public:
  static GameManager& getInstance();
  GameManager(const GameManager&) = delete;
  void operator=(const GameManager&) = delete;
  ~GameManager() override;

  // Reads "df-config.txt", opens the front end it names through `open` and starts every
  // manager. 0 on success; on failure -1, with one line saying why on stderr.
  int startUp(FrontEndOpener open);
  // The same with the given settings (a program that found its settings file itself).
  int startUp(const Config& config, FrontEndOpener open);
  // Settings the game gives before startUp (its window title, its players' keys); what
  // "df-config.txt" sets overrides them. Without a call, the engine's own defaults.
  void setConfigDefaults(const Config& defaults);
  // The same with the given settings and front end (tests and tools): 0, or -1 with a one-line
  // reason in *reason when one is given.
  int startUp(const Config& config, FrontEnd front_end, std::string* reason = nullptr);
  // Deletes every object (running destructors), stops every manager, closes the front end.
  // startUp may be called again afterwards for a fresh engine.
  void shutDown() override;

  // Runs frames, paced to absolute deadlines on the front end's clock, until the game-over flag
  // is set.
  void run();
  // Runs every frame whose deadline has come by the clock, then returns without waiting: for a
  // loop owned by someone else (a browser, a network session). The first call starts the pacing.
  void runDue();
  // When the next frame is due, in the clock's microseconds.
  std::int64_t getNextDeadline() const;
  // Runs exactly one frame without waiting. With show false the frame is drawn but not put on
  // the screen: for frames run again to correct a prediction, where only the last one is shown.
  void step(bool show = true);
  // Called at the end of every frame with its number, after it is shown: for a loop owned by
  // someone else that must look at each frame (a page writing a trace). Empty to remove.
  void setFrameListener(std::function<void(long)> listener);

  // A paused frame still reads the keys and shows the world as it stands, but nothing in it
  // moves or animates and no step event is sent, so every timer stands still. Paused frames
  // keep counting in getStepCount, so keys pressed during a pause are recorded and replayed
  // at the frames they came in.
  void setPaused(bool paused);
  bool isPaused() const;

  // Ends the loop after the current frame.
  void setGameOver(bool game_over = true);
  bool getGameOver() const;

  int getFrameTime() const;   // milliseconds
  // Changes the frame time from the next deadline on (1 ms or more; others are ignored).
  void setFrameTime(int milliseconds);
  long getStepCount() const;  // frames begun since start-up; the number of the current frame
  const Config& getConfig() const;
  FrontEnd& getFrontEnd();
  // The game's random numbers, seeded at start-up from random_seed or the clock.
  Random& getRandom();
  // The seed start-up gave the game's random numbers (random_seed, or the clock's).
  unsigned int getSeed() const;

  bool isValid(const std::string& event_type) const override;  // only "df::step"

 private:
  friend class SavedState;
  GameManager();
  // The engine cannot start without a front end: startUp(FrontEndOpener) names one.
  int startUp() override;
  bool m_game_over;
  bool m_paused;
  std::atomic<long> m_step_count;  // read by the log from any thread
  // Closes the parts of the front end that were opened, so a start-up that fails half way and
  // the shut-down after it close exactly those.
  void closeFrontEnd();

  Config m_config;
  Config m_defaults;
  std::unique_ptr<FrontEnd> m_front_end;  // never null; its parts are null while stopped
  bool m_screen_open;
  bool m_keys_open;
  bool m_audio_open;
  FrameDeadline m_deadline;  // started by runDue's first call since start-up or run()
  std::function<void(long)> m_frame_listener;
  Random m_random;
  unsigned int m_seed;
};

}  // namespace df

#endif
