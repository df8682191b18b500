// The log file: one line per writeLog call, prefixed by the wall-clock time and the frame count.
// Messages of any length are formatted in two passes so nothing is cut or overflows.
#include "df/LogManager.h"

#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

#include "df/GameManager.h"

namespace df {

namespace {

// Opens `path` for writing, making its folder first; on failure `reason` says why.
FILE* openLog(const std::string& path, std::string& reason) {
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  std::error_code ec;
  if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
    std::filesystem::create_directories(folder, ec);
    if (ec) {
      reason = "cannot make the folder " + folder.string() + ": " + ec.message();
      return nullptr;
    }
  }
  FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) reason = std::strerror(errno);
  return file;
}

}  // namespace

LogManager::LogManager()
    : m_do_flush(false), m_p_f(nullptr), m_path(LOGFILE_NAME), m_fallback(), m_told_failure(false) {
  setType("LogManager");
}

LogManager::~LogManager() {
  if (m_p_f != nullptr) std::fclose(m_p_f);
  m_p_f = nullptr;
}

LogManager& LogManager::getInstance() {
  static LogManager instance;
  return instance;
}

int LogManager::startUp() {
  if (m_p_f != nullptr) std::fclose(m_p_f);
  std::string reason;
  m_p_f = openLog(m_path, reason);
  if (m_p_f == nullptr && !m_fallback.empty()) {
    std::string fallback_reason;
    m_p_f = openLog(m_fallback, fallback_reason);
    if (m_p_f != nullptr) {
      std::fprintf(stderr, "Cannot write the log %s (%s): it goes to %s\n", m_path.c_str(), reason.c_str(),
                   m_fallback.c_str());
      m_told_failure = true;
      m_path = m_fallback;  // later start-ups of this run go straight there
    } else {
      reason += "; nor " + m_fallback + ": " + fallback_reason;
    }
    m_fallback.clear();
  }
  if (m_p_f == nullptr) {
    if (!m_told_failure) std::fprintf(stderr, "Cannot write the log %s (%s): no log this run\n", m_path.c_str(), reason.c_str());
    m_told_failure = true;
    return -1;
  }
  return Manager::startUp();
}

void LogManager::setFile(const std::string& path, const std::string& fallback) {
  m_path = path;
  m_fallback = fallback;
  m_told_failure = false;
}

const std::string& LogManager::getFile() const { return m_path; }

void LogManager::shutDown() {
  if (m_p_f != nullptr) std::fclose(m_p_f);
  m_p_f = nullptr;
  Manager::shutDown();
}

void LogManager::setFlush(bool do_flush) { m_do_flush = do_flush; }

int LogManager::writeLog(const char* fmt, ...) const {
  if (m_p_f == nullptr || fmt == nullptr) return -1;

  // The message, measured first, then formatted into a buffer of the right size.
  va_list args;
  va_start(args, fmt);
  va_list copy;
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  if (length < 0) {
    va_end(args);
    return -1;
  }
  std::vector<char> message(static_cast<size_t>(length) + 1);
  std::vsnprintf(message.data(), message.size(), fmt, args);
  va_end(args);
  size_t message_length = static_cast<size_t>(length);
  if (message_length > 0 && message[message_length - 1] == '\n') --message_length;

  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const long millis = static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm local{};
  localtime_r(&seconds, &local);
  char prefix[64];
  const int prefix_length =
      std::snprintf(prefix, sizeof prefix, "%02d:%02d:%02d.%03ld frame %ld: ", local.tm_hour, local.tm_min,
                    local.tm_sec, millis, GameManager::getInstance().getStepCount());
  if (prefix_length < 0) return -1;

  size_t written = std::fwrite(prefix, 1, static_cast<size_t>(prefix_length), m_p_f);
  written += std::fwrite(message.data(), 1, message_length, m_p_f);
  written += std::fwrite("\n", 1, 1, m_p_f);
  if (m_do_flush) std::fflush(m_p_f);
  return static_cast<int>(written);
}

}  // namespace df
