// Figures of pounce-server's WebSocket door and watching: the round trip of a member to the
// server (PING) and through the relay (a DATA echoed by the other member) for a UDP member and
// for a WebSocket member on loopback, and, for N watchers of one relayed match whose host sends
// a confirmed frame 30 times a second, the server's CPU and each frame's lateness from the
// host's send to a watcher's receipt (p50, p99, max; it includes this program's own polling).
// Usage: watch_load POUNCE_SERVER [--watchers N[,N...]] [--seconds S]
#include <enet/enet.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "WsTestClient.h"
#include "protocol/RoomMessage.h"

namespace {

using Clock = std::chrono::steady_clock;
using roomtest::WsTestClient;

// Taken from the steady clock, so a change of the system time cannot bend a measured interval;
// only differences between two readings mean anything.
std::int64_t nowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}

// CPU time the process has used so far, user and system together, from /proc/PID/stat. Call it
// before the child is reaped, while that entry still exists.
double cpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The second field is the program name in brackets and may itself hold spaces or brackets, so
  // the split starts after the last ')'. Skipping ") " lands on field 3, which is why the count
  // below starts at 3.
  std::istringstream rest(text.substr(text.rfind(')') + 2));
  std::string f;
  long ticks = 0;
  for (int i = 3; i <= 15; ++i) {
    rest >> f;
    // Fields 14 and 15 are user and system time in clock ticks: 200 and 50 ticks at 100 a second
    // come to 2.5 seconds.
    if (i == 14 || i == 15) ticks += std::atol(f.c_str());
  }
  return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A port of 0 means the server did not announce it; main tests for that before using the server.
struct Server {
  pid_t pid = -1;
  int udp = 0;
  int ws = 0;
};

