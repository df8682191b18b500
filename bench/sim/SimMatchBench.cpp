// Times the pounce-sim program itself on the busy random 100,000-frame match, started as a child
// process in a folder holding copies of the real sprites/ and sounds/: once without a trace and
// once writing it. Start-up and loading the data are included; the figure of interest is how many
// times faster than real time (frames x 33 ms) the whole run is.
// `bench_sim_match --write-script FILE [FRAMES]` writes the match's key script and exits, so the
// same run can be repeated by hand.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "BusyMatch.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const long FRAMES = 100000;
const unsigned int SCRIPT_SEED = 12;
const unsigned int GAME_SEED = 7;
const double FRAME_SECONDS = 0.033;

// A temporary folder with the data, the key script and room for the log and trace.
class RunFolder {
 public:
  RunFolder() {
    std::string folder = (fs::temp_directory_path() / "pounce-sim-bench-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) return;
    m_path = folder;
    const fs::path source = POUNCE_SOURCE_DIR;
    std::error_code ec;
    for (const char* data : {"sprites", "sounds"}) {
      fs::copy(source / data, m_path / data, fs::copy_options::recursive, ec);
      if (ec) return;
    }
    std::ofstream(m_path / "busy.txt") << simbench::busyMatchScript(FRAMES, SCRIPT_SEED);
    m_ready = fs::exists(m_path / "busy.txt");
  }
  ~RunFolder() {
    std::error_code ec;
    if (!m_path.empty()) fs::remove_all(m_path, ec);
  }
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;
  bool ready() const { return m_ready; }
  const fs::path& path() const { return m_path; }

 private:
  fs::path m_path;
  bool m_ready = false;
};

// Runs pounce-sim to its end with its output thrown away; its exit status, or -1.
int runSim(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  std::string program = POUNCE_SIM_PATH;
  argv.push_back(program.data());
  std::vector<std::string> copies = arguments;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = -1;
  const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void simMatch(benchmark::State& state, bool with_trace) {
  RunFolder folder;
  if (!folder.ready()) {
    state.SkipWithError("cannot prepare the run folder");
    return;
  }
  const std::string dir = folder.path().string();
  std::vector<std::string> arguments = {"--data", dir, "--frames", std::to_string(FRAMES),
                                        "--seed", std::to_string(GAME_SEED), "--input", dir + "/busy.txt"};
  if (with_trace) {
    arguments.push_back("--trace");
    arguments.push_back(dir + "/trace.jsonl");
  }
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const int status = runSim(arguments);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (status != 0) {
      state.SkipWithError("pounce-sim failed");
      return;
    }
    state.SetIterationTime(took.count());
    total += took.count();
  }
  const double per_run = total / static_cast<double>(state.iterations());
  state.counters["x_real_time"] = static_cast<double>(FRAMES) * FRAME_SECONDS / per_run;
  state.counters["frames_per_s"] = static_cast<double>(FRAMES) / per_run;
}

void BM_SimBusyMatch(benchmark::State& state) { simMatch(state, false); }
void BM_SimBusyMatchTraced(benchmark::State& state) { simMatch(state, true); }

BENCHMARK(BM_SimBusyMatch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SimBusyMatchTraced)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--write-script") == 0) {
    const long frames = argc >= 4 ? std::atol(argv[3]) : FRAMES;
    std::ofstream out(argv[2]);
    out << simbench::busyMatchScript(frames > 0 ? frames : FRAMES, SCRIPT_SEED);
    return out ? 0 : 1;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
