// A link to the other player held in memory, for running the online runner in a test: the test
// plays the other player by putting its packets in the inbox and reading what was sent.
#ifndef POUNCE_TEST_MEMORY_LINK_H
#define POUNCE_TEST_MEMORY_LINK_H

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "net/PeerLink.h"

namespace nettest {

class MemoryLink : public PeerLink {
 public:
  void service(int timeout_ms) override;
  void sendInputs(const NetInputs& inputs) override;
  bool takeInputs(NetInputs& out) override;
  void close(CloseCode code, int wait_ms) override;
  LinkState state() const override;
  std::uint32_t seed() const override;
  std::uint32_t roundTripMs() const override;
  std::uint32_t closeCode() const override;
  const std::string& closeText() const override;
  long dropped() const override;
  std::string pathText() const override;
  void sessionStarted(const std::string& description) override;
  void confirmedFrame(long frame, const FramePair& keys) override;
  int watchers() const override;

  // The other player ends the link with `code` and the runner is told `text`.
  void closedByPeer(CloseCode code, const std::string& text);
  // The last frame up to which the runner has sent its keys (0: none yet).
  long lastFrameSent() const;

  LinkState link_state = LinkState::CONNECTED;
  std::uint32_t match_seed = 7;
  std::deque<NetInputs> inbox;
  std::vector<NetInputs> sent;
  std::vector<CloseCode> goodbyes;  // every close() the runner made, in order
  long services = 0;
  std::function<void()> on_service;  // what "arrives" while the runner services the link
  std::string path;                  // how the two are linked, as a room's link says it
  int watching = 0;                  // how many watch, as a room's link says it
  std::vector<std::string> sessions;  // every description the runner gave
  std::vector<std::pair<long, FramePair>> frames;  // every confirmed frame the runner passed on

 private:
  std::uint32_t m_close_code = CLOSE_LOST;
  std::string m_close_text;
};

}  // namespace nettest

#endif