// Forks and executes the server with its standard output on a pipe, then reads the ports it chose
// from what it prints. The caller ends the process with SIGTERM and waitpid.
Server startServer(const char* bin) {
  Server s;
  int out[2];
  if (pipe(out) != 0) return s;
  s.pid = fork();
  if (s.pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    // Port 0 lets the system choose free ports, so runs do not collide with each other or with
    // another server. Both watcher limits are set to 2000, above the largest default count of
    // 1000.
    execl(bin, bin, "--bind", "127.0.0.1", "--port", "0", "--ws-port", "0", "--max-rooms", "100",
          "--max-watchers", "2000", "--max-room-watchers", "2000", static_cast<char*>(nullptr));
    // Reached only if execl failed. _exit skips the stdio flush, so output the parent had buffered
    // before the fork is not written again by the child.
    _exit(127);
  }
  // The parent must drop its copy of the write end: otherwise read would never report end of file
  // when the child dies before printing its ports.
  close(out[1]);
  std::string text;
  char buffer[512];
  const auto until = Clock::now() + std::chrono::seconds(5);
  // The announcement may come in several pieces, so text gathers until the TCP port is seen. The
  // UDP port is looked up in the same text and so has to be printed by then.
  while (text.find("TCP port ") == std::string::npos && Clock::now() < until) {
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  const std::size_t u = text.find("UDP port ");
  const std::size_t w = text.find("TCP port ");
  // The label is 9 characters long, so atoi starts on the first digit: "UDP port 41000" gives
  // 41000.
  if (u != std::string::npos) s.udp = std::atoi(text.c_str() + u + 9);
  if (w != std::string::npos) s.ws = std::atoi(text.c_str() + w + 9);
  return s;
}

// A member or watcher over ENet, serviced by readiness.
struct Native {
  ENetHost* p_host = nullptr;
  ENetPeer* p_server = nullptr;
  bool connected = false;
  std::vector<RoomMessage> got;
  // Only begins the connection: `connected` turns true later, when service() meets the CONNECT
  // event. Each member binds a loopback address of its own, which the server sees as its source.
  void open(std::uint16_t port, const std::string& ip) {
    ENetAddress local;
    enet_address_set_host_ip(&local, ip.c_str());
    local.port = 0;
    p_host = enet_host_create(&local, 1, 2, 0, 0);
    // ENet drops datagrams whose checksum does not match, so this has to agree with what the
    // server's host uses.
    p_host->checksum = enet_crc32;
    ENetAddress to;
    enet_address_set_host_ip(&to, "127.0.0.1");
    to.port = port;
    p_server = enet_host_connect(p_host, &to, 2, 0);
  }
  void send(const RoomMessage& m, bool reliable = true) {
    const std::vector<std::uint8_t> b = encodeRoomMessage(m);
    ENetPacket* p = enet_packet_create(b.data(), b.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    // ENet owns the packet once it is queued; only when queueing fails must it be destroyed here.
    // Reliable messages use channel 0 and unreliable ones channel 1, so a lost reliable message
    // does not hold up the others.
    if (enet_peer_send(p_server, reliable ? 0 : 1, p) != 0) enet_packet_destroy(p);
    // Sends at once instead of at the next service call, so a time stamped just before send() does
    // not include a wait for the next poll.
    enet_host_flush(p_host);
  }
  // Takes what arrived; `each` sees every room message.
  template <typename F>
  void service(F each) {
    ENetEvent e;
    // A timeout of 0 never waits; the call also sends queued data and acknowledgements and runs
    // resends, so a host must be serviced even when nothing is expected from it.
    while (enet_host_service(p_host, &e, 0) > 0) {
      if (e.type == ENET_EVENT_TYPE_CONNECT) connected = true;
      if (e.type != ENET_EVENT_TYPE_RECEIVE) continue;
      RoomMessage m;
      std::string reason;
      if (decodeRoomMessage(e.packet->data, e.packet->dataLength, m, reason)) each(m);
      enet_packet_destroy(e.packet);
    }
  }
  // Stores every message in `got`, which is never trimmed, so last() and the counts in roundTrips
  // see the whole history.
  void keep() {
    service([this](const RoomMessage& m) { got.push_back(m); });
  }
  // The newest message of a type, or null. The pointer goes into `got`, so it holds only until the
  // next keep() adds a message.
  const RoomMessage* last(RoomType t) const {
    for (auto it = got.rbegin(); it != got.rend(); ++it) {
      if (it->type == t) return &*it;
    }
    return nullptr;
  }
};

// Polls without sleeping until `done` holds or the time is up, which keeps the wait itself out of
// the measured latency. Members are serviced before each test. Callers here ignore the result, so
// a timeout simply lets them go on.
template <typename F>
bool until(F done, int ms, const std::vector<Native*>& natives, const std::vector<WsTestClient*>& browsers) {
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  while (Clock::now() < end) {
    for (Native* n : natives) n->keep();
    for (WsTestClient* b : browsers) b->service();
    if (done()) return true;
  }
  return false;
}

RoomMessage msg(RoomType t, const std::string& code = "") {
  RoomMessage m;
  m.type = t;
  m.code = code;
  return m;
}

// Of samples in microseconds.
struct Percentiles {
  double p50 = 0, p99 = 0, max = 0;
};

// Takes a copy because it sorts. With 100 samples p50 is element 50 and p99 is element 99, the
// last one, so p99 then equals the maximum. No samples give zeros.
Percentiles percentiles(std::vector<std::int64_t> v) {
  Percentiles p;
  if (v.empty()) return p;
  std::sort(v.begin(), v.end());
  p.p50 = static_cast<double>(v[v.size() / 2]);
  p.p99 = static_cast<double>(v[v.size() * 99 / 100]);
  p.max = static_cast<double>(v.back());
  return p;
}

// Round trips of a UDP or a WebSocket member: PING to the server, and DATA echoed by a UDP
// member through the relay.
void roundTrips(const Server& server, bool browser, int rounds) {
  Native a_native;
  std::unique_ptr<WsTestClient> a_browser;
  Native b;
  if (browser) {
    a_browser = std::make_unique<WsTestClient>(static_cast<std::uint16_t>(server.ws), "127.0.9.1");
  } else {
    a_native.open(static_cast<std::uint16_t>(server.udp), "127.0.9.1");
  }
  b.open(static_cast<std::uint16_t>(server.udp), "127.0.9.2");
  std::vector<Native*> natives = {&b};
  std::vector<WsTestClient*> browsers;
  if (browser) {
    browsers.push_back(a_browser.get());
  } else {
    natives.push_back(&a_native);
  }
  // These two lambdas hide which kind of member is measured, so the room set-up below is written
  // once for both.
  const auto aSend = [&](const RoomMessage& m) { browser ? a_browser->send(m) : a_native.send(m); };
  const auto aLast = [&](RoomType t) { return browser ? a_browser->last(t) : a_native.last(t); };
  until([&] { return b.connected && (browser ? a_browser->upgraded : a_native.connected); }, 3000, natives, browsers);
  RoomMessage create = msg(RoomType::CREATE);
  // Both members ask for no direct path, and b then asks for the relay, so that the DATA below
  // crosses the server.
  create.no_direct = true;
  aSend(create);
  until([&] { return aLast(RoomType::ROOM) != nullptr; }, 3000, natives, browsers);
  if (aLast(RoomType::ROOM) == nullptr) {
    std::printf("  %s member: no room\n", browser ? "WebSocket" : "UDP");
    return;
  }
  RoomMessage join = msg(RoomType::JOIN, aLast(RoomType::ROOM)->code);
  join.no_direct = true;
  b.send(join);
  until([&] { return b.last(RoomType::PAIRED) != nullptr; }, 3000, natives, browsers);
  b.send(msg(RoomType::USE_RELAY));
  until([&] { return aLast(RoomType::RELAYED) != nullptr; }, 3000, natives, browsers);
  std::vector<std::int64_t> ping_us;
  std::vector<std::int64_t> relay_us;
  for (int i = 0; i < rounds; ++i) {
    RoomMessage ping = msg(RoomType::PING);
    ping.stamp = static_cast<std::uint32_t>(i);
    // The answer must be a new message and carry this round's stamp, so a late PONG from an
    // earlier round cannot end the wait.
    const std::size_t before = browser ? a_browser->received.size() : a_native.got.size();
    const std::int64_t t0 = nowUs();
    aSend(ping);
    until([&] {
      const RoomMessage* p = aLast(RoomType::PONG);
      return (browser ? a_browser->received.size() : a_native.got.size()) > before && p && p->stamp == ping.stamp;
    }, 1000, natives, browsers);
    // A ping without an answer is not dropped: it enters the samples as the full wait of about
    // 1,000,000 us.
    ping_us.push_back(nowUs() - t0);
    // The echo: b sends back each DATA it gets, as it comes.
    RoomMessage data = msg(RoomType::DATA);
    data.payload.assign(64, static_cast<std::uint8_t>(i));
    // Counts the DATA already received; the echo has come when the count goes above this, whatever
    // other messages arrive meanwhile.
    const int had = static_cast<int>(std::count_if((browser ? a_browser->received : a_native.got).begin(),
                                                   (browser ? a_browser->received : a_native.got).end(),
                                                   [](const RoomMessage& m) { return m.type == RoomType::DATA; }));
    const std::int64_t t1 = nowUs();
    if (browser) {
      a_browser->send(data);
    } else {
      a_native.send(data, false);  // inputs go unreliably, as the game sends them
    }
    // Here b is left out of the serviced members: until() would call keep() on it and store the
    // DATA, while this handler must see it to send it back.
    until([&] {
      b.service([&](const RoomMessage& m) {
        if (m.type == RoomType::DATA) b.send(m, false);
      });
      const auto& got = browser ? a_browser->received : a_native.got;
      return std::count_if(got.begin(), got.end(), [](const RoomMessage& m) { return m.type == RoomType::DATA; }) > had;
    }, 1000, browser ? std::vector<Native*>{} : std::vector<Native*>{&a_native}, browsers);
    relay_us.push_back(nowUs() - t1);
    // Within the member's message budget (100 a second): 20 rounds of two a second.
    until([] { return false; }, 50, natives, browsers);
  }
  const Percentiles p = percentiles(ping_us);
  const Percentiles r = percentiles(relay_us);
  std::printf("  %-9s member: ping to the server p50 %.0f us p99 %.0f us; through the relay to a UDP member and back "
              "p50 %.0f us p99 %.0f us\n",
              browser ? "WebSocket" : "UDP", p.p50, p.p99, r.p50, r.p99);
  enet_host_destroy(b.p_host);
  if (!browser) enet_host_destroy(a_native.p_host);
}

// N ENet watchers of one match; the host sends one frame a message, 30 a second.
void watchers(const Server& server, int count, int seconds) {
  Native host;
  Native guest;
  host.open(static_cast<std::uint16_t>(server.udp), "127.0.8.1");
  guest.open(static_cast<std::uint16_t>(server.udp), "127.0.8.2");
  until([&] { return host.connected && guest.connected; }, 3000, {&host, &guest}, {});
  host.send(msg(RoomType::CREATE));
  until([&] { return host.last(RoomType::ROOM) != nullptr; }, 3000, {&host, &guest}, {});
  const std::string code = host.last(RoomType::ROOM)->code;
  guest.send(msg(RoomType::JOIN, code));
  RoomMessage session = msg(RoomType::SESSION);
  session.payload.assign(600, 's');
  host.send(session);
  std::vector<Native> w(static_cast<std::size_t>(count));
  const int epoll = epoll_create1(0);
  for (int i = 0; i < count; ++i) {
    // Eight an address: each address may open eight connections a second and hold sixteen.
    w[static_cast<std::size_t>(i)].open(static_cast<std::uint16_t>(server.udp),
                                        "127.1." + std::to_string(i / 8 / 250) + "." + std::to_string(1 + i / 8 % 250));
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u32 = static_cast<std::uint32_t>(i);
    epoll_ctl(epoll, EPOLL_CTL_ADD, w[static_cast<std::size_t>(i)].p_host->socket, &ev);
  }
  // Indexed by frame number. Frames count from 1, so entry 0 is a filler that keeps sent_us[f] the
  // send time of frame f.
  std::vector<std::int64_t> sent_us(1, 0);
  std::vector<std::int64_t> late_us;
  std::vector<std::uint32_t> next(static_cast<std::size_t>(count), 1);
  bool measuring = false;
  long watching = 0;
  std::vector<bool> watch_sent(static_cast<std::size_t>(count), false);
  // Services one watcher and, once its connection is up, asks to watch, a single time. It is
  // called both when the socket is readable and from the regular sweep.
  const auto serviceWatcher = [&](std::size_t i) {
    Native& n = w[i];
    n.service([&](const RoomMessage& m) {
      if (m.type == RoomType::WATCHING) ++watching;
      if (m.type != RoomType::FRAMES) return;
      // One message may carry several frames, and each gets its own lateness from its own send
      // time. What counts is arrival within the window, so a frame sent just before it can be
      // included.
      for (std::size_t k = 0; k < m.frameCount(); ++k) {
        const std::uint32_t f = m.first_frame + static_cast<std::uint32_t>(k);
        if (measuring && f < sent_us.size()) late_us.push_back(nowUs() - sent_us[f]);
      }
      // One past the newest frame received: a message starting at frame 10 with 3 frames gives 13.
      next[i] = m.first_frame + static_cast<std::uint32_t>(m.frameCount());
    });
    if (n.connected && !watch_sent[i]) {
      n.send(msg(RoomType::WATCH, code));
      watch_sent[i] = true;
    }
  };
  const double cpu0 = cpuSeconds(server.pid);
  const std::int64_t start = nowUs();
  const std::int64_t warm = 4'000'000;  // connections, watches and the backlog first
  std::int64_t next_frame_us = start;
  std::uint32_t frame = 1;
  double cpu_measure0 = cpu0;
  epoll_event events[256];
  std::int64_t last_all = 0;
  while (nowUs() - start < warm + static_cast<std::int64_t>(seconds) * 1'000'000) {
    const std::int64_t now = nowUs();
    // The CPU baseline is read again here, so the cost of connecting and of the warm-up stays out
    // of the reported load.
    if (!measuring && now - start >= warm) {
      measuring = true;
      cpu_measure0 = cpuSeconds(server.pid);
    }
    // The due time moves by a fixed 33,333 us rather than from `now`, so a late pass does not
    // shift later frames; after a delay, one overdue frame goes out on each pass.
    if (now >= next_frame_us) {
      RoomMessage f = msg(RoomType::FRAMES);
      f.first_frame = frame++;
      f.payload.assign(FRAME_BYTES, 1);
      sent_us.push_back(nowUs());
      host.send(f);
      next_frame_us += 1'000'000 / 30;
    }
    // Host and guest are not in the epoll set, so they are serviced on every pass.
    host.keep();
    guest.keep();
    // Waits at most 1 ms, so that a quiet moment does not delay the next frame by more than about
    // that.
    const int n = epoll_wait(epoll, events, 256, 1);
    for (int i = 0; i < n; ++i) serviceWatcher(events[i].data.u32);
    // enet_host_connect only queues the request, and a watcher's socket has nothing to read before
    // it is sent. As last_all starts at 0, the first pass sweeps all watchers and so starts their
    // connections.
    if (now - last_all > 50'000) {  // ENet's own timers (connects, acknowledgements)
      last_all = now;
      for (std::size_t i = 0; i < w.size(); ++i) serviceWatcher(i);
    }
  }
  const double window = static_cast<double>(seconds);
  const double cpu = (cpuSeconds(server.pid) - cpu_measure0) / window * 100.0;
  long complete = 0;
  // `frame` is the number the next frame would have, so a watcher counts when the newest frame it
  // holds is the last one sent.
  for (std::uint32_t n : next) complete += n == frame ? 1 : 0;
  const Percentiles p = percentiles(late_us);
  std::printf("  %5d watchers: %ld watching, %ld with every frame; server CPU %.1f%% of a core; lateness p50 %.2f "
              "p99 %.2f max %.2f ms (%zu frames received)\n",
              count, watching, complete, cpu, p.p50 / 1000, p.p99 / 1000, p.max / 1000, late_us.size());
  for (Native& n : w) enet_host_destroy(n.p_host);
  enet_host_destroy(host.p_host);
  enet_host_destroy(guest.p_host);
  close(epoll);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: watch_load POUNCE_SERVER [--watchers N[,N...]] [--seconds S]\n");
    return 2;
  }
  std::vector<int> counts = {64, 500, 1000};
  int seconds = 10;
  // Options are read in pairs of name and value. An unknown name is skipped together with its
  // value, and a last name without a value is ignored.
  for (int i = 2; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--watchers") == 0) {
      counts.clear();
      std::stringstream list(argv[i + 1]);
      std::string item;
      while (std::getline(list, item, ',')) counts.push_back(std::atoi(item.c_str()));
    } else if (std::strcmp(argv[i], "--seconds") == 0) {
      seconds = std::atoi(argv[i + 1]);
    }
  }
  if (enet_initialize() != 0) return 1;
  // Writing to a TCP connection the server has closed would otherwise end the program by signal;
  // now the write returns an error.
  signal(SIGPIPE, SIG_IGN);
  std::printf("round trips on loopback (100 each):\n");
  {
    const Server s = startServer(argv[1]);
    // This part needs both ports, for a UDP and a WebSocket member; the watcher runs below use
    // only UDP.
    if (s.udp == 0 || s.ws == 0) {
      std::fprintf(stderr, "watch_load: the server did not start\n");
      return 1;
    }
    roundTrips(s, false, 100);
    roundTrips(s, true, 100);
    kill(s.pid, SIGTERM);
    waitpid(s.pid, nullptr, 0);
  }
  std::printf("watchers of one match, %d s each:\n", seconds);
  for (int count : counts) {
    // A fresh server for each count, so rooms, connections and memory from one run do not weigh on
    // the next. waitpid makes sure the old one has ended first.
    const Server s = startServer(argv[1]);
    if (s.udp == 0) return 1;
    watchers(s, count, seconds);
    kill(s.pid, SIGTERM);
    waitpid(s.pid, nullptr, 0);
  }
  enet_deinitialize();
  return 0;
}
