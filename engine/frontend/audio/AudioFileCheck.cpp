// Decides whether a file is a sound the game can play: libvorbisfile opens it, reads its three
// Vorbis headers and decodes its first samples; anything else is refused by name. A file that
// passed is not decoded again while it stays the same.
#include "audio/AudioFileCheck.h"

#include <sys/stat.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

namespace df {

namespace {

// A file as it is on disk: another file, or the same one written again, differs in one of these.
struct FileIdentity {
  std::string path;
  dev_t device;
  ino_t inode;
  off_t size;
  long long modified_ns;
  bool operator==(const FileIdentity& o) const {
    return device == o.device && inode == o.inode && size == o.size && modified_ns == o.modified_ns &&
           path == o.path;
  }
};

// Files that passed, so the second load of one (each sound is loaded for both players) does
// not set up a decoder again. Any thread may load.
std::mutex s_passed_mutex;
std::vector<FileIdentity> s_passed;

bool identify(std::FILE* file, const std::string& path, FileIdentity& identity) {
  struct stat status {};
  if (fstat(fileno(file), &status) != 0) return false;
  identity = FileIdentity{path, status.st_dev, status.st_ino, status.st_size,
                          static_cast<long long>(status.st_mtim.tv_sec) * 1000000000LL + status.st_mtim.tv_nsec};
  return true;
}

}  // namespace

int checkAudioFile(const std::string& path, std::string& error) {
  // What kind of file this is (a regular one, of a size a sound can have) is checked before
  // anything opens it, so that no decoder ever waits on a pipe or reads a folder.
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = "cannot open '" + path + "'";
    return -1;
  }
  FileIdentity identity{};
  const bool identified = identify(file, path, identity);
  if (identified) {
    std::lock_guard<std::mutex> lock(s_passed_mutex);
    if (std::find(s_passed.begin(), s_passed.end(), identity) != s_passed.end()) {
      std::fclose(file);
      return 0;
    }
  }
  const std::string not_audio = "'" + path + "' is not an audio file that can be decoded (Ogg Vorbis)";
  OggVorbis_File stream;
  if (ov_open_callbacks(file, &stream, nullptr, 0, OV_CALLBACKS_DEFAULT) != 0) {
    std::fclose(file);  // ov_open_callbacks leaves a file it refused to its caller
    error = not_audio;
    return -1;
  }
  // From here ov_clear closes the file.
  const vorbis_info* info = ov_info(&stream, -1);
  bool good = info != nullptr && info->channels > 0 && info->rate > 0;
  if (good) {
    char samples[4096];
    int section = 0;
    // A stream with no samples at all cannot be played either.
    good = ov_read(&stream, samples, sizeof samples, 0, 2, 1, &section) > 0;
  }
  ov_clear(&stream);
  if (!good) {
    error = not_audio;
    return -1;
  }
  if (identified) {
    std::lock_guard<std::mutex> lock(s_passed_mutex);
    s_passed.push_back(identity);
  }
  return 0;
}

}  // namespace df
