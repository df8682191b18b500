// The search for the game's files: data in the working folder, --data, POUNCE_DATA or beside the
// installed programs; configuration and state in the XDG folders when not run from a checkout.
#include "df/Locations.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#ifndef DF_INSTALLED_DATA_FROM_PROGRAMS
#define DF_INSTALLED_DATA_FROM_PROGRAMS "../share/pounce"
#endif

namespace df {

namespace fs = std::filesystem;

namespace {

const char* const CONFIG_NAME = "df-config.txt";
const char* const LOG_NAME = "dragonfly.log";

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

bool isFolder(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

// Anything by that name, file or not: a font the player put there is the one meant, and the
// font check then refuses it by name if it is no file.
bool isPresent(const fs::path& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

// An XDG base folder counts only when absolute; a relative one is to be ignored.
std::string baseFolder(const std::string& xdg, const std::string& home, const char* under_home) {
  if (!xdg.empty() && xdg[0] == '/') return xdg;
  if (!home.empty()) return (fs::path(home) / under_home).string();
  return std::string();
}

std::string absoluteFrom(const std::string& base, const std::string& path) {
  fs::path p(path);
  if (p.is_absolute()) return p.lexically_normal().string();
  return (fs::path(base) / p).lexically_normal().string();
}

Locations s_current;

}  // namespace

Locations::Inputs Locations::Inputs::fromProcess(const std::string& data_option,
                                                 const std::string& config_option) {
  Inputs inputs;
  std::error_code ec;
  fs::path working = fs::current_path(ec);
  inputs.working_folder = ec ? std::string(".") : working.string();
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) inputs.executable = self.string();
  inputs.data_option = data_option;
  inputs.config_option = config_option;
  inputs.env_data = environment("POUNCE_DATA");
  inputs.xdg_config_home = environment("XDG_CONFIG_HOME");
  inputs.xdg_state_home = environment("XDG_STATE_HOME");
  inputs.home = environment("HOME");
  return inputs;
}

bool Locations::holdsData(const std::string& folder) {
  return isFolder(fs::path(folder) / "sprites") && isFolder(fs::path(folder) / "sounds");
}

std::string Locations::installedDataFromPrograms() { return DF_INSTALLED_DATA_FROM_PROGRAMS; }

bool Locations::resolve(const Inputs& inputs, Locations& out, std::string& error) {
  Locations result;
  result.system_font = inputs.system_font;
  result.in_checkout = holdsData(inputs.working_folder);

  std::string installed;
  if (!inputs.executable.empty()) {
    installed = (fs::path(inputs.executable).parent_path() / installedDataFromPrograms()).lexically_normal().string();
  }
  if (!inputs.data_option.empty()) {
    std::string folder = absoluteFrom(inputs.working_folder, inputs.data_option);
    if (!holdsData(folder)) {
      error = "--data " + inputs.data_option + ": the folder does not hold sprites/ and sounds/";
      return false;
    }
    result.data_folder = folder;
  } else if (result.in_checkout) {
    result.data_folder.clear();
  } else if (!inputs.env_data.empty()) {
    std::string folder = absoluteFrom(inputs.working_folder, inputs.env_data);
    if (!holdsData(folder)) {
      error = "POUNCE_DATA=" + inputs.env_data + ": the folder does not hold sprites/ and sounds/";
      return false;
    }
    result.data_folder = folder;
  } else if (!installed.empty() && holdsData(installed)) {
    result.data_folder = installed;
  } else {
    result.data_found = false;
    result.searched = inputs.working_folder + (installed.empty() ? "" : " and " + installed);
  }

  std::string config_home = baseFolder(inputs.xdg_config_home, inputs.home, ".config");
  std::string state_home = baseFolder(inputs.xdg_state_home, inputs.home, ".local/state");
  if (!state_home.empty()) result.state_folder = (fs::path(state_home) / "pounce").string();

  if (!inputs.config_option.empty()) {
    result.config_file = absoluteFrom(inputs.working_folder, inputs.config_option);
  } else if (isPresent(fs::path(inputs.working_folder) / CONFIG_NAME) || config_home.empty()) {
    // Anything by that name is the file meant, even a folder or a pipe: reading it then refuses
    // it with a warning that says what it is, instead of another file being used unsaid.
    result.config_file = CONFIG_NAME;
  } else {
    result.config_file = (fs::path(config_home) / "pounce" / CONFIG_NAME).string();
  }

  std::string state_log = result.state_folder.empty() ? std::string() : (fs::path(result.state_folder) / LOG_NAME).string();
  if (result.in_checkout || state_log.empty()) {
    result.log_file = LOG_NAME;
    result.fallback_log_file = state_log;
  } else {
    result.log_file = state_log;
    result.fallback_log_file.clear();
  }
  out = result;
  return true;
}

std::string Locations::dataPath(const std::string& relative) const {
  if (data_folder.empty()) return relative;
  return (fs::path(data_folder) / relative).string();
}

std::string Locations::recordingPath(const std::string& name) const {
  if (name.empty() || in_checkout || state_folder.empty() || fs::path(name).is_absolute()) return name;
  return (fs::path(state_folder) / name).string();
}

std::string Locations::fontFile() const {
  if (isPresent(FONT_FILE_NAME)) return FONT_FILE_NAME;
  if (!data_folder.empty()) {
    fs::path beside_data = fs::path(data_folder) / FONT_FILE_NAME;
    if (isPresent(beside_data)) return beside_data.string();
  }
  if (!system_font.empty() && isPresent(system_font)) return system_font;
  return std::string();
}

const Locations& Locations::current() { return s_current; }
void Locations::setCurrent(const Locations& locations) { s_current = locations; }

}  // namespace df
