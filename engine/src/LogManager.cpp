// The log file: one line per writeLog call, prefixed by the wall-clock time and the frame count,
// written whole under one lock; gathered in a block unless flushing, and moved aside at its cap.
#include "df/LogManager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

#if defined(__has_include)
#if __has_include(<sys/single_threaded.h>)
#include <sys/single_threaded.h>
#define POUNCE_HAVE_SINGLE_THREADED 1
#endif
#endif
#ifndef POUNCE_HAVE_SINGLE_THREADED
#define POUNCE_HAVE_SINGLE_THREADED 0
#endif

#include "LogLock.h"
#include "LogWriter.h"
#include "df/Config.h"
#include "df/GameManager.h"

namespace df {

namespace {

// Messages up to this size are formatted once, in place; longer ones a second time on the heap.
const size_t SHORT_MESSAGE = 1024;
// The time and frame prefix takes at most this much.
const size_t PREFIX_ROOM = 48;

void twoDigits(char* out, int value) {
  out[0] = static_cast<char>('0' + value / 10 % 10);
  out[1] = static_cast<char>('0' + value % 10);
}

// The common messages, plain text with %s and %d only, formatted directly; -1 for any other
// conversion (or a null string, or a message that does not fit): vsnprintf takes those.
// `ends_in_newline` says whether the text ends in '\n', taken from where it was copied from:
// reading back the bytes just copied would stall until the copy lands.
int formatPlain(char* out, size_t capacity, const char* fmt, va_list args, bool& ends_in_newline) {
  size_t used = 0;
  ends_in_newline = false;
  for (const char* p = fmt; *p != '\0'; ++p) {
    if (*p != '%') {
      // The text up to the next conversion or the end, found in one pass and copied in one.
      const char* end = strchrnul(p, '%');
      const size_t run = static_cast<size_t>(end - p);
      if (used + run >= capacity) return -1;
      std::memcpy(out + used, p, run);
      used += run;
      ends_in_newline = end[-1] == '\n';
      p += run - 1;
      continue;
    }
    ++p;
    if (*p == 's') {
      const char* text = va_arg(args, const char*);
      if (text == nullptr) return -1;
      const size_t length = std::strlen(text);
      if (used + length >= capacity) return -1;
      std::memcpy(out + used, text, length);
      used += length;
      if (length > 0) ends_in_newline = text[length - 1] == '\n';
    } else if (*p == 'd') {
      const int value = va_arg(args, int);
      if (used + 12 >= capacity) return -1;
      used = static_cast<size_t>(std::to_chars(out + used, out + capacity - 1, value).ptr - out);
      ends_in_newline = false;
    } else if (*p == '%') {
      if (used + 1 >= capacity) return -1;
      out[used++] = '%';
      ends_in_newline = false;
    } else {
      return -1;
    }
  }
  out[used] = '\0';
  return static_cast<int>(used);
}

// True while the process has never had a second thread (glibc keeps the flag); false where
// that is not known.
bool onlyThread() {
#if POUNCE_HAVE_SINGLE_THREADED
  return __libc_single_threaded != 0;
#else
  return false;
#endif
}

}  // namespace

LogManager::LogManager()
    : m_lock(new LogLock),
      m_path(LOGFILE_NAME),
      m_fd(-1),
      m_do_flush(false),
      m_max_bytes(DEFAULT_LOG_MAX_BYTES),
      m_file_bytes(0),
      m_lines_in_file(0),
      m_writer(new LogWriter),
      m_block(m_writer->block()),
      m_buffered(0),
      m_empty_first(false),
      m_stamp_millis(-1),
      m_stamp_seconds(-1),
      m_stamp_tv_sec(-1),
      m_stamp_nsec_from(0),
      m_stamp(),
      m_frame_of_text(0),
      m_frame_text(),
      m_frame_text_length(0),
      m_fallback(),
      m_told_failure(false),
      m_hold(false),
      m_held() {
  setType("LogManager");
}

LogManager::~LogManager() {
  std::lock_guard<LogLock> lock(*m_lock);
  closeFile();
  m_writer->stop();
}

LogManager& LogManager::getInstance() {
  static LogManager instance;
  return instance;
}

int LogManager::startUp() {
  {
    std::lock_guard<LogLock> lock(*m_lock);
    closeFile();
    std::string reason;
    bool opened = openFile(reason);
    if (!opened && !m_fallback.empty()) {
      const std::string wanted = m_path;
      m_path = m_fallback;
      m_fallback.clear();
      std::string fallback_reason;
      opened = openFile(fallback_reason);
      if (opened) {
        // Later start-ups of this run go straight to the fallback, so this is said once.
        std::fprintf(stderr, "Cannot write the log %s (%s): it goes to %s\n", wanted.c_str(), reason.c_str(),
                     m_path.c_str());
        m_told_failure = true;
      } else {
        reason += "; nor " + m_path + ": " + fallback_reason;
        m_path = wanted;
      }
    }
    if (!opened) {
      if (!m_told_failure) {
        std::fprintf(stderr, "Cannot write the log %s (%s): no log this run\n", m_path.c_str(), reason.c_str());
      }
      m_told_failure = true;
      return -1;
    }
  }
  return Manager::startUp();
}

void LogManager::setFile(const std::string& path, const std::string& fallback) {
  std::lock_guard<LogLock> lock(*m_lock);
  m_path = path;
  m_fallback = fallback;
  m_told_failure = false;
}

const std::string& LogManager::getFile() const { return m_path; }

void LogManager::shutDown() {
  {
    std::lock_guard<LogLock> lock(*m_lock);
    // Lines still waiting belong to frames that were never confirmed.
    m_held.clear();
    m_hold = false;
    closeFile();
  }
  Manager::shutDown();
}

// Opens m_path afresh, making its folder first; on failure `reason` says why.
bool LogManager::openFile(std::string& reason) {
  const std::filesystem::path folder = std::filesystem::path(m_path).parent_path();
  std::error_code ec;
  if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
    std::filesystem::create_directories(folder, ec);
    if (ec) {
      reason = "cannot make the folder " + folder.string() + ": " + ec.message();
      return false;
    }
  }
  // Not truncated here: an earlier log is emptied just before the first bytes are written.
  m_fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  m_file_bytes = 0;
  m_lines_in_file = 0;
  m_buffered = 0;
  m_empty_first = false;
  if (m_fd < 0) {
    reason = std::strerror(errno);
    return false;
  }
  struct stat st {};
  m_empty_first = ::fstat(m_fd, &st) != 0 || (S_ISREG(st.st_mode) && st.st_size > 0);
  return true;
}

