// The connection between two online players over ENet: the host takes one guest, both sides
// check each other's hello (protocol, game version, data digest), the host hands out the seed;
// then inputs travel unreliably. Every received datagram is decoded as untrusted input, and a
// waiting host lets only sources that passed its address check reach ENet.
#ifndef POUNCE_NET_LINK_H
#define POUNCE_NET_LINK_H

#include <enet/enet.h>

#include <cstdint>
#include <string>
#include <vector>

#include "net/AddressCheck.h"
#include "net/InputQueue.h"
#include "net/NetMessage.h"
#include "net/PeerLink.h"


class NetLink : public PeerLink {
 public:
  static const std::uint16_t DEFAULT_PORT = 7777;
  static const int HELLO_WAIT_MS = 5000;  // a connection that says no hello this long is dropped
  static const int KNOCK_EVERY_MS = 250;  // a joining guest knocks again until it is let in
  // Connections a host keeps at once: the guest, and room for strangers that have not said hello
  // (the oldest of them gives way when a new one comes and every slot is taken).
  static const int MAX_CONNECTIONS = 8;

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
  long refusedGuests() const;          // connections turned away: a second guest, a wrong hello
  long droppedConnections() const;     // connections that left, went silent or were pushed out before a hello
  const std::string& lastRefusal() const;  // why the last connection was turned away or dropped

 private:
  struct Slot {
    bool pending = false;   // a connection that has not said a good hello
    bool refused = false;   // told no; it is only waited for to go
    std::uint32_t since = 0;
  };

  friend struct NetLinkIntercept;  // ENet's callback for every raw datagram, in NetLink.cpp
  int onDatagram();
  void onConnect(ENetPeer* p_peer);
  void onDisconnect(ENetPeer* p_peer, std::uint32_t data);
  void onReceive(ENetPeer* p_peer, const std::uint8_t* p_data, std::size_t size);
  void onHostHello(ENetPeer* p_peer, const NetHello& theirs);
  void checkTimes();
  void dropPending(ENetPeer* p_peer, const std::string& why, bool tell);
  bool makeRoom();
  Slot& slotOf(const ENetPeer* p_peer);
  void knock();
  std::uint32_t now() const;
  void send(ENetPeer* p_peer, const NetMessage& message, bool reliable);
  void finish(std::uint32_t code, const std::string& text);
  void refuse(ENetPeer* p_peer, RefuseReason reason);

  NetHello m_mine;
  ENetHost* m_p_host = nullptr;
  ENetPeer* m_p_peer = nullptr;
  LinkState m_state = LinkState::IDLE;
  bool m_is_host = false;
  std::uint32_t m_seed = 0;
  std::uint32_t m_close_code = CLOSE_LOST;
  std::string m_close_text;
  long m_dropped = 0;
  long m_refused_guests = 0;
  long m_dropped_connections = 0;
  std::string m_last_refusal;
  InputQueue m_inputs;
  AddressCheck m_check;
  std::vector<Slot> m_slots;                   // by ENet peer slot
  std::uint32_t m_last_heard = 0;              // when the other player last sent anything
  std::uint32_t m_join_started = 0;
  std::uint32_t m_last_knock = 0;
  SourceAddress m_target;                      // the guest's host
};

#endif
