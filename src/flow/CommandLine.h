// The game's command line: a table of options (help, version, data folder, front end, settings
// file, the computer opponent), parsed with a one-line reason for every refusal; options named after settings override them.
#ifndef POUNCE_COMMAND_LINE_H
#define POUNCE_COMMAND_LINE_H

#include <string>
#include <utility>
#include <vector>

#include "df/Config.h"

struct CommandLine {
  bool help = false;
  bool version = false;
  std::string data_folder;  // --data DIR
  std::string config_file;  // --config FILE
  bool cpu = false;         // --cpu [LEVEL]: the computer plays (its settings keys decide whom)
  std::string cpu_level;    // empty: the level the settings give
  // --host [PORT], --join HOST[:PORT] and --input-delay N as (name, value) in the order given,
  // for the online options' reader; the value of --host alone is empty.
  std::vector<std::pair<std::string, std::string>> online;
  // Settings given as options ("frontend", "window"), in the order given, laid over the file's.
  std::vector<std::pair<std::string, std::string>> settings;

  // False, with the reason in `error`, for an unknown option, a missing value or a bad value.
  static bool parse(int argc, const char* const* argv, CommandLine& out, std::string& error);
  // The text of --help: every option of the table with what it does.
  static std::string usage();
  // "pounce VERSION".
  static std::string versionLine();

  // Lays the settings given as options over those read from the file.
  void applyTo(df::Config& config) const;
};

#endif
