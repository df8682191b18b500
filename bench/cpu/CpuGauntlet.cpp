// The computer against scripted opponents: every level against every opponent over seeded
// matches, played in up to four processes (the engine is one per process), and the figures of
// each pairing printed as a table. Usage: bench_cpu_gauntlet [--seeds N] [--jobs N] [--frames N]
// [--first-seed S] [--level easy|normal|hard] [--opponent NAME]
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "DataFolder.h"
#include "GauntletMatch.h"

namespace {

// Turns frame counts into seconds for the tables: the default limit of 20000 frames is 660 s.
const double SECONDS_A_FRAME = 0.033;

struct Options {
  int seeds = 50;
  int jobs = 4;
  long frames = 20000;
  int level = -1;     // all
  int opponent = -1;  // all
  unsigned int first_seed = 1000;
};

// Every flag takes a value, so a flag standing last fails, as does an unknown one, and main then
// prints the usage. A flag given twice keeps its last value.
bool parse(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return false;
    const std::string value = argv[++i];
    if (arg == "--seeds") {
      // atoi gives 0 for text that is no number, which the lower bound lifts to 1. The other
      // counts are bounded the same way, and jobs also from above: 9 becomes 4.
      options.seeds = std::max(1, std::atoi(value.c_str()));
    } else if (arg == "--jobs") {
      options.jobs = std::min(4, std::max(1, std::atoi(value.c_str())));
    } else if (arg == "--frames") {
      options.frames = std::max(1L, std::atol(value.c_str()));
    } else if (arg == "--first-seed") {
      options.first_seed = static_cast<unsigned int>(std::atol(value.c_str()));
    } else if (arg == "--level") {
      CpuLevel level;
      if (!parseCpuLevel(value, level)) return false;
      options.level = static_cast<int>(level);
    } else if (arg == "--opponent") {
      // Reset first, so that a wrong name is still caught when an earlier --opponent was valid.
      // The whole name must match, spaces included, as in "key masher".
      options.opponent = -1;
      for (int o = 0; o < OPPONENTS; ++o) {
        if (value == opponentName(static_cast<Opponent>(o))) options.opponent = o;
      }
      if (options.opponent < 0) return false;
    } else {
      return false;
    }
  }
  return true;
}

// One match to play. Its place in the job list is also the place of its result, and `pairing`
// indexes the list of level and opponent pairs.
struct Job {
  MatchSpec spec;
  int pairing;
};

// Takes a copy because it sorts. An even count averages the middle two: 100, 200, 300, 400 gives
// 250. No values give 0.
double median(std::vector<long> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? static_cast<double>(values[n / 2]) : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// Adds field by field, so a move added to MoveCounts is missing from the totals until it is added
// here too.
void addMoves(MoveCounts& sum, const MoveCounts& m) {
  sum.run += m.run;
  sum.jump += m.jump;
  sum.wall_cling += m.wall_cling;
  sum.wall_drop += m.wall_drop;
  sum.wall_jump += m.wall_jump;
  sum.dash += m.dash;
  sum.stomp += m.stomp;
  sum.laser += m.laser;
  sum.dodge_laser += m.dodge_laser;
  sum.dodge_above += m.dodge_above;
}

}  // namespace