void LogManager::closeFile() {
  if (m_fd < 0) return;
  writeAllOut();
  // A log with nothing written still starts empty.
  if (m_empty_first) m_writer->writeNow(m_fd, nullptr, 0, true);
  m_empty_first = false;
  m_writer->stop();
  reportFailure();
  ::close(m_fd);
  m_fd = -1;
}

void LogManager::reportFailure() {
  const int error = m_writer->takeFailure();
  if (error != 0) std::fprintf(stderr, "Cannot write the log %s (%s): lines are lost\n", m_path.c_str(), std::strerror(error));
}

void LogManager::setFlush(bool do_flush) {
  std::lock_guard<LogLock> lock(*m_lock);
  m_do_flush = do_flush;
  if (do_flush) writeAllOut();
}

bool LogManager::getFlush() const {
  std::lock_guard<LogLock> lock(*m_lock);
  return m_do_flush;
}

void LogManager::flush() {
  std::lock_guard<LogLock> lock(*m_lock);
  writeAllOut();
}

void LogManager::flushFromSignal() {
  const int fd = m_fd;
  const size_t buffered = m_buffered;
  m_writer->flushFromSignal(fd, buffered, m_empty_first && buffered > 0);
  if (buffered > 0) m_empty_first = false;
  m_buffered = 0;  // a second flush (the signal raised again) writes nothing twice
}

void LogManager::setMaxBytes(long long max_bytes) {
  if (max_bytes < 1) return;
  std::lock_guard<LogLock> lock(*m_lock);
  m_max_bytes = max_bytes;
}

long long LogManager::getMaxBytes() const {
  std::lock_guard<LogLock> lock(*m_lock);
  return m_max_bytes;
}

// Bytes that are not in the block, after everything before them; a failing file (a full disk)
// drops the bytes, said at closing.
void LogManager::writeOut(const char* data, size_t size) {
  m_writer->writeNow(m_fd, data, size, m_empty_first);
  m_empty_first = false;
}

// The block goes to the writer: written at once when flushing, by its thread otherwise.
void LogManager::writeBuffered() {
  if (m_fd >= 0 && m_buffered > 0) {
    m_block = m_writer->handOver(m_fd, m_buffered, m_empty_first, m_do_flush);
    m_empty_first = false;
  }
  m_buffered = 0;
}

