// The match from F1 to the game-over screen, on the headless front end with the computer's keys
// in front of the scripted ones; after each frame it reads the world to measure the computer.
#include "GauntletMatch.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "TimedComputer.h"
#include "character/Character.h"
#include "character/PowerState.h"
#include "cpu/ComputerKeys.h"
#include "cpu/FieldView.h"
#include "cpu/KeyMasher.h"
#include "df/Config.h"
#include "df/GameManager.h"
#include "df/ObjectList.h"
#include "df/ObjectListIterator.h"
#include "df/Box.h"
#include "df/WorldManager.h"
#include "flow/GameOver.h"
#include "flow/GameStart.h"
#include "flow/Points.h"
#include "app/Startup.h"
#include "headless/HeadlessFrontEnd.h"

namespace {

// Integer division makes this 303 frames.
const long TEN_SECONDS = 10000 / 33;
const long RESPAWN_WINDOW = 20;
// Gap allowed between the edges of the two cats' boxes, sideways and up or down alike.
const float NEAR = 4.0f;

// MASHER has no script and would come out as PERFECT, so callers must deal with it first, as
// opponentName and the controller maker do.
Script scriptOf(Opponent opponent) {
  switch (opponent) {
    case Opponent::STILL:
      return Script::STILL;
    case Opponent::JUMPER:
      return Script::JUMPER;
    case Opponent::CLING_HIGH:
      return Script::CLING_HIGH;
    case Opponent::CLING_LOW:
      return Script::CLING_LOW;
    case Opponent::NOVICE:
      return Script::NOVICE;
    case Opponent::HUMAN:
      return Script::HUMAN;
    default:
      break;
  }
  return Script::PERFECT;
}

// Scores are indexed by player number; slot 0 is unused.
struct Outcome {
  int winner = 0;
  int score[3] = {0, 0, 0};
};

// Reads the state from the objects in the world, from scratch on each call: with no GameOver
// object the winner stays 0, and a player without a Points object reads as 0. The player check
// also keeps the index within the array.
Outcome readOutcome() {
  Outcome outcome;
  const df::ObjectList everything = df::WorldManager::getInstance().getAllObjects(true);
  for (df::ObjectListIterator it(&everything); !it.isDone(); it.next()) {
    df::Object* p_o = it.currentObject();
    if (p_o->getType() == "GameOver") outcome.winner = static_cast<GameOver*>(p_o)->winner;
    Points* p_points = dynamic_cast<Points*>(p_o);
    if (p_points && (p_points->player == 1 || p_points->player == 2)) {
      outcome.score[p_points->player] = p_points->getValue();
    }
  }
  return outcome;
}

// Cat positions are centres, laser positions edges. Touching does not count: a cat at x 10 and 6
// wide starts at 7, and a laser ending at 7 misses it.
bool overlaps(const CatView& cat, const LaserView& laser) {
  return cat.x + cat.width / 2 > laser.left && cat.x - cat.width / 2 < laser.right &&
         cat.y + cat.height / 2 > laser.top && cat.y - cat.height / 2 < laser.bottom;
}

}  // namespace

const char* opponentName(Opponent opponent) {
  if (opponent == Opponent::MASHER) return "key masher";
  return scriptName(scriptOf(opponent));
}

