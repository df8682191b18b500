// Starting pounce-sim as a child process with its output sent to files in the working folder,
// waiting for it, and reading the files and the trace back.
#include "SimRun.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

#include "TempDir.h"

namespace simtest {

namespace {
// Far beyond any run of the tests, even under the sanitizers on a loaded machine.
const unsigned RUN_DEADLINE_SECONDS = 300;
}  // namespace

SimResult runSim(const std::vector<std::string>& args) {
  const std::string out_path = "sim-stdout.txt";
  const std::string err_path = "sim-stderr.txt";
  std::vector<std::string> all = {POUNCE_SIM};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : all) argv.push_back(arg.data());
  argv.push_back(nullptr);

  SimResult result;
  pid_t pid = fork();
  if (pid < 0) return result;
  if (pid == 0) {
    int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0) _exit(127);
    dup2(out, 1);
    dup2(err, 2);
    // A run that hangs is ended by SIGALRM (the alarm survives exec), so a test fails, never waits.
    alarm(RUN_DEADLINE_SECONDS);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.status = WEXITSTATUS(status);
  result.out = testsupport::readFile(out_path);
  result.err = testsupport::readFile(err_path);
  return result;
}

std::vector<JsonValue> readTrace(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("no trace file " + path);
  std::vector<JsonValue> lines;
  std::string line;
  while (std::getline(in, line)) lines.push_back(parseJson(line));
  return lines;
}

std::vector<const JsonValue*> objectsOfType(const JsonValue& line, const std::string& type) {
  std::vector<const JsonValue*> result;
  for (const JsonValue& object : line["objects"].items) {
    if (object["type"].asString() == type) result.push_back(&object);
  }
  return result;
}

}  // namespace simtest