void LogManager::writeAllOut() {
  writeBuffered();
  m_writer->drain();
}

void LogManager::append(const char* data, size_t size) {
  m_file_bytes += static_cast<long long>(size);
  if (m_buffered + size > LogWriter::BLOCK_SIZE) writeBuffered();
  if (size > LogWriter::BLOCK_SIZE) {
    writeOut(data, size);
    return;
  }
  std::memcpy(m_block + m_buffered, data, size);
  m_buffered += size;
}

// "HH:MM:SS.mmm frame N: " into out (at least PREFIX_ROOM bytes); returns its length.
size_t LogManager::formatPrefix(char* out) {
  // Gathered lines come from a run going as fast as it can (pounce-sim, frames of microseconds)
  // and are written out later anyway: the coarse clock, a few milliseconds fine and five times
  // cheaper, stamps them. Lines written as they come get the exact time.
  timespec now{};
  clock_gettime(m_do_flush ? CLOCK_REALTIME : CLOCK_REALTIME_COARSE, &now);
  // Within the millisecond of the last stamp, that stamp is this one: no division to find out.
  const bool same_milli = now.tv_sec == m_stamp_tv_sec && now.tv_nsec >= m_stamp_nsec_from &&
                          now.tv_nsec < m_stamp_nsec_from + 1000000;
  const long long millis = same_milli ? m_stamp_millis
                                      : static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
  if (millis != m_stamp_millis) {
    const long long seconds = millis / 1000;
    if (seconds != m_stamp_seconds) {
      const std::time_t t = static_cast<std::time_t>(seconds);
      std::tm local{};
      localtime_r(&t, &local);
      twoDigits(&m_stamp[0], local.tm_hour);
      m_stamp[2] = ':';
      twoDigits(&m_stamp[3], local.tm_min);
      m_stamp[5] = ':';
      twoDigits(&m_stamp[6], local.tm_sec);
      m_stamp[8] = '.';
      m_stamp_seconds = seconds;
    }
    const int ms = static_cast<int>(millis % 1000);
    m_stamp[9] = static_cast<char>('0' + ms / 100);
    twoDigits(&m_stamp[10], ms % 100);
    m_stamp_millis = millis;
  }
  if (!same_milli) {
    m_stamp_tv_sec = static_cast<long long>(now.tv_sec);
    m_stamp_nsec_from = now.tv_nsec / 1000000 * 1000000;
  }
  std::memcpy(out, m_stamp.data(), 12);
  // " frame N: ", rebuilt only when the frame has changed: a busy frame writes a dozen lines.
  static GameManager& game = GameManager::getInstance();
  const long frame = game.getStepCount();
  if (frame != m_frame_of_text || m_frame_text_length == 0) {
    std::memcpy(m_frame_text.data(), " frame ", 7);
    char* end = std::to_chars(m_frame_text.data() + 7, m_frame_text.data() + 28, frame).ptr;
    *end++ = ':';
    *end++ = ' ';
    m_frame_text_length = static_cast<size_t>(end - m_frame_text.data());
    m_frame_of_text = frame;
  }
  // The whole array, a fixed size copied with a few stores; only its text counts.
  static_assert(12 + sizeof m_frame_text <= PREFIX_ROOM, "the prefix fits the room callers give it");
  std::memcpy(out + 12, m_frame_text.data(), sizeof m_frame_text);
  return 12 + m_frame_text_length;
}

