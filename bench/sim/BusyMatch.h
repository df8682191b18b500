// The busy random two-player match the pounce-sim benchmark plays: a key script of random presses
// and releases of both players' keys, with F1 now and then so a new match starts after each one.
#ifndef POUNCE_BENCH_BUSY_MATCH_H
#define POUNCE_BENCH_BUSY_MATCH_H

#include <string>

namespace simbench {

// The script of `frames` frames, the same text for the same seed on every machine.
std::string busyMatchScript(long frames, unsigned int seed);

}  // namespace simbench

#endif
