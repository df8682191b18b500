// The reader of the online options: plain decimal numbers in range, a host name before an
// optional port, and the one refusal for hosting and joining at once.
#include "net/OnlineOptions.h"

#include <cstdlib>

#include "net/RollbackSession.h"
#include "protocol/RoomCode.h"
#include "protocol/RoomMessage.h"

namespace {

const int MAX_INPUT_DELAY = RollbackSession::MAX_INPUT_DELAY;

// Accepts digits only, so signs and spaces are refused. The limit of five characters keeps strtoul
// from overflowing and also refuses "000080", while "00080" reads as 80. A number out of range is
// still written to out, so callers use it only after true.
bool digitsIn(const std::string& text, unsigned long low, unsigned long high, unsigned long& out) {
  if (text.empty() || text.size() > 5) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  out = std::strtoul(text.c_str(), nullptr, 10);
  return out >= low && out <= high;
}

}  // namespace

// Each name here has its own branch in read(); a new option has to be added to both.
bool OnlineOptions::isOption(const std::string& name) {
  return name == "--host" || name == "--join" || name == "--input-delay" || name == "--room" || name == "--no-direct" ||
         name == "--server" || name == "--watch";
}

bool OnlineOptions::read(const std::string& name, const std::string& value, std::string& error) {
  unsigned long number = 0;
  if (name == "--host") {
    // Without a value the port keeps what it had, the default or one set by an earlier option.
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
    // Splits at the last colon: "example:8000" gives the host "example" and port 8000. A colon
    // with nothing after it is refused, as digitsIn() takes no empty text.
    const std::string::size_type colon = address.rfind(':');
    if (colon != std::string::npos) {
      if (!digitsIn(address.substr(colon + 1), 1, 65535, number)) {
        error = "--join takes HOST[:PORT] with a port from 1 to 65535, not '" + value + "'";
        return false;
      }
      address = address.substr(0, colon);
    }
    // Catches both an empty value and one such as ":7777", whose port alone is valid.
    if (address.empty()) {
      error = "--join needs the host: --join HOST[:PORT], not '" + value + "'";
      return false;
    }
    // Stored only after the host has passed too, so a refused --join changes neither field. The
    // port is the same field that --host sets.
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
  if (name == "--room") {
    // An empty value skips the code check and leaves room_code as it is, which when empty makes
    // this player the room's creator.
    if (!value.empty() && !normalRoomCode(value, room_code)) {
      error = "--room takes a code of 5 letters and digits (as the server gave it), not '" + value + "'";
      return false;
    }
    room = true;
    return true;
  }
  if (name == "--watch") {
    // Unlike --room, an empty value is not let through unchecked, since watching needs an existing
    // room's code.
    if (!normalRoomCode(value, watch_code)) {
      error = "--watch takes a room's code of 5 letters and digits, not '" + value + "'";
      return false;
    }
    return true;
  }
  if (name == "--no-direct") {
    no_direct = true;
    return true;
  }
  if (name == "--server") {
    // Stored before it is checked, because roomServer() parses the member. The parts it returns
    // are dropped here; only the verdict and the message are used.
    server = value;
    std::string name_part;
    std::uint16_t port_part = 0;
    return roomServer(name_part, port_part, error);
  }
  error = "'" + name + "' is not an online option";
  return false;
}

// Kept apart from read() because options may come in any order. A missing server is not looked for
// here; roomServer() reports that.
bool OnlineOptions::check(std::string& error) const {
  if (host && !join_host.empty()) {
    error = "--host and --join cannot both be given";
    return false;
  }
  if (room && (host || !join_host.empty())) {
    error = "--room meets the other player through a server; it goes without --host and --join";
    return false;
  }
  if (watching() && (room || host || !join_host.empty() || no_direct)) {
    error = "--watch only watches; it goes without --host, --join, --room and --no-direct";
    return false;
  }
  // --watch with --no-direct was already refused above with its own message.
  if (no_direct && !room) {
    error = "--no-direct is for --room";
    return false;
  }
  return true;
}

bool OnlineOptions::roomServer(std::string& name, std::uint16_t& port_out, std::string& error) const {
  if (server.empty()) {
    error = std::string(watching() ? "--watch" : "--room") + " needs a server: put 'server = HOST[:PORT]' in df-config.txt or give --server HOST[:PORT]";
    return false;
  }
  unsigned long number = DEFAULT_SERVER_PORT;
  const std::string::size_type colon = server.rfind(':');
  // Without a colon, substr() takes the whole text and number keeps the default port. With
  // "example:7000" the name is "example" and the port 7000.
  name = server.substr(0, colon);
  if (name.empty() || (colon != std::string::npos && !digitsIn(server.substr(colon + 1), 1, 65535, number))) {
    error = "--server takes HOST[:PORT] with a port from 1 to 65535, not '" + server + "'";
    return false;
  }
  // Written only on success, whereas name may already have changed when false is returned.
  port_out = static_cast<std::uint16_t>(number);
  return true;
}
