// Runs the built pounce-sim program for a test, from the test's working folder, and reads
// back what it printed, its exit status and its trace.
#ifndef POUNCE_SIM_TEST_SIM_RUN_H
#define POUNCE_SIM_TEST_SIM_RUN_H

#include <string>
#include <vector>

#include "JsonReader.h"

namespace simtest {

struct SimResult {
  int status = -1;   // exit status; -1 when it did not exit normally
  std::string out;   // standard output
  std::string err;   // standard error
};

// Runs pounce-sim with these arguments in the current folder; a run still going after five
// minutes is killed and has status -1.
SimResult runSim(const std::vector<std::string>& args);

// The trace file, one parsed line per frame; throws for a line that is not JSON.
std::vector<JsonValue> readTrace(const std::string& path);

// The objects of a trace line whose "type" is `type`.
std::vector<const JsonValue*> objectsOfType(const JsonValue& line, const std::string& type);

}  // namespace simtest

#endif
