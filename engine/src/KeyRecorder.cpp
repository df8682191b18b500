// The key recording behind config.record_file: every game gets a file of its own, created
// exclusively, and one flushed line per delivered press or release, so a crash loses nothing.
#include "df/KeyRecorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "df/FileCheck.h"
#include "df/LogManager.h"

namespace df {

namespace {

// Numbered names tried beside an earlier recording before giving up.
const int MAX_NUMBERED_NAME = 9999;

// A new file at `path`, or -1 with errno set (EEXIST when anything at all is there, even a
// dangling link: O_EXCL never follows one).
int createNew(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0644);
}

}  // namespace

KeyRecorder& KeyRecorder::getInstance() {
  static KeyRecorder instance;
  return instance;
}

KeyRecorder::~KeyRecorder() { close(); }

bool KeyRecorder::isRecording(const std::string& path) {
  std::string reason;
  if (checkFile(path, MAX_SCRIPT_FILE_BYTES, reason) != FileStatus::READABLE) return false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  char head[64];  // the mark and its line end are all that is needed
  ssize_t got = 0;
  do {
    got = ::read(fd, head, sizeof head);
  } while (got < 0 && errno == EINTR);
  ::close(fd);
  if (got <= 0) return false;
  const std::string text(head, static_cast<size_t>(got));
  const size_t end = text.find('\n');
  if (end == std::string::npos) return false;
  std::string first = text.substr(0, end);
  if (!first.empty() && first.back() == '\r') first.pop_back();
  return first == RECORDING_MARK;
}

std::string KeyRecorder::numberedName(const std::string& path, int number) {
  const size_t slash = path.rfind('/');
  const size_t name_start = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = path.rfind('.');
  // No extension when the only dot starts the name (".keys") or sits in a folder name.
  if (dot == std::string::npos || dot <= name_start) dot = path.size();
  return path.substr(0, dot) + "-" + std::to_string(number) + path.substr(dot);
}

void KeyRecorder::setHeaderLines(const std::vector<std::string>& lines) { m_header = lines; }
const std::vector<std::string>& KeyRecorder::headerLines() const { return m_header; }

int KeyRecorder::open(const std::string& path, unsigned int seed, std::string& chosen, std::string& error) {
  close();
  chosen.clear();
  m_failure.clear();
  int fd = createNew(path);
  std::string name = path;
  if (fd < 0 && errno == EEXIST) {
    if (!isRecording(path)) {
      error = "'" + path + "' already exists and is not a key recording; it is left as it is";
      return -1;
    }
    int number = 2;
    for (; number <= MAX_NUMBERED_NAME; ++number) {
      name = numberedName(path, number);
      fd = createNew(name);
      if (fd >= 0 || errno != EEXIST) break;
    }
    if (number > MAX_NUMBERED_NAME) {
      error = "every name from '" + numberedName(path, 2) + "' to '" + numberedName(path, MAX_NUMBERED_NAME) +
              "' is taken";
      return -1;
    }
  }
  if (fd < 0) {
    error = "cannot create '" + name + "': " + std::strerror(errno);
    return -1;
  }
  m_p_file = ::fdopen(fd, "w");
  if (m_p_file == nullptr) {
    error = "cannot write '" + name + "': " + std::strerror(errno);
    ::close(fd);
    return -1;
  }
  m_name = name;
  errno = 0;
  bool written = std::fprintf(m_p_file, "%s\n# seed %u\n", RECORDING_MARK.c_str(), seed) > 0;
  for (const std::string& line : m_header) written = written && std::fprintf(m_p_file, "# %s\n", line.c_str()) > 0;
  if (!written || std::fflush(m_p_file) != 0) {
    const int why = errno != 0 ? errno : EIO;
    std::fclose(m_p_file);
    m_p_file = nullptr;
    // The file was created just now, by this open: a recording without its header is no use.
    ::unlink(name.c_str());
    error = "cannot write '" + name + "': " + std::strerror(why);
    m_failure = "'" + name + "': " + std::strerror(why);
    return -1;
  }
  chosen = name;
  return 0;
}

void KeyRecorder::fail(int error_number) {
  m_failure = "'" + m_name + "': " + std::strerror(error_number);
  LogManager::getInstance().writeLog("KeyRecorder::record(): Error! Writing the key recording %s; it ends here",
                                     m_failure.c_str());
  std::fclose(m_p_file);
  m_p_file = nullptr;
}

const std::string& KeyRecorder::failure() const { return m_failure; }

void KeyRecorder::record(long frame, Keyboard::Key key, EventKeyboardAction action) {
  if (m_p_file == nullptr) return;
  if (action != KEY_PRESSED && action != KEY_RELEASED) return;
  // A full disk shows at the flush of the line; errno then says why.
  errno = 0;
  if (std::fprintf(m_p_file, "%ld %s %s\n", frame, action == KEY_PRESSED ? "press" : "release",
                   Keyboard::keyName(key).c_str()) < 0 ||
      std::fflush(m_p_file) != 0) {
    fail(errno != 0 ? errno : EIO);
  }
}

void KeyRecorder::mark(long frame, const std::string& what) { line("# at " + std::to_string(frame) + " " + what); }

void KeyRecorder::end(long frame) { line("# end " + std::to_string(frame)); }

void KeyRecorder::line(const std::string& text) {
  if (m_p_file == nullptr) return;
  errno = 0;
  if (std::fprintf(m_p_file, "%s\n", text.c_str()) < 0 || std::fflush(m_p_file) != 0) fail(errno != 0 ? errno : EIO);
}

void KeyRecorder::close() {
  if (m_p_file == nullptr) return;
  errno = 0;
  if (std::fclose(m_p_file) != 0 && m_failure.empty()) {
    m_failure = "'" + m_name + "': " + std::strerror(errno != 0 ? errno : EIO);
  }
  m_p_file = nullptr;
}

bool KeyRecorder::isOpen() const { return m_p_file != nullptr; }

const std::string& KeyRecorder::name() const { return m_name; }

}  // namespace df
