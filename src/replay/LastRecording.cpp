// One look at the recording's folder: names of the form STEM EXT or STEM-N EXT, newest first.
#include "replay/LastRecording.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "df/FileCheck.h"
#include "df/KeyRecorder.h"

namespace {

namespace fs = std::filesystem;

// The names a recorder may have given: the path itself, or its stem with "-DIGITS" before the extension.
bool isNumberedName(const std::string& name, const std::string& stem, const std::string& ext) {
  // The length test comes first: it leaves room for the dash and at least one digit, and keeps the
  // subtraction in the extension test from going below zero. With stem "keys" and extension
  // ".txt", "keys-2.txt" has 10 characters against a limit of 9 and passes, while "keys-.txt" has
  // 9 and fails.
  if (name.size() <= stem.size() + ext.size() + 1 || name.compare(0, stem.size(), stem) != 0 ||
      name.compare(name.size() - ext.size(), ext.size(), ext) != 0 || name[stem.size()] != '-') {
    return false;
  }
  const std::string number = name.substr(stem.size() + 1, name.size() - ext.size() - stem.size() - 1);
  return !number.empty() && number.find_first_not_of("0123456789") == std::string::npos;
}

bool holdsMatch(const std::string& path) {
  std::string text;
  std::string reason;
  if (df::readCheckedFile(path, df::MAX_SCRIPT_FILE_BYTES, text, reason) != df::FileStatus::READABLE) return false;
  // rfind from position 0 can match just at the start, so this is a prefix test that does not
  // search the whole text.
  return text.rfind(df::RECORDING_MARK + "\n", 0) == 0 &&
         (text.find(" press F1\n") != std::string::npos || text.find(" press F2\n") != std::string::npos);
}

}  // namespace

std::string lastRecording(const std::string& record_path) {
  if (record_path.empty()) return std::string();
  const fs::path path(record_path);
  const std::string file = path.filename().string();
  const std::string numbered = df::KeyRecorder::numberedName(file, 0);  // "keys-0.txt": where the number goes
  // Cutting out the "-0" leaves the parts around the number: "keys-0.txt" gives "keys" and ".txt".
  const size_t dash = numbered.rfind("-0");
  const std::string stem = numbered.substr(0, dash);
  const std::string ext = numbered.substr(dash + 2);
  fs::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  std::vector<std::pair<fs::file_time_type, std::string>> found;
  std::error_code ec;
  // An error in opening or reading the folder ends the loop without throwing; names found up to
  // then still count.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name != file && !isNumberedName(name, stem, ext)) continue;
    std::error_code time_error;
    const fs::file_time_type when = fs::last_write_time(it->path(), time_error);
    if (!time_error) found.emplace_back(when, (folder / name).string());
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  // Files are read from the newest on, and the first with a match ends the search.
  for (const auto& candidate : found) {
    if (holdsMatch(candidate.second)) return candidate.second;
  }
  return std::string();
}
