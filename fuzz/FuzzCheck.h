// What a fuzz target does when a property of the code under test breaks: say which and abort,
// so libFuzzer keeps the input and the corpus replay test fails.
#ifndef POUNCE_FUZZ_CHECK_H
#define POUNCE_FUZZ_CHECK_H

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                              \
  do {                                                                                     \
    if (!(condition)) {                                                                    \
      std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                        \
    }                                                                                      \
  } while (0)

#endif
