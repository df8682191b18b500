// The handshake's decisions, one message at a time: nothing here sends or closes, so the
// ENet and the WebSocket links act on the same decisions each in its own way.
#include "net/LinkHandshake.h"

LinkHandshake::LinkHandshake(const NetHello& mine, bool host, std::uint32_t seed)
    : m_mine(mine), m_host(host), m_seed(host ? seed : 0) {}

NetMessage LinkHandshake::hello() const { return helloMessage(m_mine); }

LinkHandshake::Outcome LinkHandshake::receive(const std::uint8_t* p_data, std::size_t size, LinkState state,
                                              std::string& reason) {
  m_replies.clear();
  NetMessage m;
  if (!decodeMessage(p_data, size, m, reason)) return Outcome::DROPPED;
  reason.clear();
  RefuseReason why;
  switch (m.type) {
    case NetType::HELLO:
      if (state != LinkState::HANDSHAKE) return Outcome::DROPPED;
      if (helloMismatch(m_mine, m.hello, why)) {
        reason = "refused: " + refuseText(why);
        m_replies.push_back(refuseMessage(why));
        return Outcome::REFUSING;
      }
      if (!m_host) return Outcome::NONE;  // the host's own hello, before its welcome
      m_replies.push_back(helloMessage(m_mine));
      m_replies.push_back(welcomeMessage(m_seed));
      return Outcome::WELCOMED;
    case NetType::WELCOME:
      if (m_host || state != LinkState::HANDSHAKE) return Outcome::DROPPED;
      m_seed = m.seed;
      return Outcome::CONNECTED;
    case NetType::REFUSE:
      reason = "refused: " + refuseText(m.refuse);
      return Outcome::REFUSED;
    case NetType::INPUTS:
      if (state != LinkState::CONNECTED || !m_inputs.push(m.inputs)) return Outcome::DROPPED;
      return Outcome::NONE;
  }
  return Outcome::DROPPED;
}

const std::vector<NetMessage>& LinkHandshake::replies() const { return m_replies; }
bool LinkHandshake::takeInputs(NetInputs& out) { return m_inputs.take(out); }
bool LinkHandshake::isHost() const { return m_host; }
std::uint32_t LinkHandshake::seed() const { return m_seed; }