MatchStats playGauntletMatch(const MatchSpec& spec) {
  MatchStats stats;
  df::Config config;
  config.has_random_seed = true;
  config.random_seed = spec.seed;
  df::GameManager& game = df::GameManager::getInstance();
  df::HeadlessParts parts{};
  // The stats are still at their defaults here, so a failed start looks like an undecided match of
  // 0 frames.
  if (game.startUp(config, df::makeHeadlessFrontEnd(&parts)) != 0) {
    game.shutDown();
    return stats;
  }
  loadResources();
  GameStart* p_title = populateWorld();
  ComputerKeys* p_keys = ComputerKeys::install();
  const int cpu = spec.computer_player;
  const int opp = 3 - cpu;
  // Both seats are set to computer, the scripted side too, since its controller also comes from
  // the maker below, which tells the two apart by player number.
  for (int player = 1; player <= 2; ++player) {
    p_title->seats[player].computer = true;
    p_title->seats[player].level = spec.level;
  }
  // Holds spec by reference, so spec must outlive the maker's calls. The opponent's seed is
  // altered so that it does not draw the same random numbers as a computer given the same seed.
  p_keys->setMaker([&spec, cpu](int player, const Seat& seat, unsigned int seed) -> std::unique_ptr<Controller> {
    if (player == cpu) return std::make_unique<TimedComputer>(player, seat.level, seed);
    if (spec.opponent == Opponent::MASHER) return std::make_unique<KeyMasher>(player, seed);
    return std::make_unique<ScriptedOpponent>(player, scriptOf(spec.opponent), seed ^ 0x5bd1e995u);
  });
  parts.keys->schedule(1, df::Keyboard::F1, df::KEY_PRESSED);
  parts.keys->schedule(2, df::Keyboard::F1, df::KEY_RELEASED);
  game.step();
  // Taken after the step that reads F1, so that step is not part of the match length.
  const long first = game.getStepCount();

  Outcome outcome;
  // Far enough back that no early point counts as one after a return: at frame 5 the distance is
  // 1005.
  long last_respawn = -1000;
  bool opp_was_present = true;
  long near = 0, stun = 0, flips = 0, still = 0;
  float end_x = 0, end_y = 0, end_dx = 0, end_dy = 0;  // the computer's place at the end, and the other's from it
  int last_dir = 0;
  float last_x = 0, last_y = 0;
  int laser_serial = 0, stun_from_serial = 0;
  bool opp_laser_was_out = false, counted_again = false;
  while (outcome.winner == 0 && game.getStepCount() - first < spec.max_frames) {
    game.step();
    const long frame = game.getStepCount() - first;
    // The scores are kept before readOutcome replaces them; the difference is what this frame
    // brought.
    const int computer_before = outcome.score[cpu];
    const int opponent_before = outcome.score[opp];
    outcome = readOutcome();
    // After a return at frame 100, points up to and including frame 120 count. last_respawn is
    // updated further down, so a point in the very frame of a return is still measured from the
    // return before it.
    if (outcome.score[opp] > opponent_before && frame - last_respawn <= RESPAWN_WINDOW) {
      stats.points_after_respawn += outcome.score[opp] - opponent_before;
    }
    const FieldView field = readField();
    const CatView& me = field.cat(cpu);
    const CatView& other = field.cat(opp);
    if (other.present && !opp_was_present) last_respawn = frame;
    // GAUNTLET_DUMP names one frame at which every object is listed. GAUNTLET_DEBUG sets an
    // interval instead: 100 prints a line at frames 100, 200 and so on.
    if (std::getenv("GAUNTLET_DUMP") && frame == std::atol(std::getenv("GAUNTLET_DUMP"))) {
      const df::ObjectList all = df::WorldManager::getInstance().getAllObjects(true);
      for (df::ObjectListIterator it(&all); !it.isDone(); it.next()) {
        const df::Object* p_o = it.currentObject();
        const df::Box box = p_o->getWorldBox();
        std::fprintf(stderr, "  %s at %.1f,%.1f box %.1f,%.1f %.1fx%.1f solid %d active %d\n", p_o->getType().c_str(),
                     p_o->getPosition().getX(), p_o->getPosition().getY(), box.getCorner().getX(),
                     box.getCorner().getY(), box.getHorizontal(), box.getVertical(),
                     static_cast<int>(p_o->getSolidness()), p_o->isActive() ? 1 : 0);
      }
    }
    if (std::getenv("GAUNTLET_DEBUG") && frame % std::atoi(std::getenv("GAUNTLET_DEBUG")) == 0) {
      std::fprintf(stderr, "%u/%ld cpu %.1f,%.1f s%d p%d | opp %.1f,%.1f v%.1f,%.1f w%.1f s%d p%d | %d-%d\n", spec.seed, frame, me.x, me.y, me.state,
                   me.power, other.x, other.y, other.vx, other.vy, other.width, other.state, other.power, outcome.score[cpu], outcome.score[opp]);
    }
    opp_was_present = other.present;

    // Near the other cat without scoring.
    const bool close = me.present && other.present &&
                       std::fabs(me.x - other.x) <= (me.width + other.width) / 2 + NEAR &&
                       std::fabs(me.y - other.y) <= (me.height + other.height) / 2 + NEAR;
    // A point by the computer ends the stretch just as moving apart does; a point by the opponent
    // does not.
    if (close && outcome.score[cpu] == computer_before) {
      ++near;
      // Tested for equality, so a stretch counts as one pin at its 304th frame, however long it
      // goes on.
      if (near == TEN_SECONDS + 1) {
        ++stats.pins;
        if (std::getenv("GAUNTLET_PINS")) {
          std::fprintf(stderr, "seed %u pin at %ld: cpu %.1f,%.1f s%d p%d | opp %.1f,%.1f s%d p%d\n",
                       spec.seed, frame, me.x, me.y, me.state,
                       me.power, other.x, other.y, other.state, other.power);
        }
      }
    } else {
      near = 0;
    }
    if (near > stats.longest_near) stats.longest_near = near;

    // Stuns, and shots that hit it again before it got out of their line.
    bool opp_laser_out = false;
    bool in_opp_laser = false;
    for (int i = 0; i < field.laser_count; ++i) {
      if (field.lasers[i].owner_player != opp) continue;
      opp_laser_out = true;
      if (me.present && overlaps(me, field.lasers[i])) in_opp_laser = true;
    }
    // Numbers the opponent's shots by the moment a laser appears where none was out. A second one
    // that overlaps the first in time shares its number.
    if (opp_laser_out && !opp_laser_was_out) ++laser_serial;
    opp_laser_was_out = opp_laser_out;
    if (me.present && me.power == DISABLED) {
      if (stun == 0) {
        stun_from_serial = laser_serial;
        counted_again = false;
      }
      ++stun;
      // Only a laser numbered later than the one out when the stun began counts, and once a stun.
      // Stunned under shot 3, the cat may stay in its line without effect; shot 4 reaching it adds
      // one, shot 5 in the same stun adds nothing.
      if (in_opp_laser && laser_serial > stun_from_serial && !counted_again) {
        ++stats.shot_again;
        counted_again = true;
      }
    } else {
      stun = 0;
    }
    if (stun > stats.longest_stun) stats.longest_stun = stun;

    // Looking like a player: turning about every frame, standing stock still.
    const TimedComputer* p_computer = dynamic_cast<const TimedComputer*>(p_keys->controller(cpu));
    if (p_computer) {
      const int dir = p_computer->direction();
      // Counts direct reversals only. Directions 1, -1, 1, 1 give 0, 1, 2, 0, and a frame without
      // a direction also breaks the run.
      flips = dir != 0 && dir == -last_dir ? flips + 1 : 0;
      last_dir = dir;
      if (flips > stats.longest_flips) stats.longest_flips = flips;
    }
    const bool unmoved = me.present && other.present && std::fabs(me.x - last_x) < 0.01f &&
                         std::fabs(me.y - last_y) < 0.01f;
    // Frames with either cat off the field reset the count, so waiting for a return is not held
    // against the computer.
    still = unmoved ? still + 1 : 0;
    if (still > stats.longest_still) stats.longest_still = still;
    last_x = me.x;
    last_y = me.y;
    // A cat that comes back where the other one is ends inside it.
    end_x = me.x;
    end_y = me.y;
    end_dx = other.x - me.x;
    end_dy = other.y - me.y;
    // Overwritten every frame, so the value left is that of the last one. The boxes must overlap
    // on both axes, and the 0.01 slack leaves out cats that merely touch: two cats 6 wide count at
    // 5.5 apart, not at 6.
    stats.inside_each_other = me.present && other.present &&
                              std::fabs(me.x - other.x) < (me.width + other.width) / 2 - 0.01f &&
                              std::fabs(me.y - other.y) < (me.height + other.height) / 2 - 0.01f;
  }
  stats.frames = game.getStepCount() - first;
  // Turns the player number into a role: with the computer as player one, a win by player two
  // becomes 2.
  stats.winner = outcome.winner == cpu ? 1 : (outcome.winner == opp ? 2 : 0);
  stats.computer_points = outcome.score[cpu];
  stats.opponent_points = outcome.score[opp];
  const TimedComputer* p_computer = dynamic_cast<const TimedComputer*>(p_keys->controller(cpu));
  if (p_computer) {
    stats.moves = p_computer->computer().moves();
    stats.decision_us = p_computer->totalMicros();
    stats.worst_us = p_computer->worstMicros();
    stats.decisions = p_computer->frames();
  }
  // Goes to stderr, as do the other traces, so the tables on stdout stay whole.
  if (std::getenv("GAUNTLET_RESULTS")) {
    std::fprintf(stderr, "seed %u computer at %d: %s %d-%d at frame %ld%s (it at %.1f,%.1f, the other cat %+.1f,%+.1f from it)\n",
                 spec.seed, cpu, stats.winner == 1 ? "won" : (stats.winner == 2 ? "lost" : "undecided"),
                 stats.computer_points, stats.opponent_points, stats.frames,
                 stats.inside_each_other ? ", inside each other" : "", end_x, end_y, end_dx, end_dy);
  }
  game.shutDown();
  return stats;
}
