// Named after the process, so parallel runs each have their own folder and log.
#include "DataFolder.h"

#include <unistd.h>

#include <string>

DataFolder::DataFolder() {
  namespace fs = std::filesystem;
  m_path = fs::temp_directory_path() / ("pounce-bench-cpu-" + std::to_string(getpid()));
  // A run killed earlier may have left a folder of a process with this id.
  std::error_code ec;
  fs::remove_all(m_path, ec);
  fs::create_directories(m_path);
  fs::create_directory_symlink(fs::path(POUNCE_SOURCE_DIR) / "sprites", m_path / "sprites");
  fs::create_directory_symlink(fs::path(POUNCE_SOURCE_DIR) / "sounds", m_path / "sounds");
  m_previous = fs::current_path();
  fs::current_path(m_path);
}

DataFolder::~DataFolder() {
  std::error_code ec;
  std::filesystem::current_path(m_previous, ec);
  std::filesystem::remove_all(m_path, ec);
}