void LogManager::rotate() {
  writeAllOut();
  if (m_empty_first) m_writer->writeNow(m_fd, nullptr, 0, true);
  ::close(m_fd);
  m_fd = -1;
  const std::string older = m_path + ".1";
  std::string kept = "the earlier lines are in '" + older + "'";
  // The file this replaces is held open across the rename, so the thread's closing it gives
  // back its pages, not the rename.
  const int replaced = ::open(older.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (std::rename(m_path.c_str(), older.c_str()) != 0) {
    kept = "the earlier lines are lost: cannot rename it to '" + older + "': " + std::strerror(errno);
  }
  if (replaced >= 0) m_writer->closeLater(replaced);
  std::string reason;  // a log that cannot start again is closed; nowhere is left to say why
  if (!openFile(reason)) return;
  char prefix[PREFIX_ROOM];
  std::string note(prefix, formatPrefix(prefix));
  note += "LogManager::writeLog(): the log reached its limit of " + std::to_string(m_max_bytes) +
          " bytes (log_max_bytes) and starts again; " + kept + "\n";
  append(note.data(), note.size());
}

// The line in the block, as the file will hold it: a short message is formatted straight after
// its prefix at the end of the block; a long one, or one that needs a new file first, goes
// through a copy.
int LogManager::writeLog(const char* fmt, ...) {
  if (fmt == nullptr) return -1;
  va_list args;
  va_start(args, fmt);
  // A process with one thread has no one to wait for: no other thread can start while this one
  // is here. Once a second thread has existed, every line takes the lock, which is cheap for
  // the thread that made the log while no other has written.
  std::unique_lock<LogLock> lock(*m_lock, std::defer_lock);
  if (!onlyThread()) lock.lock();
  if (m_fd < 0) {
    va_end(args);
    return -1;
  }
  if (LogWriter::BLOCK_SIZE - m_buffered < PREFIX_ROOM + SHORT_MESSAGE) writeBuffered();
  char* line = m_block + m_buffered;
  const size_t prefix_length = formatPrefix(line);
  char* text = line + prefix_length;
  va_list copy;
  va_copy(copy, args);
  bool ends_in_newline = false;
  int length = formatPlain(text, SHORT_MESSAGE, fmt, copy, ends_in_newline);
  va_end(copy);
  std::vector<char> long_text;
  const char* message = text;
  if (length < 0) {
    va_copy(copy, args);
    length = std::vsnprintf(text, SHORT_MESSAGE, fmt, copy);
    va_end(copy);
    if (length >= 0 && static_cast<size_t>(length) >= SHORT_MESSAGE) {
      long_text.resize(static_cast<size_t>(length) + 1);
      std::vsnprintf(long_text.data(), long_text.size(), fmt, args);
      message = long_text.data();
    }
    ends_in_newline = length > 0 && message[length - 1] == '\n';
  }
  va_end(args);
  if (length < 0) return -1;
  size_t message_length = static_cast<size_t>(length);
  if (ends_in_newline) --message_length;
  const size_t line_length = prefix_length + message_length + 1;

  if (m_hold) {
    // Not committed to the block: the line waits for its frame's confirmation.
    std::string held(line, prefix_length);
    held.append(message, message_length);
    held += '\n';
    m_held.push_back(HeldLine{GameManager::getInstance().getStepCount(), std::move(held)});
    return static_cast<int>(line_length);
  }
  const bool full = m_lines_in_file > 0 && m_file_bytes + static_cast<long long>(line_length) > m_max_bytes;
  if (message == text && !full) {
    text[message_length] = '\n';
    m_buffered += line_length;
    m_file_bytes += static_cast<long long>(line_length);
  } else {
    // Kept aside: starting a new file writes out and reuses the block.
    std::string kept(message, message_length);
    if (full) {
      rotate();
      if (m_fd < 0) return -1;
    }
    // Stamped again, so the line is not older than a note that starts a new file.
    char prefix[PREFIX_ROOM];
    append(prefix, formatPrefix(prefix));
    append(kept.data(), kept.size());
    append("\n", 1);
  }
  ++m_lines_in_file;
  if (m_do_flush) writeBuffered();
  return static_cast<int>(line_length);
}

void LogManager::holdLines(bool hold) {
  std::lock_guard<LogLock> lock(*m_lock);
  m_hold = hold;
}

void LogManager::releaseLines(long frame) {
  std::lock_guard<LogLock> lock(*m_lock);
  auto written = std::stable_partition(m_held.begin(), m_held.end(),
                                       [frame](const HeldLine& line) { return line.frame <= frame; });
  for (auto it = m_held.begin(); it != written && m_fd >= 0; ++it) {
    const long long size = static_cast<long long>(it->text.size());
    if (m_lines_in_file > 0 && m_file_bytes + size > m_max_bytes) rotate();
    if (m_fd < 0) break;
    append(it->text.data(), it->text.size());
    ++m_lines_in_file;
  }
  m_held.erase(m_held.begin(), written);
  if (m_do_flush) writeBuffered();
}

void LogManager::discardLines(long frame) {
  std::lock_guard<LogLock> lock(*m_lock);
  m_held.erase(std::remove_if(m_held.begin(), m_held.end(),
                              [frame](const HeldLine& line) { return line.frame >= frame; }),
               m_held.end());
}

}  // namespace df
