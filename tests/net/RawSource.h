// Sources of the test's own for a NetLink host: a plain UDP socket that sends what it is told
// and counts what comes back, and an ENet client that passes the host's address check as a
// joining guest does and then says only what the test makes it say.
#ifndef POUNCE_TEST_RAW_SOURCE_H
#define POUNCE_TEST_RAW_SOURCE_H

#include <enet/enet.h>

#include <cstdint>
#include <vector>

namespace nettest {

class UdpSource {
 public:
  UdpSource();  // bound to a free loopback port
  ~UdpSource();
  UdpSource(const UdpSource&) = delete;
  UdpSource& operator=(const UdpSource&) = delete;
  void sendTo(std::uint16_t port, const std::vector<std::uint8_t>& bytes);
  // Reads what has arrived; returns the datagrams, and counts their bytes.
  std::vector<std::vector<std::uint8_t>> drain();
  long sentBytes() const { return m_sent; }
  long receivedBytes() const { return m_received; }

 private:
  int m_socket = -1;
  long m_sent = 0;
  long m_received = 0;
};

// The datagram an ENet client sends first to connect (checksummed as NetLink's are).
std::vector<std::uint8_t> enetConnectDatagram();

class EnetClient {
 public:
  EnetClient();
  ~EnetClient();
  EnetClient(const EnetClient&) = delete;
  EnetClient& operator=(const EnetClient&) = delete;
  // Knocks at 127.0.0.1:port and, once the challenge is answered, connects.
  void start(std::uint16_t port);
  // Handles what arrived (packets are thrown away); true once connected.
  bool service();
  bool connected() const;
  bool disconnected() const { return m_disconnected; }
  void sendReliable(const std::vector<std::uint8_t>& bytes);
  void leave();   // a goodbye
  void vanish();  // gone without a word
  ENetPeer* peer() const { return m_p_peer; }

 private:
  static int answer(ENetHost* p_host, ENetEvent* p_event);
  ENetHost* m_p_host = nullptr;
  ENetPeer* m_p_peer = nullptr;
  ENetAddress m_to{};
  bool m_disconnected = false;
};

}  // namespace nettest

#endif