// Builds the full job list before forking, so parent and workers hold the same list and only
// results have to travel. The parent then gathers these, prints one row a pairing, and ends with a
// table a level.
int main(int argc, char** argv) {
  Options options;
  if (!parse(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: bench_cpu_gauntlet [--seeds N] [--jobs 1-4] [--frames N] [--first-seed S] "
                 "[--level easy|normal|hard] [--opponent NAME]\n");
    return 2;
  }
  std::vector<std::pair<int, int>> pairings;  // level, opponent
  for (int level = 0; level < 3; ++level) {
    if (options.level >= 0 && level != options.level) continue;
    for (int o = 0; o < OPPONENTS; ++o) {
      if (options.opponent >= 0 && o != options.opponent) continue;
      pairings.emplace_back(level, o);
    }
  }
  std::vector<Job> jobs;
  for (std::size_t p = 0; p < pairings.size(); ++p) {
    for (int s = 0; s < options.seeds; ++s) {
      Job job;
      // Each pairing gets the same seeds, so rows differ by level and opponent, not by luck of the
      // draw. The computer is player two on even matches and player one on odd ones.
      job.spec.seed = options.first_seed + static_cast<unsigned int>(s);
      job.spec.level = static_cast<CpuLevel>(pairings[p].first);
      job.spec.opponent = static_cast<Opponent>(pairings[p].second);
      job.spec.computer_player = s % 2 == 0 ? 2 : 1;
      job.spec.max_frames = options.frames;
      job.pairing = static_cast<int>(p);
      jobs.push_back(job);
    }
  }

  // Each worker plays every jobs-th match and writes its figures down a pipe, as they are.
  std::vector<MatchStats> results(jobs.size());
  std::vector<int> pipes;
  std::vector<pid_t> workers;
  for (int w = 0; w < options.jobs; ++w) {
    int fds[2];
    // Made before the fork, so that both processes hold its ends.
    if (pipe(fds) != 0) return 1;
    const pid_t pid = fork();
    if (pid < 0) return 1;
    if (pid == 0) {
      close(fds[0]);
      // Created after the fork, because the folder is named after the process id and each worker
      // needs its own.
      DataFolder folder;
      // With 10 jobs and 4 workers, worker 1 plays jobs 1, 5 and 9.
      for (std::size_t j = static_cast<std::size_t>(w); j < jobs.size(); j += static_cast<std::size_t>(options.jobs)) {
        const MatchStats stats = playGauntletMatch(jobs[j].spec);
        // The raw bytes of the struct are sent, which works only while MatchStats holds plain
        // values: a string or vector member would arrive as a pointer into another process. A
        // write may take fewer bytes than asked, hence the loop.
        const char* p = reinterpret_cast<const char*>(&stats);
        std::size_t left = sizeof stats;
        while (left > 0) {
          const ssize_t n = write(fds[1], p, left);
          if (n <= 0) _exit(1);
          p += n;
          left -= static_cast<std::size_t>(n);
        }
      }
      close(fds[1]);
      _exit(0);
    }
    // The parent must drop its write end, or its read would never see the end of the pipe when a
    // worker dies. Doing so before the next fork also keeps later workers from inheriting it.
    close(fds[1]);
    pipes.push_back(fds[0]);
    workers.push_back(pid);
  }
  for (int w = 0; w < options.jobs; ++w) {
    // The same stride as in the worker puts each record in its place without an index being sent.
    // Workers are read one after another; a later one whose pipe fills up just waits for its turn.
    for (std::size_t j = static_cast<std::size_t>(w); j < jobs.size(); j += static_cast<std::size_t>(options.jobs)) {
      char* p = reinterpret_cast<char*>(&results[j]);
      std::size_t left = sizeof(MatchStats);
      while (left > 0) {
        const ssize_t n = read(pipes[static_cast<std::size_t>(w)], p, left);
        if (n <= 0) {
          std::fprintf(stderr, "worker %d ended early\n", w);
          return 1;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
      }
    }
    close(pipes[static_cast<std::size_t>(w)]);
  }
  // Waits only after all pipes are drained. Waiting first could hang, with a worker blocked on a
  // full pipe.
  for (pid_t pid : workers) waitpid(pid, nullptr, 0);

  std::printf("%d seeds a pairing, %ld-frame limit, the computer at player one and two in turn\n\n",
              options.seeds, options.frames);
  std::printf("| level | opponent | computer wins | draws (cats inside each other) | opponent wins | median win (s) | "
              "opp. points after respawn | pins | longest near (s) | shot again when stunned | longest stun (f) | "
              "longest flips (f) | longest still (s) |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
  // Totals by level over all its opponents, gathered while the first table is printed and used by
  // the second.
  MoveCounts level_moves[3];
  long level_matches[3] = {0, 0, 0};
  double level_us[3] = {0, 0, 0}, level_worst[3] = {0, 0, 0};
  long level_decisions[3] = {0, 0, 0};
  for (std::size_t p = 0; p < pairings.size(); ++p) {
    int wins = 0, draws = 0, losses = 0, after = 0, opp_points = 0, pins = 0, again = 0, inside = 0;
    long near = 0, stun = 0, flips = 0, still = 0;
    std::vector<long> win_frames;
    const int level = pairings[p].first;
    for (std::size_t j = 0; j < jobs.size(); ++j) {
      if (jobs[j].pairing != static_cast<int>(p)) continue;
      const MatchStats& r = results[j];
      // Here 1 and 2 mean the computer and the opponent, not player numbers, so the swapped sides
      // need no care. Anything else is a draw, and only draws are looked at for cats inside each
      // other.
      if (r.winner == 1) {
        ++wins;
        win_frames.push_back(r.frames);
      } else if (r.winner == 2) {
        ++losses;
      } else {
        ++draws;
        if (r.inside_each_other) ++inside;
      }
      after += r.points_after_respawn;
      opp_points += r.opponent_points;
      pins += r.pins;
      again += r.shot_again;
      near = std::max(near, r.longest_near);
      stun = std::max(stun, r.longest_stun);
      flips = std::max(flips, r.longest_flips);
      still = std::max(still, r.longest_still);
      addMoves(level_moves[level], r.moves);
      ++level_matches[level];
      level_us[level] += r.decision_us;
      level_decisions[level] += r.decisions;
      level_worst[level] = std::max(level_worst[level], r.worst_us);
    }
    const double med = median(win_frames) * SECONDS_A_FRAME;
    char after_text[32];
    // Keeps a pairing without opponent points from dividing by zero. 3 of 12 prints as "3 of 12
    // (25%)".
    if (opp_points > 0) {
      std::snprintf(after_text, sizeof after_text, "%d of %d (%.0f%%)", after, opp_points, 100.0 * after / opp_points);
    } else {
      std::snprintf(after_text, sizeof after_text, "0 of 0");
    }
    // The median is cut to five characters, not rounded: 12.345 shows as 12.34 and 123.456 as
    // 123.4. A pairing without a win shows a dash instead of the median's 0.
    std::printf("| %s | %s | %d | %d (%d) | %d | %s | %s | %d | %.1f | %d | %ld | %ld | %.1f |\n",
                cpuLevelName(static_cast<CpuLevel>(level)), opponentName(static_cast<Opponent>(pairings[p].second)),
                wins, draws, inside, losses, win_frames.empty() ? "-" : std::to_string(med).substr(0, 5).c_str(), after_text,
                pins, near * SECONDS_A_FRAME, again, stun, flips, still * SECONDS_A_FRAME);
  }
  std::printf("\nMoves a match, decision time a frame:\n\n");
  std::printf("| level | runs | jumps | clings | drops | wall jumps | dashes | stomps | lasers | laser dodges | "
              "dodges from above | mean us | worst us |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
  for (int level = 0; level < 3; ++level) {
    // A level left out by --level has no matches, and skipping it keeps the divisor above zero.
    if (level_matches[level] == 0) continue;
    const double n = static_cast<double>(level_matches[level]);
    const MoveCounts& m = level_moves[level];
    std::printf("| %s | %.1f | %.1f | %.1f | %.1f | %.1f | %.1f | %.1f | %.1f | %.1f | %.1f | %.2f | %.1f |\n",
                cpuLevelName(static_cast<CpuLevel>(level)), m.run / n, m.jump / n, m.wall_cling / n, m.wall_drop / n,
                m.wall_jump / n, m.dash / n, m.stomp / n, m.laser / n, m.dodge_laser / n, m.dodge_above / n,
                level_decisions[level] > 0 ? level_us[level] / static_cast<double>(level_decisions[level]) : 0.0,
                level_worst[level]);
  }
  return 0;
}
