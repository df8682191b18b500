// pounce-sim: runs the game headless for a number of frames with scripted keys and a fixed
// seed, writing a JSON trace of the world after every frame and printing chosen screens.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "CrashFlush.h"
#include "InputScript.h"
#ifdef POUNCE_SIM_ONLINE
#include "OnlineRun.h"
#include "WatchRun.h"
#endif
#include "ReplayRun.h"
#include "SimOptions.h"
#include "TraceFile.h"
#include "TraceThread.h"
#include "cpu/ComputerKeys.h"
#include "match/CpuLevel.h"
#include "df/CellGrid.h"
#include "df/Config.h"
#include "df/DisplayManager.h"
#include "df/GameManager.h"
#include "df/KeyRecorder.h"
#include "df/Locations.h"
#include "df/LogManager.h"
#include "df/StopRequest.h"
#include "flow/GameStart.h"
#include "app/Startup.h"
#include "headless/HeadlessFrontEnd.h"
#include "replay/Recording.h"
#include "replay/RecordingHeader.h"
#include "replay/TitleLines.h"

namespace {

const int EXIT_BAD_ARGUMENTS = 2;

int refuse(const std::string& message, bool with_usage) {
  std::cerr << "pounce-sim: " << message << '\n';
  if (with_usage) std::cerr << sim::SIM_USAGE << '\n';
  return EXIT_BAD_ARGUMENTS;
}

// Paths given on the command line are relative to the folder the tool was started in.
std::string fromStartFolder(const std::string& path) {
  if (path.empty()) return path;
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  return ec ? path : absolute.string();
}

// A recording goes to a new file only, in a folder that exists: pounce-sim replaces nothing.
bool canRecordTo(const std::string& path, const std::string& name, std::string& error) {
  std::error_code ec;
  if (std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found) {
    error = "the recording file '" + name + "' already exists; pounce-sim records only to a new file";
    return false;
  }
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (!std::filesystem::is_directory(folder, ec) || access(folder.c_str(), W_OK) != 0) {
    error = "cannot create the recording file '" + name + "': its folder is missing or not writable";
    return false;
  }
  return true;
}

// A named pipe nobody reads would block opening the trace for good: it is refused at once. A
// pipe with a reader, a device such as /dev/null or a regular file are written as usual.
bool isPipeWithNoReader(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISFIFO(st.st_mode)) return false;
  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ENXIO;
  ::close(fd);
  return false;
}

void printScreen(long frame) {
  const df::CellGrid& grid = df::DisplayManager::getInstance().getShownGrid();
  std::cout << "--- frame " << frame << " ---\n";
  for (int y = 0; y < grid.getHeight(); ++y) std::cout << grid.rowText(y) << '\n';
}

}  // namespace

