// A browser of the room protocol played by a test: a loopback TCP socket of its own address
// that upgrades to a WebSocket (over TLS when asked) and speaks room messages as masked binary
// frames; it can also send anything a hostile client would, byte by byte.
#ifndef POUNCE_TEST_WS_TEST_CLIENT_H
#define POUNCE_TEST_WS_TEST_CLIENT_H

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/RoomMessage.h"

struct ssl_st;
struct ssl_ctx_st;

namespace roomtest {

class WsTestClient {
 public:
  // Connects (without waiting) from `bind_ip`; `upgrade` false leaves the HTTP request unsent.
  WsTestClient(std::uint16_t port, const std::string& bind_ip = "127.0.0.1", bool tls = false, bool upgrade = true);
  ~WsTestClient();
  WsTestClient(const WsTestClient&) = delete;
  WsTestClient& operator=(const WsTestClient&) = delete;

  void send(const RoomMessage& m);
  void sendBinary(const std::vector<std::uint8_t>& payload);
  // One masked frame as a browser builds it: opcode and fin bit.
  void sendFrame(std::uint8_t opcode, const std::vector<std::uint8_t>& payload, bool fin = true);
  void sendRaw(const std::string& bytes);  // straight onto the connection
  void sendUpgrade();                      // the HTTP upgrade request
  // A close frame with this status.
  void sendClose(std::uint16_t status);
  void service();  // reads what has arrived, without waiting

  bool upgraded = false;
  bool closed = false;     // the server closed the connection (or refused the upgrade)
  int close_status = -1;   // of the server's close frame, if it sent one
  std::vector<RoomMessage> received;
  int undecodable = 0;

  const RoomMessage* last(RoomType type) const;
  int count(RoomType type) const;

 private:
  void flush();
  void parse();

  int m_fd = -1;
  bool m_tls = false;
  bool m_tls_done = false;
  ssl_ctx_st* m_p_ctx = nullptr;
  ssl_st* m_p_ssl = nullptr;
  std::string m_out;  // waiting to be written
  std::string m_in;   // read, not yet parsed
};

}  // namespace roomtest

#endif
