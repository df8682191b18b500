// The one check every file goes through before the engine or its tools read it: a regular
// file, no larger than its kind allows; anything else (folder, FIFO, device) is never read.
#ifndef DF_FILE_CHECK_H
#define DF_FILE_CHECK_H

#include <cstdint>
#include <string>

namespace df {

// The largest file of each kind that is read. The real files are far smaller (sprites are a
// few kilobytes, sounds tens of kilobytes, the music a few hundred), so these only stop a file
// that cannot be one of them from taking the game's memory or time.
const std::uintmax_t MAX_SPRITE_FILE_BYTES = 1u << 20;   // 1 MiB
const std::uintmax_t MAX_CONFIG_FILE_BYTES = 64u << 10;  // 64 KiB
const std::uintmax_t MAX_SOUND_FILE_BYTES = 4u << 20;    // 4 MiB, decoded whole into memory
const std::uintmax_t MAX_MUSIC_FILE_BYTES = 16u << 20;   // 16 MiB, streamed
const std::uintmax_t MAX_FONT_FILE_BYTES = 32u << 20;    // 32 MiB
const std::uintmax_t MAX_SCRIPT_FILE_BYTES = 16u << 20;  // key scripts and recordings

enum class FileStatus {
  READABLE,  // a regular file within the size, opened once to be sure it can be read
  MISSING,   // nothing at that path (callers usually treat this as "not configured")
  REFUSED,   // something is there but must not be read; the reason says what
};

// Looks at `path` without blocking and without reading it: a FIFO, a device, a folder or a
// file over `max_bytes` is REFUSED, with a short reason ("is a directory", "is 104857600
// bytes, more than the 1048576 read for a file of its kind", "Permission denied").
// The reason does not repeat the path: callers name the file in their own line.
FileStatus checkFile(const std::string& path, std::uintmax_t max_bytes, std::string& reason);

// The same as a yes or no, for callers that treat a missing file like any other refusal.
bool checkReadableFile(const std::string& path, std::uintmax_t max_bytes, std::string& reason);

// Checks the file as above and reads it whole into `contents`. Never reads more than
// `max_bytes` even when the file grows while it is read, and an allocation failure is a
// refusal ("not enough memory to read it"), not an abort.
FileStatus readCheckedFile(const std::string& path, std::uintmax_t max_bytes, std::string& contents,
                           std::string& reason);

}  // namespace df

#endif
