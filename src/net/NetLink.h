// The connection between two online players over ENet: the host takes one guest, both sides
// check each other's hello (protocol, game version, data digest), the host hands out the seed;
// then inputs travel unreliably. Every received datagram is decoded as untrusted input.
#ifndef POUNCE_NET_LINK_H
#define POUNCE_NET_LINK_H

#include <cstdint>
#include <deque>
#include <string>

#include "net/NetMessage.h"
#include "net/PeerLink.h"

struct _ENetHost;
struct _ENetPeer;

class NetLink : public PeerLink {
 public:
  static const std::uint16_t DEFAULT_PORT = 7777;
  explicit NetLink(const NetHello& mine);
  ~NetLink() override;
  NetLink(const NetLink&) = delete;
  NetLink& operator=(const NetLink&) = delete;

  // Listens on `port` (0: any free port) of every address for one guest; it gets `seed`.
  int host(std::uint16_t port, std::uint32_t seed, std::string& error);
  // Connects to a host by name or address.
  int join(const std::string& address, std::uint16_t port, std::string& error);

  void service(int timeout_ms) override;
  void sendInputs(const NetInputs& inputs) override;
  bool takeInputs(NetInputs& out) override;
  void close(CloseCode code, int wait_ms) override;

  LinkState state() const override;
  bool isHost() const;
  std::uint32_t seed() const override;
  std::uint16_t port() const;                     // the port listened on or connected from
  std::uint32_t roundTripMs() const override;     // ENet's running estimate
  std::uint32_t closeCode() const override;
  const std::string& closeText() const override;
  long dropped() const override;                  // datagrams refused by the decoder or out of place
  long refusedGuests() const;          // connections turned away because one guest is in

 private:
  void onReceive(_ENetPeer* p_peer, const std::uint8_t* p_data, std::size_t size);
  void send(_ENetPeer* p_peer, const NetMessage& message, bool reliable);
  void finish(std::uint32_t code, const std::string& text);
  void refuse(_ENetPeer* p_peer, RefuseReason reason);

  NetHello m_mine;
  _ENetHost* m_p_host = nullptr;
  _ENetPeer* m_p_peer = nullptr;
  LinkState m_state = LinkState::IDLE;
  bool m_is_host = false;
  std::uint32_t m_seed = 0;
  std::uint32_t m_close_code = CLOSE_LOST;
  std::string m_close_text;
  long m_dropped = 0;
  long m_refused_guests = 0;
  std::deque<NetInputs> m_inputs;
};

#endif
