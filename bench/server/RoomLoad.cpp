// Load generator for pounce-server: starts the server, opens N relayed rooms of two simulated
// players each, each on a loopback address of its own, and has every player send 30 packets a
// second of an input packet's size to the other through the relay for a window. Reports loss,
// the latency of a packet from one player's send to the other's receipt (p50, p99, max; it
// includes the generator's own polling, so it bounds what the relay adds), the server's CPU a
// match and its memory a room.
// With --servers K, K server processes share the pairs (as one machine would run several).
// Usage: room_load POUNCE_SERVER [--pairs N[,N...]] [--seconds S] [--threads T] [--servers K]
#include <enet/enet.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "protocol/RoomMessage.h"

namespace {

using Clock = std::chrono::steady_clock;

const int SEND_HZ = 30;
const std::size_t PAYLOAD = 64;  // an input packet with a few frames of keys

std::int64_t nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

struct Player {
  ENetHost* host = nullptr;
  ENetPeer* server = nullptr;
  bool connected = false;
  bool relayed = false;
  std::string code;
  bool paired = false;
  std::uint32_t sent = 0;
  std::uint32_t received = 0;
  std::int64_t next_send_ns = 0;
};

void sendRoom(Player& p, const RoomMessage& m, bool reliable) {
  const std::vector<std::uint8_t> bytes = encodeRoomMessage(m);
  ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(),
                                          reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
  if (enet_peer_send(p.server, reliable ? 0 : 1, packet) != 0) enet_packet_destroy(packet);
}

// Takes what arrived; latencies of measured DATA go to `latencies` (microseconds).
void poll(Player& p, std::vector<std::uint32_t>& latencies) {
  ENetEvent event;
  while (enet_host_service(p.host, &event, 0) > 0) {
    if (event.type == ENET_EVENT_TYPE_CONNECT) {
      p.connected = true;
      // As the game does: unreliable packets are never throttled (set once connected).
      enet_peer_throttle_configure(p.server, ENET_PEER_PACKET_THROTTLE_INTERVAL, ENET_PEER_PACKET_THROTTLE_SCALE, 0);
    }
    if (event.type != ENET_EVENT_TYPE_RECEIVE) continue;
    RoomMessage m;
    std::string reason;
    if (decodeRoomMessage(event.packet->data, event.packet->dataLength, m, reason)) {
      if (m.type == RoomType::ROOM) p.code = m.code;
      if (m.type == RoomType::PAIRED) p.paired = true;
      if (m.type == RoomType::RELAYED) p.relayed = true;
      if (m.type == RoomType::DATA && m.payload.size() == PAYLOAD) {
        std::int64_t sent_ns = 0;
        std::uint8_t flag = m.payload[8];
        std::memcpy(&sent_ns, m.payload.data(), sizeof sent_ns);
        if (flag == 1) {  // sent inside the window: counted, however late it comes
          ++p.received;
          latencies.push_back(static_cast<std::uint32_t>((nowNs() - sent_ns) / 1000));
        }
      }
    }
    enet_packet_destroy(event.packet);
  }
}

long statusField(pid_t pid, const char* field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
  }
  return -1;
}

double cpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream rest(text.substr(text.rfind(')') + 2));
  std::string f;
  long utime = 0;
  long stime = 0;
  for (int i = 3; i <= 15; ++i) {
    rest >> f;
    if (i == 14) utime = std::atol(f.c_str());
    if (i == 15) stime = std::atol(f.c_str());
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct Result {
  int pairs = 0;
  int relayed_pairs = 0;
  long sent = 0;
  long received = 0;
  std::uint32_t p50 = 0, p99 = 0, max = 0;
  double cpu_percent = 0;
  long rss_kb = 0;
  long idle_rss_kb = 0;
};

// One server process on a free loopback port; its pid and port, or a port of 0.
struct Server {
  pid_t pid = -1;
  int port = 0;
  int out = -1;
};

Server startServer(const char* server_bin) {
  Server server;
  int out[2];
  if (pipe(out) != 0) return server;
  server.pid = fork();
  if (server.pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    execl(server_bin, server_bin, "--bind", "127.0.0.1", "--port", "0", "--ws-port", "off", "--max-rooms", "2000",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  server.out = out[0];
  char line[256] = {};
  const ssize_t got = read(out[0], line, sizeof line - 1);
  const char* at = got > 0 ? std::strstr(line, "port ") : nullptr;
  server.port = at != nullptr ? std::atoi(at + 5) : 0;
  return server;
}

void stopServer(Server& server) {
  if (server.pid > 0) {
    kill(server.pid, SIGTERM);
    waitpid(server.pid, nullptr, 0);
  }
  if (server.out >= 0) close(server.out);
}

Result run(const char* server_bin, int pairs, int seconds, int threads, int server_count) {
  Result r;
  r.pairs = pairs;
  std::vector<Server> servers;
  servers.reserve(static_cast<std::size_t>(server_count));
  for (int k = 0; k < server_count; ++k) servers.push_back(startServer(server_bin));
  for (Server& s : servers) {
    if (s.port == 0) {
      std::fprintf(stderr, "room_load: a server did not start\n");
      for (Server& t : servers) stopServer(t);
      return r;
    }
  }
  long idle_rss = 0;
  for (const Server& s : servers) idle_rss += statusField(s.pid, "VmRSS:");
  r.idle_rss_kb = idle_rss;
  auto cpuAll = [&servers]() {
    double total = 0;
    for (const Server& s : servers) total += cpuSeconds(s.pid);
    return total;
  };
  auto rssAll = [&servers]() {
    long total = 0;
    for (const Server& s : servers) total += statusField(s.pid, "VmRSS:");
    return total;
  };

  std::vector<Player> players(static_cast<std::size_t>(2 * pairs));
  std::vector<std::uint32_t> sink;
  auto pollAll = [&](int ms, auto done) {
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < until) {
      for (Player& p : players) {
        if (p.host != nullptr) poll(p, sink);
      }
      if (done()) return true;
    }
    return false;
  };
  // Fifty rooms at a time, each player asking as soon as it can, as players do: a burst of
  // thousands would overflow the server's socket buffer and its cap on half-open connections.
  const int BATCH = 50;
  for (int first = 0; first < pairs; first += BATCH) {
    const int last = std::min(pairs, first + BATCH);
    for (int i = 2 * first; i < 2 * last; ++i) {
      ENetAddress local;
      local.host = htonl(0x7F010000u + static_cast<std::uint32_t>(i) + 1);  // 127.1.x.y
      local.port = 0;
      Player& p = players[static_cast<std::size_t>(i)];
      p.host = enet_host_create(&local, 1, 2, 0, 0);
      if (p.host == nullptr) {
        std::fprintf(stderr, "room_load: no socket for player %d (raise ulimit -n)\n", i);
        std::exit(1);
      }
      p.host->checksum = enet_crc32;
      // Both players of a pair to the same server; pairs spread over the servers.
      ENetAddress to;
      enet_address_set_host_ip(&to, "127.0.0.1");
      to.port = static_cast<enet_uint16>(servers[static_cast<std::size_t>(i / 2 % server_count)].port);
      p.server = enet_host_connect(p.host, &to, 2, 0);
    }
    auto each = [&](auto test) {
      return [&, test] {
        for (int i = first; i < last; ++i) {
          if (!test(i)) return false;
        }
        return true;
      };
    };
    pollAll(3000, each([&](int i) { return players[2 * i].connected && players[2 * i + 1].connected; }));
    for (int i = first; i < last; ++i) {
      RoomMessage create;
      create.type = RoomType::CREATE;
      create.no_direct = true;
      sendRoom(players[2 * i], create, true);
      enet_host_flush(players[2 * i].host);
    }
    pollAll(3000, each([&](int i) { return !players[2 * i].code.empty(); }));
    for (int i = first; i < last; ++i) {
      RoomMessage join;
      join.type = RoomType::JOIN;
      join.code = players[2 * i].code;
      join.no_direct = true;
      if (join.code.empty()) continue;
      sendRoom(players[2 * i + 1], join, true);
      RoomMessage relay;
      relay.type = RoomType::USE_RELAY;
      sendRoom(players[2 * i + 1], relay, true);
      enet_host_flush(players[2 * i + 1].host);
    }
    pollAll(3000, each([&](int i) { return players[2 * i].relayed && players[2 * i + 1].relayed; }));
  }
  for (int i = 0; i < pairs; ++i) r.relayed_pairs += players[2 * i].relayed && players[2 * i + 1].relayed ? 1 : 0;
  if (r.relayed_pairs < pairs) {
    int connected = 0;
    int codes = 0;
    int paired = 0;
    for (const Player& p : players) {
      connected += p.connected ? 1 : 0;
      codes += p.code.empty() ? 0 : 1;
      paired += p.paired ? 1 : 0;
    }
    std::fprintf(stderr, "room_load: of %d players %d connected, %d rooms opened, %d paired\n",
                 static_cast<int>(players.size()), connected, codes, paired);
  }

  // The window: threads of their own share the players; each sends at 30 a second, spread.
  std::atomic<bool> measuring{false};
  std::atomic<bool> stop{false};
  std::vector<std::vector<std::uint32_t>> latencies(static_cast<std::size_t>(threads));
  std::vector<std::thread> workers;
  workers.reserve(static_cast<std::size_t>(threads));
  const std::int64_t start_ns = nowNs();
  for (std::size_t i = 0; i < players.size(); ++i) {
    players[i].next_send_ns = start_ns + static_cast<std::int64_t>(i % 997) * (1000000000LL / SEND_HZ) / 997;
  }
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      std::vector<std::uint8_t> payload(PAYLOAD, 0);
      // Only the players whose socket has something are serviced: the generator's own polling
      // must not be what the latency measures.
      const int ep = epoll_create1(0);
      for (std::size_t i = static_cast<std::size_t>(t); i < players.size(); i += static_cast<std::size_t>(threads)) {
        epoll_event e{};
        e.events = EPOLLIN;
        e.data.u64 = i;
        epoll_ctl(ep, EPOLL_CTL_ADD, players[i].host->socket, &e);
      }
      std::vector<epoll_event> ready(256);
      std::int64_t next_sweep = nowNs();
      while (!stop) {
        const int n = epoll_wait(ep, ready.data(), static_cast<int>(ready.size()), 1);
        for (int k = 0; k < n; ++k) poll(players[ready[static_cast<std::size_t>(k)].data.u64], latencies[static_cast<std::size_t>(t)]);
        const std::int64_t now_all = nowNs();
        if (now_all < next_sweep) continue;
        next_sweep = now_all + 1000000;  // sends are due on the millisecond
        for (std::size_t i = static_cast<std::size_t>(t); i < players.size(); i += static_cast<std::size_t>(threads)) {
          Player& p = players[i];
          const std::int64_t now = nowNs();
          if (now < p.next_send_ns || !p.relayed) continue;
          p.next_send_ns += 1000000000LL / SEND_HZ;
          const std::int64_t stamp = nowNs();
          std::memcpy(payload.data(), &stamp, sizeof stamp);
          payload[8] = measuring ? 1 : 0;
          if (measuring) ++p.sent;
          RoomMessage m;
          m.type = RoomType::DATA;
          m.payload = payload;
          sendRoom(p, m, false);
          enet_host_flush(p.host);
        }
      }
      close(ep);
    });
  }
  std::this_thread::sleep_for(std::chrono::seconds(2));  // settle
  const double cpu_before = cpuAll();
  measuring = true;
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  measuring = false;
  const double cpu_after = cpuAll();
  r.rss_kb = rssAll() - idle_rss;
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the last packets arrive
  stop = true;
  for (std::thread& w : workers) w.join();

  std::vector<std::uint32_t> all;
  for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
  std::sort(all.begin(), all.end());
  for (Player& p : players) {
    r.sent += p.sent;
    r.received += p.received;
  }
  if (!all.empty()) {
    r.p50 = all[all.size() / 2];
    r.p99 = all[all.size() * 99 / 100];
    r.max = all.back();
  }
  r.cpu_percent = 100.0 * (cpu_after - cpu_before) / seconds;
  for (Player& p : players) enet_host_destroy(p.host);
  for (Server& s : servers) stopServer(s);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: room_load POUNCE_SERVER [--pairs N[,N...]] [--seconds S] [--threads T] [--servers K]\n");
    return 2;
  }
  std::vector<int> levels = {100, 500, 1000, 1500, 2000};
  int seconds = 10;
  int threads = 4;
  int server_count = 1;
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string o = argv[i];
    if (o == "--pairs") {
      levels.clear();
      std::stringstream list(argv[i + 1]);
      std::string n;
      while (std::getline(list, n, ',')) levels.push_back(std::atoi(n.c_str()));
    } else if (o == "--seconds") {
      seconds = std::atoi(argv[i + 1]);
    } else if (o == "--threads") {
      threads = std::atoi(argv[i + 1]);
    } else if (o == "--servers") {
      server_count = std::max(1, std::atoi(argv[i + 1]));
    }
  }
  rlimit files{65536, 65536};
  setrlimit(RLIMIT_NOFILE, &files);
  if (enet_initialize() != 0) return 1;
  std::printf("%d server process%s\n", server_count, server_count == 1 ? "" : "es");
  std::printf("pairs relayed  sent      lost    latency p50/p99/max (us)  server CPU  per match  memory/room  idle RSS\n");
  for (int pairs : levels) {
    const Result r = run(argv[1], pairs, seconds, threads, server_count);
    std::printf("%5d %7d  %8ld  %6ld  %6u / %6u / %7u     %6.1f%%    %6.3f%%    %5.1f KB   %ld KB\n", r.pairs, r.relayed_pairs,
                r.sent, r.sent - r.received, r.p50, r.p99, r.max, r.cpu_percent,
                r.pairs > 0 ? r.cpu_percent / r.pairs : 0.0,
                r.pairs > 0 ? static_cast<double>(r.rss_kb) / r.pairs : 0.0, r.idle_rss_kb);
    std::fflush(stdout);
  }
  enet_deinitialize();
  return 0;
}
