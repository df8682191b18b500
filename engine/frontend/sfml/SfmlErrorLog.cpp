// Sends what SFML writes to sf::err() into the engine's log, one log line per line of text.
// The buffer lives for the whole process, since SFML may write while static objects go away.
#include "sfml/SfmlErrorLog.h"

#include <SFML/System/Err.hpp>

#include "df/LogManager.h"

namespace df {

void SfmlErrorLog::install() {
  static SfmlErrorLog* const buffer = new SfmlErrorLog();
  if (sf::err().rdbuf() != buffer) sf::err().rdbuf(buffer);
}

void SfmlErrorLog::put(char ch) {
  if (ch == '\n') {
    if (!m_line.empty()) LogManager::getInstance().writeLog("SFML: %s", m_line.c_str());
    m_line.clear();
  } else if (ch != '\r') {
    m_line += ch;
  }
}

SfmlErrorLog::int_type SfmlErrorLog::overflow(int_type ch) {
  if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
  std::lock_guard<std::mutex> lock(m_mutex);
  put(traits_type::to_char_type(ch));
  return ch;
}

std::streamsize SfmlErrorLog::xsputn(const char* text, std::streamsize count) {
  std::lock_guard<std::mutex> lock(m_mutex);
  for (std::streamsize i = 0; i < count; ++i) put(text[i]);
  return count;
}

}  // namespace df
