// A tiny file system that is full: a tmpfs mounted for the test (which needs root, as the test
// machines run) and filled to its last byte, so any write into it fails with "No space left".
#ifndef POUNCE_TEST_FULL_DISK_H
#define POUNCE_TEST_FULL_DISK_H

#include <string>

namespace testsupport {

class FullDisk {
 public:
  // Mounts it at `folder` (created when missing).
  explicit FullDisk(const std::string& folder);
  ~FullDisk();  // unmounts it
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  // False when it could not be mounted (not root): the test is then skipped.
  bool mounted() const;
  const std::string& folder() const;
  // Frees `bytes` of the filler, so that what is written next fits that far and then fails.
  void freeBytes(long bytes);

 private:
  std::string m_folder;
  bool m_mounted = false;
};

}  // namespace testsupport

#endif
