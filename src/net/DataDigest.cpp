// Walks the two data folders in a fixed order and feeds names and contents to one digest.
#include "net/DataDigest.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "df/Digest.h"

namespace {

const std::uintmax_t MAX_DATA_FILE = 64u << 20;

}  // namespace

std::uint64_t dataDigest(const std::string& folder) {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  for (const char* sub : {"sprites", "sounds"}) {
    std::error_code ec;
    const fs::path root = fs::path(folder) / sub;
    // A missing folder adds nothing, so it digests the same as an empty one.
    if (!fs::is_directory(root, ec)) continue;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
    // An error while stepping ends this folder's walk without throwing; the names already gathered
    // still count.
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      std::error_code type_ec;
      if (it->is_regular_file(type_ec)) names.push_back(fs::relative(it->path(), folder, type_ec).generic_string());
    }
  }
  // Directory order is unspecified, so without the sort two identical sets of files could give
  // different digests. The names use forward slashes on every platform for the same reason.
  std::sort(names.begin(), names.end());

  df::Digest digest;
  std::vector<char> buffer(1 << 16);
  for (const std::string& name : names) {
    std::error_code ec;
    const fs::path path = fs::path(folder) / name;
    const std::uintmax_t size = fs::file_size(path, ec);
    digest.add(name);
    // A file whose size cannot be read counts as size 0, and its content is skipped.
    digest.add(static_cast<std::int64_t>(ec ? 0 : size));
    if (ec || size > MAX_DATA_FILE) continue;
    std::ifstream in(path, std::ios::binary);
    while (in) {
      in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
      // The last read is usually short, so only gcount bytes are added: a 100000-byte file gives
      // 65536, then 34464.
      digest.addBytes(buffer.data(), static_cast<std::size_t>(in.gcount()));
    }
  }
  return digest.value();
}
