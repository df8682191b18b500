// The test's WebSocket client: a non-blocking socket (and OpenSSL for wss://) driven by the
// test's own pumping loop, so the server in the same thread is serviced while it waits.
#include "WsTestClient.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace roomtest {

// Plays a browser over one non-blocking socket, plain or TLS. What is sent is queued in m_out and
// written as far as the socket takes it. Each service() call retries that queue, reads what has
// arrived into m_in and parses it into upgraded, received and close_status. Nothing moves in
// between, so the caller must keep calling service() while it waits, and once closed is set both
// directions stop.
WsTestClient::WsTestClient(std::uint16_t port, const std::string& bind_ip, bool tls, bool upgrade) : m_tls(tls) {
  m_fd = socket(AF_INET, SOCK_STREAM, 0);
  if (m_fd < 0) return;
  sockaddr_in from{};
  from.sin_family = AF_INET;
  inet_pton(AF_INET, bind_ip.c_str(), &from.sin_addr);
  if (bind(m_fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) {
    closed = true;
    return;
  }
  const int one = 1;
  setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  // Set before connect(), which then returns at once with EINPROGRESS; flush() keeps the bytes
  // until the connection is up.
  fcntl(m_fd, F_SETFL, fcntl(m_fd, F_GETFL) | O_NONBLOCK);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  to.sin_port = htons(port);
  if (connect(m_fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 && errno != EINPROGRESS) {
    closed = true;
    return;
  }
  if (m_tls) {
    m_p_ctx = SSL_CTX_new(TLS_client_method());
    SSL_CTX_set_verify(m_p_ctx, SSL_VERIFY_NONE, nullptr);  // the test's own certificate
    m_p_ssl = SSL_new(m_p_ctx);
    SSL_set_fd(m_p_ssl, m_fd);
    SSL_set_tlsext_host_name(m_p_ssl, "localhost");
  }
  // Without the upgrade the caller writes its own opening bytes through sendRaw(), or stays
  // silent.
  if (upgrade) sendUpgrade();
}

// SSL_set_fd leaves the descriptor with the caller, so SSL_free does not close it and it is closed
// here, last.
WsTestClient::~WsTestClient() {
  if (m_p_ssl != nullptr) SSL_free(m_p_ssl);
  if (m_p_ctx != nullptr) SSL_CTX_free(m_p_ctx);
  if (m_fd >= 0) ::close(m_fd);
}

void WsTestClient::sendUpgrade() {
  sendRaw(
      "GET / HTTP/1.1\r\nHost: localhost\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
      "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
}

void WsTestClient::send(const RoomMessage& m) { sendBinary(encodeRoomMessage(m)); }

void WsTestClient::sendBinary(const std::vector<std::uint8_t>& payload) { sendFrame(2, payload); }

// The status goes high byte first: 1000 is sent as 0x03 0xE8.
void WsTestClient::sendClose(std::uint16_t status) {
  sendFrame(8, {static_cast<std::uint8_t>(status >> 8), static_cast<std::uint8_t>(status)});
}

// Builds one masked frame, as a client must. A payload of 20 bytes has the second byte 0x94 (0x80
// | 20); one of 1000 has 0xFE, then 0x03 0xE8. With fin false the top bit stays clear, which
// leaves the message open for continuation frames (opcode 0).
void WsTestClient::sendFrame(std::uint8_t opcode, const std::vector<std::uint8_t>& payload, bool fin) {
  std::string f;
  f += static_cast<char>((fin ? 0x80 : 0) | opcode);
  const std::uint8_t mask_bit = 0x80;
  const std::size_t n = payload.size();
  if (n < 126) {
    f += static_cast<char>(mask_bit | n);
  } else if (n < 65536) {
    f += static_cast<char>(mask_bit | 126);
    f += static_cast<char>(n >> 8);
    f += static_cast<char>(n & 0xFF);
  } else {
    f += static_cast<char>(mask_bit | 127);
    for (int shift = 56; shift >= 0; shift -= 8) f += static_cast<char>((n >> shift) & 0xFF);
  }
  const std::uint8_t key[4] = {0x12, 0x34, 0x56, 0x78};
  f.append(reinterpret_cast<const char*>(key), 4);
  for (std::size_t i = 0; i < n; ++i) f += static_cast<char>(payload[i] ^ key[i % 4]);
  sendRaw(f);
}

void WsTestClient::sendRaw(const std::string& bytes) {
  m_out += bytes;
  flush();
}

void WsTestClient::flush() {
  if (m_fd < 0 || closed) return;
  if (m_tls && !m_tls_done) {
    // The handshake takes several round trips on a non-blocking socket, so a result other than 1
    // returns here and the next flush() goes on with it.
    const int r = SSL_connect(m_p_ssl);
    if (r != 1) return;
    m_tls_done = true;
  }
  while (!m_out.empty()) {
    const ssize_t n = m_tls ? SSL_write(m_p_ssl, m_out.data(), static_cast<int>(m_out.size()))
                            : ::send(m_fd, m_out.data(), m_out.size(), MSG_NOSIGNAL);
    if (n <= 0) return;  // not connected yet, or the socket is full: later
    m_out.erase(0, static_cast<std::size_t>(n));
  }
}

void WsTestClient::service() {
  if (m_fd < 0 || closed) return;
  flush();
  if (m_tls && !m_tls_done) return;
  char buffer[16384];
  for (;;) {
    ssize_t n = 0;
    if (m_tls) {
      n = SSL_read(m_p_ssl, buffer, sizeof buffer);
      if (n <= 0) {
        const int e = SSL_get_error(m_p_ssl, static_cast<int>(n));
        if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) break;
        closed = true;
        break;
      }
    } else {
      n = recv(m_fd, buffer, sizeof buffer, 0);
      // ENOTCONN means connect() is still under way, not that the server hung up.
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOTCONN)) break;
      if (n <= 0) {
        closed = true;
        break;
      }
    }
    m_in.append(buffer, static_cast<std::size_t>(n));
  }
  // Reached after a hang-up too, so frames that came just before it are still decoded.
  parse();
}

