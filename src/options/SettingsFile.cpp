// Line by line: a setting's line keeps its indentation and the spacing around its '=', and only
// its value changes; the file's line ends (LF or CRLF) are kept.
#include "options/SettingsFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "df/FileCheck.h"

namespace {

// Puts changed settings into the text of a settings file and swaps the new text in for the old
// file. updateSettingsFile reads the file, stops if it is refused or read-only, has
// updatedSettingsText build the new text in memory, and writes that to a temporary neighbour,
// which a rename then moves over the original. The order matters: the rename comes last, after the
// data is flushed and the descriptor closed, so a failure before it leaves the old file as it was.
std::string trim(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// write may take just part of the text, so the loop carries on from `done`. A call interrupted by
// a signal is repeated; another error, or a write of zero bytes, ends it with false.
bool writeAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::string updatedSettingsText(const std::string& text,
                                const std::vector<std::pair<std::string, std::string>>& changes) {
  std::vector<bool> done(changes.size(), false);
  std::string out;
  // One CRLF anywhere makes the added lines end in CRLF; lines already there keep their own ends.
  const bool crlf = text.find("\r\n") != std::string::npos;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    const bool has_end = end != std::string::npos;
    if (!has_end) end = text.size();
    std::string line = text.substr(at, end - at);
    at = has_end ? end + 1 : end;
    const std::string trimmed = trim(line);
    const size_t equals = line.find('=');
    if (!trimmed.empty() && trimmed[0] != '#' && equals != std::string::npos) {
      const std::string key = trim(line.substr(0, equals));
      for (size_t i = 0; i < changes.size(); ++i) {
        if (done[i] || changes[i].first != key) continue;
        // The value starts after the blanks that follow '='.
        size_t value_at = equals + 1;
        while (value_at < line.size() && (line[value_at] == ' ' || line[value_at] == '\t')) ++value_at;
        // Cutting the line at value_at also drops the CR that splitting at '\n' left on it, so it
        // is put back. For "volume = 5\r" and the new value 7, value_at is 9 and the line becomes
        // "volume = 7\r".
        const bool cr = !line.empty() && line.back() == '\r';
        line = line.substr(0, value_at) + changes[i].second + (cr ? "\r" : "");
        done[i] = true;
        break;
      }
    }
    out += line;
    if (has_end) out += '\n';
  }
  for (size_t i = 0; i < changes.size(); ++i) {
    if (done[i]) continue;
    // Text that ends without a newline gets one first, or the added setting would run on from the
    // last line.
    if (!out.empty() && out.back() != '\n') out += crlf ? "\r\n" : "\n";
    out += changes[i].first + " = " + changes[i].second + (crlf ? "\r\n" : "\n");
  }
  return out;
}

bool updateSettingsFile(const std::string& path, const std::vector<std::pair<std::string, std::string>>& changes,
                        std::string& error) {
  namespace fs = std::filesystem;
  std::string text;
  std::string reason;
  const df::FileStatus status = df::readCheckedFile(path, df::MAX_CONFIG_FILE_BYTES, text, reason);
  // REFUSED alone stops here, so a file that does not exist yet goes on to be created.
  if (status == df::FileStatus::REFUSED) {
    error = "cannot read '" + path + "': " + reason;
    return false;
  }
  // A file the player made read-only is not replaced behind their back, even where the
  // program could (run as root).
  struct stat mode {};
  if (status == df::FileStatus::READABLE &&
      (::access(path.c_str(), W_OK) != 0 || (::stat(path.c_str(), &mode) == 0 && (mode.st_mode & 0222) == 0))) {
    error = "'" + path + "' is read-only";
    return false;
  }
  fs::path folder = fs::path(path).parent_path();
  std::error_code ec;
  if (!folder.empty()) fs::create_directories(folder, ec);
  const std::string temporary = path + ".new";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot write beside '" + path + "': " + std::strerror(errno);
    return false;
  }
  // The rename puts a new file in place, so the old one's permission bits, read by stat above, are
  // carried over to it.
  if (status == df::FileStatus::READABLE) ::fchmod(fd, mode.st_mode & 07777);
  const bool written = writeAll(fd, updatedSettingsText(text, changes)) && ::fsync(fd) == 0;
  // close may change errno, so the error of the write or the flush is saved before it for the
  // message.
  const int write_error = errno;
  if (::close(fd) != 0 || !written) {
    ::unlink(temporary.c_str());
    error = "cannot write '" + path + "': " + std::strerror(written ? errno : write_error);
    return false;
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    error = "cannot replace '" + path + "': " + std::strerror(errno);
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}
