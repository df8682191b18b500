// The command line of pounce-sim: data folder, frame count, key script, seed, trace file, the
// frames whose screens are printed and a key recording; every refusal is given a clear reason.
#ifndef POUNCE_SIM_SIM_OPTIONS_H
#define POUNCE_SIM_SIM_OPTIONS_H

#include <map>
#include <set>
#include <string>

#include "net/OnlineOptions.h"

namespace sim {

struct SimOptions {
  std::string data_dir;        // empty: stay in the current folder
  long frames = 300;
  std::string input_file;      // empty: no keys
  bool has_seed = false;
  unsigned int seed = 0;
  std::string trace_file;      // empty: no trace
  std::string record_file;     // empty: no key recording (the configuration's is never used)
  std::set<long> screens;      // frames after which the screen is printed
  bool help = false;           // --help: print the usage and stop
  std::map<int, std::string> cpus;  // --cpu PLAYER[:LEVEL]: the computer plays these cats
  bool demo = false;           // --demo: a long idle on the title starts the demo
  std::string replay_file;     // --replay FILE: watch this recording; --input is then the watcher's keys
  bool options_screen = false; // --options: O on the title opens the options screen, as in the game
  // Online play: host on a port, or join HOST[:PORT]; the local player's keys are --input.
  OnlineOptions net;
  bool online() const { return net.active(); }
};

const char* const SIM_USAGE =
    "usage: pounce-sim [--data DIR] [--frames N] [--input FILE] [--seed S] [--trace FILE] "
    "[--screen FRAME]... [--record FILE] [--cpu PLAYER[:easy|normal|hard]]... [--demo] "
    "[--host PORT | --join HOST[:PORT] | --server HOST[:PORT] --room [CODE] [--no-direct] | --server HOST[:PORT] --watch CODE] "
    "[--input-delay N] "
    "[--replay FILE] [--options]";

// False with the reason in `error` for an unknown option, a missing value or a bad number.
bool parseSimOptions(int argc, const char* const* argv, SimOptions& options, std::string& error);

}  // namespace sim

#endif
