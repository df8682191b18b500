// The test's sources: raw sockets on loopback and an ENet client that knocks like NetLink.
#include "RawSource.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include "net/AddressCheck.h"

namespace nettest {

namespace {

// Port and address go in network byte order. Port 0, when bound, lets the system pick a free port.
sockaddr_in loopback(std::uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

// Sends bytes through the ENet host's own socket but outside its protocol, so the receiver sees
// the same address and port as for the ENet connection itself. The const_cast is there because
// ENetBuffer holds a non-const pointer; sending only reads the data.
void sendFrom(ENetHost* p_host, const ENetAddress& to, const std::vector<std::uint8_t>& bytes) {
  ENetBuffer buffer;
  buffer.data = const_cast<std::uint8_t*>(bytes.data());
  buffer.dataLength = bytes.size();
  enet_socket_send(p_host->socket, &to, &buffer, 1);
}

}  // namespace

UdpSource::UdpSource() {
  // Non-blocking, so that drain() can stop when nothing is left to read.
  m_socket = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
  sockaddr_in a = loopback(0);
  if (m_socket < 0 || bind(m_socket, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    throw std::runtime_error("no UDP socket");
  }
}

UdpSource::~UdpSource() { close(m_socket); }

void UdpSource::sendTo(std::uint16_t port, const std::vector<std::uint8_t>& bytes) {
  sockaddr_in a = loopback(port);
  // Only bytes the socket accepted are counted; a failed send leaves the total as it was.
  if (sendto(m_socket, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a) > 0) {
    m_sent += static_cast<long>(bytes.size());
  }
}

std::vector<std::vector<std::uint8_t>> UdpSource::drain() {
  std::vector<std::vector<std::uint8_t>> got;
  std::vector<std::uint8_t> buffer(2048);
  for (;;) {
    ssize_t n = recv(m_socket, buffer.data(), buffer.size(), 0);
    // An empty socket gives -1, which ends the loop, as does any other error. A result of 0 is an
    // empty datagram and is kept as an empty entry.
    if (n < 0) break;
    m_received += n;
    got.emplace_back(buffer.begin(), buffer.begin() + n);
  }
  return got;
}

std::vector<std::uint8_t> enetConnectDatagram() {
  // A client connects to a socket of ours, which catches its first datagram.
  int s = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a = loopback(0);
  socklen_t size = sizeof a;
  if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      getsockname(s, reinterpret_cast<sockaddr*>(&a), &size) != 0) {
    throw std::runtime_error("no UDP socket to catch a connection request");
  }
  ENetHost* p_client = enet_host_create(nullptr, 1, 2, 0, 0);
  // Set before anything is sent, so that the captured datagram carries the checksum.
  p_client->checksum = enet_crc32;
  ENetAddress to;
  enet_address_set_host(&to, "127.0.0.1");
  to.port = ntohs(a.sin_port);
  enet_host_connect(p_client, &to, 2, 0);
  // enet_host_connect only queues the request; the flush puts it on the wire.
  enet_host_flush(p_client);
  std::vector<std::uint8_t> bytes(2048);
  // This socket blocks, so a two-second limit keeps a lost datagram from hanging the test; the
  // result is then empty.
  timeval wait{2, 0};
  setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  const ssize_t n = recv(s, bytes.data(), bytes.size(), 0);
  bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  close(s);
  enet_host_destroy(p_client);
  return bytes;
}

EnetClient::EnetClient() {
  m_p_host = enet_host_create(nullptr, 1, 2, 0, 0);
  if (m_p_host == nullptr) throw std::runtime_error("no ENet client");
  m_p_host->checksum = enet_crc32;
  // ENet calls this for each datagram it receives, before parsing it as its own protocol.
  m_p_host->intercept = &EnetClient::answer;
}

EnetClient::~EnetClient() {
  if (m_p_host != nullptr) enet_host_destroy(m_p_host);
}

// Returning 1 tells ENet the datagram is dealt with; 0 leaves it to ENet. echoOf is given no
// length, so the kindOf check, which is, has to come first.
int EnetClient::answer(ENetHost* p_host, ENetEvent* /*p_event*/) {
  if (AddressCheck::kindOf(p_host->receivedData, p_host->receivedDataLength) != AddressCheck::Kind::CHALLENGE) {
    return 0;
  }
  sendFrom(p_host, p_host->receivedAddress, AddressCheck::echoOf(p_host->receivedData));
  return 1;
}

void EnetClient::start(std::uint16_t port) {
  enet_address_set_host(&m_to, "127.0.0.1");
  m_to.port = port;
  sendFrom(m_p_host, m_to, AddressCheck::knock());
  // Asked at once too: a host that checks addresses drops this first try, and ENet's own resend
  // comes after the echo; a host that does not lets it in straight away.
  enet_host_connect(m_p_host, &m_to, 2, 0);
  enet_host_flush(m_p_host);
}

// Never waits, so callers repeat it until it returns true. The challenge is also answered in here,
// since ENet runs the intercept while servicing.
bool EnetClient::service() {
  if (m_p_host == nullptr) return false;
  ENetEvent event;
  while (enet_host_service(m_p_host, &event, 0) > 0) {
    // A received packet belongs to the receiver, who must destroy it.
    if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    if (event.type == ENET_EVENT_TYPE_CONNECT) m_p_peer = event.peer;
    if (event.type == ENET_EVENT_TYPE_DISCONNECT) m_disconnected = true;
  }
  return connected();
}

// The peer's state is checked too, because after leave() it changes before any disconnect event
// arrives. m_disconnected is never cleared, so a client that lost its connection stays
// unconnected.
bool EnetClient::connected() const {
  return m_p_peer != nullptr && !m_disconnected && m_p_peer->state == ENET_PEER_STATE_CONNECTED;
}

// Does nothing until service() has seen the connect event, which is what sets the peer.
void EnetClient::sendReliable(const std::vector<std::uint8_t>& bytes) {
  if (m_p_peer == nullptr) return;
  enet_peer_send(m_p_peer, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
  enet_host_flush(m_p_host);
}

void EnetClient::leave() {
  if (m_p_peer != nullptr) enet_peer_disconnect(m_p_peer, 0);
  enet_host_flush(m_p_host);
}

void EnetClient::vanish() {
  // Closes the socket without notifying the other side. The peer lives in the host's memory, so
  // both pointers are cleared; the null host also makes service() return false and the destructor
  // skip a second destroy.
  enet_host_destroy(m_p_host);
  m_p_host = nullptr;
  m_p_peer = nullptr;
}

}  // namespace nettest
