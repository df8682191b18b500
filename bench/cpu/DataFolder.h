// A working folder with links to the game's sprites and sounds, entered for the life of the
// object, so the engine finds its data and writes its log there; removed at the end.
#ifndef POUNCE_BENCH_DATA_FOLDER_H
#define POUNCE_BENCH_DATA_FOLDER_H

#include <filesystem>

class DataFolder {
 public:
  DataFolder();
  ~DataFolder();
  DataFolder(const DataFolder&) = delete;
  DataFolder& operator=(const DataFolder&) = delete;

 private:
  std::filesystem::path m_path;
  std::filesystem::path m_previous;
};

#endif
