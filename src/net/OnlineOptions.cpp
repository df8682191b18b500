// The reader of the online options: plain decimal numbers in range, a host name before an
// optional port, and the one refusal for hosting and joining at once.
#include "net/OnlineOptions.h"

#include <cstdlib>

#include "net/RollbackSession.h"

namespace {

const int MAX_INPUT_DELAY = RollbackSession::MAX_INPUT_DELAY;

bool digitsIn(const std::string& text, unsigned long low, unsigned long high, unsigned long& out) {
  if (text.empty() || text.size() > 5) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  out = std::strtoul(text.c_str(), nullptr, 10);
  return out >= low && out <= high;
}

}  // namespace

bool OnlineOptions::isOption(const std::string& name) {
  return name == "--host" || name == "--join" || name == "--input-delay";
}

bool OnlineOptions::read(const std::string& name, const std::string& value, std::string& error) {
  unsigned long number = 0;
  if (name == "--host") {
    if (!value.empty()) {
      if (!digitsIn(value, 1, 65535, number)) {
        error = "--host takes a port from 1 to 65535, not '" + value + "'";
        return false;
      }
      port = static_cast<std::uint16_t>(number);
    }
    host = true;
    return true;
  }
  if (name == "--join") {
    std::string address = value;
    const std::string::size_type colon = address.rfind(':');
    if (colon != std::string::npos) {
      if (!digitsIn(address.substr(colon + 1), 1, 65535, number)) {
        error = "--join takes HOST[:PORT] with a port from 1 to 65535, not '" + value + "'";
        return false;
      }
      address = address.substr(0, colon);
    }
    if (address.empty()) {
      error = "--join needs the host: --join HOST[:PORT], not '" + value + "'";
      return false;
    }
    if (colon != std::string::npos) port = static_cast<std::uint16_t>(number);
    join_host = address;
    return true;
  }
  if (name == "--input-delay") {
    if (!digitsIn(value, 0, MAX_INPUT_DELAY, number)) {
      error = "--input-delay takes a number of frames from 0 to " + std::to_string(MAX_INPUT_DELAY) + ", not '" +
              value + "'";
      return false;
    }
    input_delay = static_cast<int>(number);
    return true;
  }
  error = "'" + name + "' is not an online option";
  return false;
}

bool OnlineOptions::check(std::string& error) const {
  if (host && !join_host.empty()) {
    error = "--host and --join cannot both be given";
    return false;
  }
  return true;
}