void WsTestClient::parse() {
  if (!upgraded) {
    const std::size_t end = m_in.find("\r\n\r\n");
    if (end == std::string::npos) return;
    if (m_in.compare(0, 12, "HTTP/1.1 101") != 0) {
      closed = true;
      return;
    }
    upgraded = true;
    // Only the header goes: frames that arrived in the same read stay for the loop below.
    m_in.erase(0, end + 4);
  }
  for (;;) {
    if (m_in.size() < 2) return;
    const auto byte = [this](std::size_t i) { return static_cast<std::uint8_t>(m_in[i]); };
    const std::uint8_t opcode = byte(0) & 0x0F;
    // A server's frames carry no mask, so the payload follows the length directly.
    std::size_t n = byte(1) & 0x7F;
    std::size_t at = 2;
    if (n == 126) {
      if (m_in.size() < 4) return;
      n = static_cast<std::size_t>(byte(2)) << 8 | byte(3);
      at = 4;
    } else if (n == 127) {
      if (m_in.size() < 10) return;
      n = 0;
      for (std::size_t i = 2; i < 10; ++i) n = n << 8 | byte(i);
      at = 10;
    }
    // An incomplete frame stays whole in m_in and is parsed again from its first byte after the
    // next read.
    if (m_in.size() < at + n) return;
    const std::string body = m_in.substr(at, n);
    m_in.erase(0, at + n);
    if (opcode == 8) {
      if (body.size() >= 2) close_status = static_cast<std::uint8_t>(body[0]) << 8 | static_cast<std::uint8_t>(body[1]);
      closed = true;
      return;
    }
    if (opcode != 2) continue;  // pings (answered by nobody: the server hangs up only after 30 s)
    RoomMessage m;
    std::string reason;
    if (decodeRoomMessage(reinterpret_cast<const std::uint8_t*>(body.data()), body.size(), m, reason)) {
      received.push_back(m);
    } else {
      ++undecodable;
    }
  }
}

// Searches from the newest message back and returns a pointer into received, or nullptr when none
// of that type has come.
const RoomMessage* WsTestClient::last(RoomType type) const {
  for (auto it = received.rbegin(); it != received.rend(); ++it) {
    if (it->type == type) return &*it;
  }
  return nullptr;
}

int WsTestClient::count(RoomType type) const {
  int n = 0;
  for (const RoomMessage& m : received) n += m.type == type ? 1 : 0;
  return n;
}

}  // namespace roomtest
