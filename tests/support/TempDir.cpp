// A fresh temporary working folder for each test, removed afterwards.
// Built on std::filesystem so it needs nothing beyond the standard library.
#include "TempDir.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace testsupport {

// Creates a uniquely named folder, makes it the working directory and undoes both on destruction.
// The working directory belongs to the whole process, so objects whose lives overlap must be
// destroyed in reverse order. write() and copyFromSource() build on m_path, so they still reach
// the folder if a test changes directory.
TempDir::TempDir() {
  m_previous = fs::current_path().string();
  std::string pattern = (fs::temp_directory_path() / "pounce-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  // mkdtemp() has replaced the XXXXXX in place, so pattern now holds the real name.
  m_path = pattern;
  fs::current_path(m_path);
}

TempDir::~TempDir() {
  std::error_code ec;
  // Leaves the folder before deleting it; the error_code forms keep the destructor from throwing.
  fs::current_path(m_previous, ec);
  fs::remove_all(m_path, ec);
}

const std::string& TempDir::path() const { return m_path; }

void TempDir::write(const std::string& relative_path, const std::string& content) const {
  fs::path full = fs::path(m_path) / relative_path;
  fs::create_directories(full.parent_path());
  std::ofstream out(full, std::ios::binary);
  out << content;
}

void TempDir::copyFromSource(const std::string& source_relative,
                             const std::string& relative_dest) const {
  fs::path from = fs::path(POUNCE_SOURCE_DIR) / source_relative;
  fs::path to = fs::path(m_path) / relative_dest;
  if (fs::is_directory(from)) {
    fs::create_directories(to);
    // The contents of from go directly into to, without an extra folder level, and replace files
    // already there.
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  } else {
    fs::create_directories(to.parent_path());
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
  }
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string oggSound() { return readFile(POUNCE_FIXTURES_DIR "/audio/blip.ogg"); }

}  // namespace testsupport
