// A fresh temporary folder made the working directory for the life of the object,
// so that tests running side by side never share "dragonfly.log" or "df-config.txt".
#ifndef POUNCE_TEST_TEMP_DIR_H
#define POUNCE_TEST_TEMP_DIR_H

#include <string>

namespace testsupport {

class TempDir {
 public:
  TempDir();   // creates the folder and changes into it
  ~TempDir();  // changes back and removes the folder with everything in it
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const;
  // Writes a file relative to the folder, creating parent folders.
  void write(const std::string& relative_path, const std::string& content) const;
  // Copies a file or folder tree (relative to the source tree, e.g. "tests/fixtures/x") here.
  void copyFromSource(const std::string& source_relative, const std::string& relative_dest) const;

 private:
  std::string m_path;
  std::string m_previous;
};

// Whole file as text; empty when it cannot be read.
std::string readFile(const std::string& path);

// The bytes of a tiny real sound (tests/fixtures/audio/blip.ogg, Ogg Vorbis), for tests that need
// a file every audio output accepts.
std::string oggSound();

}  // namespace testsupport

#endif
