// A game message over an ENet peer, as both ENet links (direct and through a room) send it:
// ENet started once per program, messages encoded and flushed at once, a goodbye waited for.
#ifndef POUNCE_NET_ENET_MESSAGES_H
#define POUNCE_NET_ENET_MESSAGES_H

#include <enet/enet.h>

#include <cstdint>
#include <vector>

#include "net/NetMessage.h"

// Starts ENet the first time any link needs it; it is shut down when the program ends.
void startENet();

// Sends `bytes` to `p_peer`: reliable on channel 0, unsequenced on channel 1; flushed at once.
void sendPacket(ENetHost* p_host, ENetPeer* p_peer, const std::vector<std::uint8_t>& bytes, bool reliable);
// Encodes `message` and sends it as sendPacket does; nothing for a null peer.
void sendMessage(ENetHost* p_host, ENetPeer* p_peer, const NetMessage& message, bool reliable);

// Says goodbye with `code` and serves the host up to `wait_ms` for the peer to hear it; a peer
// that has not gone by then is reset. `p_peer` is null afterwards. Packets meanwhile are dropped.
void disconnectWithin(ENetHost* p_host, ENetPeer*& p_peer, std::uint32_t code, int wait_ms);

#endif
