// Mounts a 64 KiB tmpfs and writes one filler file until the disk refuses more.
#include "FullDisk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

namespace testsupport {

namespace {
// Fills a small tmpfs so that tests can watch writes run out of space. The constructor mounts it
// and grows one filler file until write() stops accepting bytes; freeBytes() later shortens that
// file to make room. The destructor detaches the mount only if m_mounted was set.
const char* const FILLER = "/filler";
}

FullDisk::FullDisk(const std::string& folder) : m_folder(folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,nr_inodes=64") != 0) return;
  // Set before the filler is opened, so the destructor still unmounts when that open fails.
  m_mounted = true;
  const int fd = ::open((folder + FILLER).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  const std::vector<char> block(4096, 'x');
  // Blocks, then single bytes, until nothing more fits.
  for (size_t size : {block.size(), size_t(1)}) {
    for (;;) {
      const ssize_t n = ::write(fd, block.data(), size);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
    }
  }
  ::close(fd);
}

FullDisk::~FullDisk() {
  if (m_mounted) ::umount2(m_folder.c_str(), MNT_DETACH);
}

bool FullDisk::mounted() const { return m_mounted; }
const std::string& FullDisk::folder() const { return m_folder; }

void FullDisk::freeBytes(long bytes) {
  const std::string filler = m_folder + FILLER;
  std::error_code ec;
  const auto size = static_cast<long>(std::filesystem::file_size(filler, ec));
  // A filler of 60000 bytes with bytes = 5000 is cut to 55000; asking for more than its size cuts
  // it to 0.
  if (!ec) std::filesystem::resize_file(filler, static_cast<std::uintmax_t>(size > bytes ? size - bytes : 0), ec);
}

}  // namespace testsupport
