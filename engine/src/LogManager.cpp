// The log file: one line per writeLog call, prefixed by the wall-clock time and the frame count.
// Messages of any length are formatted in two passes so nothing is cut or overflows.
#include "df/LogManager.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <ctime>
#include <vector>

#include "df/GameManager.h"

namespace df {

LogManager::LogManager() : m_do_flush(false), m_p_f(nullptr), m_hold(false), m_held() { setType("LogManager"); }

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
  m_p_f = std::fopen(LOGFILE_NAME.c_str(), "w");
  if (m_p_f == nullptr) return -1;
  return Manager::startUp();
}

void LogManager::shutDown() {
  // Lines still waiting belong to frames that were never confirmed.
  m_held.clear();
  m_hold = false;
  if (m_p_f != nullptr) std::fclose(m_p_f);
  m_p_f = nullptr;
  Manager::shutDown();
}

void LogManager::setFlush(bool do_flush) { m_do_flush = do_flush; }

void LogManager::holdLines(bool hold) { m_hold = hold; }

void LogManager::releaseLines(long frame) {
  auto written = std::stable_partition(m_held.begin(), m_held.end(),
                                       [frame](const HeldLine& line) { return line.frame <= frame; });
  if (m_p_f != nullptr) {
    for (auto it = m_held.begin(); it != written; ++it) std::fwrite(it->text.data(), 1, it->text.size(), m_p_f);
  }
  m_held.erase(m_held.begin(), written);
  if (m_do_flush && m_p_f != nullptr) std::fflush(m_p_f);
}

void LogManager::discardLines(long frame) {
  m_held.erase(std::remove_if(m_held.begin(), m_held.end(),
                              [frame](const HeldLine& line) { return line.frame >= frame; }),
               m_held.end());
}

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

  if (m_hold) {
    std::string text(prefix, static_cast<size_t>(prefix_length));
    text.append(message.data(), message_length);
    text += '\n';
    m_held.push_back(HeldLine{GameManager::getInstance().getStepCount(), text});
    return static_cast<int>(text.size());
  }

  size_t written = std::fwrite(prefix, 1, static_cast<size_t>(prefix_length), m_p_f);
  written += std::fwrite(message.data(), 1, message_length, m_p_f);
  written += std::fwrite("\n", 1, 1, m_p_f);
  if (m_do_flush) std::fflush(m_p_f);
  return static_cast<int>(written);
}

}  // namespace df
