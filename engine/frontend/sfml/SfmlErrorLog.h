// Sends what SFML writes to sf::err() into the engine's log, one log line per line of text,
// so that audio and window messages never reach the terminal.
#ifndef DF_SFML_ERROR_LOG_H
#define DF_SFML_ERROR_LOG_H

#include <mutex>
#include <streambuf>
#include <string>

namespace df {

class SfmlErrorLog : public std::streambuf {
 public:
  // Points sf::err() at the one log stream buffer; harmless to call again.
  static void install();

 protected:
  int_type overflow(int_type ch) override;
  std::streamsize xsputn(const char* text, std::streamsize count) override;

 private:
  void put(char ch);
  std::mutex m_mutex;  // music streams on its own thread and may write too
  std::string m_line;
};

}  // namespace df

#endif
