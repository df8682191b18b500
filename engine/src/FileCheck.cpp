// Checks a file before it is read: stat first (no open, so a FIFO or a device is never touched),
// then a non-blocking open and fstat of what was actually opened, so a swap in between is caught.
#include "df/FileCheck.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace df {

namespace {

// What kind of thing other than a regular file sits at a path, in a few words.
std::string notRegular(mode_t mode) {
  if (S_ISDIR(mode)) return "is a directory, not a file";
  if (S_ISFIFO(mode)) return "is a named pipe (FIFO), not a regular file";
  if (S_ISCHR(mode)) return "is a character device, not a regular file";
  if (S_ISBLK(mode)) return "is a block device, not a regular file";
  if (S_ISSOCK(mode)) return "is a socket, not a regular file";
  return "is not a regular file";
}

// REFUSED with the reason when `st` is not a regular file within the size.
FileStatus judge(const struct stat& st, std::uintmax_t max_bytes, std::string& reason) {
  if (!S_ISREG(st.st_mode)) {
    reason = notRegular(st.st_mode);
    return FileStatus::REFUSED;
  }
  const std::uintmax_t size = static_cast<std::uintmax_t>(st.st_size);
  if (size > max_bytes) {
    reason = "is " + std::to_string(size) + " bytes, more than the " + std::to_string(max_bytes) +
             " read for a file of its kind";
    return FileStatus::REFUSED;
  }
  return FileStatus::READABLE;
}

// Opens the checked file for reading, or -1 with the status and reason set.
int openChecked(const std::string& path, std::uintmax_t max_bytes, std::string& reason, FileStatus& status,
                struct stat& st) {
  if (::stat(path.c_str(), &st) != 0) {
    const int err = errno;
    status = (err == ENOENT || err == ENOTDIR) ? FileStatus::MISSING : FileStatus::REFUSED;
    reason = err == ENOENT ? "no such file" : std::strerror(err);
    return -1;
  }
  status = judge(st, max_bytes, reason);
  if (status != FileStatus::READABLE) return -1;
  // O_NONBLOCK: should the path have become a FIFO since the stat, the open still returns.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    status = err == ENOENT ? FileStatus::MISSING : FileStatus::REFUSED;
    reason = err == ENOENT ? "no such file" : std::strerror(err);
    return -1;
  }
  if (::fstat(fd, &st) != 0) {
    reason = std::strerror(errno);
    status = FileStatus::REFUSED;
    ::close(fd);
    return -1;
  }
  status = judge(st, max_bytes, reason);
  if (status != FileStatus::READABLE) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

FileStatus checkFile(const std::string& path, std::uintmax_t max_bytes, std::string& reason) {
  reason.clear();
  FileStatus status = FileStatus::REFUSED;
  struct stat st {};
  const int fd = openChecked(path, max_bytes, reason, status, st);
  if (fd >= 0) ::close(fd);
  return status;
}

bool checkReadableFile(const std::string& path, std::uintmax_t max_bytes, std::string& reason) {
  return checkFile(path, max_bytes, reason) == FileStatus::READABLE;
}

FileStatus readCheckedFile(const std::string& path, std::uintmax_t max_bytes, std::string& contents,
                           std::string& reason) {
  contents.clear();
  reason.clear();
  FileStatus status = FileStatus::REFUSED;
  struct stat st {};
  const int fd = openChecked(path, max_bytes, reason, status, st);
  if (fd < 0) return status;
  try {
    contents.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[16384];
    for (;;) {
      const ssize_t got = ::read(fd, buffer, sizeof buffer);
      if (got < 0) {
        if (errno == EINTR) continue;
        reason = std::string("cannot read: ") + std::strerror(errno);
        status = FileStatus::REFUSED;
        break;
      }
      if (got == 0) break;
      if (contents.size() + static_cast<std::size_t>(got) > max_bytes) {
        reason = "grew past " + std::to_string(max_bytes) + " bytes while it was read";
        status = FileStatus::REFUSED;
        break;
      }
      contents.append(buffer, static_cast<std::size_t>(got));
    }
  } catch (const std::bad_alloc&) {
    reason = "not enough memory to read it";
    status = FileStatus::REFUSED;
  }
  ::close(fd);
  if (status != FileStatus::READABLE) {
    contents.clear();
    contents.shrink_to_fit();
  }
  return status;
}

}  // namespace df