int main(int argc, char** argv) {
  sim::SimOptions options;
  std::string error;
  if (!sim::parseSimOptions(argc, argv, options, error)) return refuse(error, true);
  if (options.help) {
    std::cout << sim::SIM_USAGE << '\n';
    return 0;
  }

  // Everything that can refuse the run is checked before the engine starts.
  std::vector<sim::InputEvent> events;
  if (!options.input_file.empty() &&
      !sim::loadInputScript(fromStartFolder(options.input_file), options.input_file, events,
                            error)) {
    return refuse(error, false);
  }

  // A recording read as the key script gives its seed when none is asked for, and is checked
  // as a replay is: another version or other data would play it differently.
  Recording recording;
  const std::string replay_name = options.replay_file.empty() ? options.input_file : options.replay_file;
  const std::string replay_path = fromStartFolder(replay_name);
  const bool watching = !options.replay_file.empty();
  const bool input_is_recording = !watching && !replay_path.empty() && df::KeyRecorder::isRecording(replay_path);
  if ((watching || input_is_recording) && !Recording::load(replay_path, replay_name, recording, error)) {
    return refuse(error, false);
  }
  if (input_is_recording && !options.has_seed && recording.has_seed) {
    options.has_seed = true;
    options.seed = recording.seed;
  }

  const std::string record_path = fromStartFolder(options.record_file);
  if (!record_path.empty() && !canRecordTo(record_path, options.record_file, error)) {
    return refuse(error, false);
  }

  const std::string trace_path = fromStartFolder(options.trace_file);
  if (!options.data_dir.empty() && chdir(options.data_dir.c_str()) != 0) {
    return refuse("cannot enter the data folder '" + options.data_dir + "': " + std::strerror(errno),
                  false);
  }
  if (watching || input_is_recording) {
    const std::string refusal = recording.refusal(gameVersion(), dataDigestText(""));
    if (!refusal.empty()) return refuse(replay_name + ": cannot be replayed: " + refusal, false);
  }
  sim::TraceFile trace_file;
  std::ostream trace_out(&trace_file);
  if (!trace_path.empty()) {
    if (isPipeWithNoReader(trace_path)) {
      return refuse("the trace file '" + options.trace_file + "' is a named pipe that nobody reads", false);
    }
    std::string reason;
    if (!trace_file.open(trace_path, reason)) {
      return refuse("cannot write the trace file '" + options.trace_file + "': " + reason, false);
    }
  }

  // Without --data, the data, settings and log are found as the game finds them, so an
  // installed pounce-sim runs from any folder.
  df::Locations places;
  if (!df::Locations::resolve(df::Locations::Inputs::fromProcess("", ""), places, error)) {
    return refuse(error, false);
  }
  df::Locations::setCurrent(places);
  df::LogManager::getInstance().setFile(places.log_file, places.fallback_log_file);

  df::Config config = df::Config::fromFile(places.config_file, configDefaults());
  for (const std::string& warning : config.warnings) std::cerr << "pounce-sim: " << warning << '\n';
  // Only the command line records: a configured record_file may name the very recording
  // being replayed.
  config.record_file = record_path;
  if (options.has_seed) {
    config.has_random_seed = true;
    config.random_seed = options.seed;
  }
  if (options.online()) {
#ifndef POUNCE_SIM_ONLINE
    return refuse("online play is not part of this build", false);
#else
    if (options.net.watching()) {
      const int watched = sim::runWatch(options, config, trace_file.isOpen() ? &trace_out : nullptr);
      if (trace_file.isOpen() && !trace_file.close()) {
        std::cerr << "pounce-sim: writing the trace file '" << options.trace_file << "' failed\n";
        return 1;
      }
      df::StopRequest::finish();
      return watched;
    }
    std::ofstream record_file;
    if (!record_path.empty()) {
      // Created exclusively, so a file that appeared since the check above is left whole.
      const int fd = ::open(record_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0644);
      if (fd >= 0) {
        ::close(fd);
        record_file.open(record_path, std::ios::out | std::ios::app);
      }
      if (!record_file) return refuse("cannot write the recording file '" + options.record_file + "'", false);
    }
    const int status = sim::runOnline(options, config, events, trace_file.isOpen() ? &trace_out : nullptr,
                                      record_file.is_open() ? &record_file : nullptr);
    if (trace_file.isOpen() && !trace_file.close()) {
      std::cerr << "pounce-sim: writing the trace file '" << options.trace_file << "' failed\n";
      return 1;
    }
    int result = status;
    if (record_file.is_open()) {
      record_file.close();
      if (record_file.fail()) {
        std::cerr << "pounce-sim: writing the recording file '" << options.record_file << "' failed\n";
        result = 1;
      }
    }
    df::StopRequest::finish();  // stopped by a signal: ends as it would have, its goodbye said
    return result;
#endif
  }

  if (watching) {
    const int status = sim::runReplay(options, config, recording, events, trace_file.isOpen() ? &trace_out : nullptr);
    std::cout.flush();
    if (trace_file.isOpen() && !trace_file.close()) {
      std::cerr << "pounce-sim: writing the trace file '" << options.trace_file << "' failed\n";
      return 1;
    }
    return status;
  }

  if (!record_path.empty()) {
    // The seats and level the title gets below, so a watched recording labels them as played.
    Seat seats[3];
    CpuLevel cpu_level = CpuLevel::NORMAL;
    for (const auto& cpu : options.cpus) {
      seats[cpu.first].computer = true;
      parseCpuLevel(cpu.second, seats[cpu.first].level);
      cpu_level = seats[cpu.first].level;
    }
    if (options.cpus.empty() && options.demo) parseCpuLevel(config.cpu_level, cpu_level);
    df::KeyRecorder::getInstance().setHeaderLines(recordingHeader(config, dataDigestText(""), seats, cpu_level));
  }
  df::LogManager& log = df::LogManager::getInstance();
  df::GameManager& game = df::GameManager::getInstance();
  df::HeadlessParts parts{};
  std::string reason;
  if (game.startUp(config, df::makeHeadlessFrontEnd(&parts), &reason) != 0) {
    log.writeLog("Error starting game manager!");
    game.shutDown();
    std::cerr << "pounce-sim: the engine did not start: " << reason << '\n';
    return 0;
  }
  // Unlike the game, the tool gathers its log lines and writes them in blocks: at the end of the
  // run, and on a fatal signal.
  sim::installCrashFlush();
  loadResources();
  GameStart* p_title = populateWorld();
  // The title's options screen only when asked for: scripts pressing O on the title trace as before.
  if (options.options_screen) {
    TitleLines* p_lines = TitleLines::install("");
    if (p_lines) p_lines->enableOptions(places.config_file, configDefaults());
  }
  // The computer plays only when asked for, so scripted runs trace as they always have.
  if (!options.cpus.empty() || options.demo) {
    ComputerKeys* p_keys = ComputerKeys::install();
    if (p_keys) p_keys->setDemoAfter(30000 / game.getFrameTime());
    for (const auto& cpu : options.cpus) {
      Seat& seat = p_title->seats[cpu.first];
      seat.computer = true;
      parseCpuLevel(cpu.second, seat.level);
      p_title->cpu_level = seat.level;
    }
    if (options.cpus.empty()) parseCpuLevel(game.getConfig().cpu_level, p_title->cpu_level);
    p_title->demo_enabled = options.demo;
  }

  for (const sim::InputEvent& event : events) parts.keys->schedule(event.frame, event.key, event.action);
  // What start-up played belongs to no frame of the trace.
  parts.audio->clearActions();

  // The trace is formatted off the run's thread, and written by the trace file's own.
  sim::TraceThread trace(trace_out);
  df::DisplayManager& display = df::DisplayManager::getInstance();
  for (long i = 0; i < options.frames && !game.getGameOver(); ++i) {
    // Only a frame whose screen is printed is drawn and shown; the others run all the same.
    const bool seen = options.screens.count(game.getStepCount() + 1) != 0;
    display.setDrawing(seen);
    game.step(seen);
    long frame = game.getStepCount();
    if (trace_file.isOpen()) trace.writeFrame(frame, parts.audio->actions());
    parts.audio->clearActions();
    if (options.screens.count(frame) != 0) printScreen(frame);
  }

  trace.finish();
  const bool was_recording = df::KeyRecorder::getInstance().isOpen();
  game.shutDown();
  std::cout.flush();
  const std::string& lost = df::KeyRecorder::getInstance().failure();
  if (!record_path.empty() && (!lost.empty() || !was_recording)) {
    std::cerr << "pounce-sim: writing the recording file '" << options.record_file << "' failed"
              << (lost.empty() ? std::string() : ": " + lost) << '\n';
    if (trace_file.isOpen()) trace_file.close();
    return 1;
  }
  if (trace_file.isOpen()) {
    if (!trace_file.close()) {
      std::cerr << "pounce-sim: writing the trace file '" << options.trace_file << "' failed\n";
      return 1;
    }
  }
  return 0;
}
