// Load tool for online play: whole pounce-sim matches on loopback under a datagram flood, across
// link outages, and at a jittered round trip, with the host's CPU and memory, the bytes sent back
// to sources that never answer, and the match's wall time against its frames' time.
//   bench_net_load [--flood-seconds N] [--rate R] [--outages MS,MS,...] [--jitter-frames N] [--one-way MS]
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "LossyRelay.h"
#include "ReservedPort.h"
#include "RawSource.h"
#include "net/AddressCheck.h"
#include "net/NetMessage.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// One pounce-sim run in its own folder (a copy of the test data), output kept beside it.
class Sim {
 public:
  Sim(const fs::path& root, const std::string& name, std::vector<std::string> args) : m_dir(root / name) {
    fs::copy(POUNCE_SOURCE_DIR "/tests/fixtures/game", m_dir, fs::copy_options::recursive);
    args.insert(args.begin(), POUNCE_SIM);
    m_pid = fork();
    if (m_pid == 0) {
      if (chdir(m_dir.c_str()) != 0) _exit(127);
      int e = open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int o = open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(o, 1);
      dup2(e, 2);
      std::vector<char*> argv;
      argv.reserve(args.size() + 1);
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
  }
  ~Sim() {
    if (m_status == -2) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
  }
  int wait(int seconds) {
    const Clock::time_point until = Clock::now() + std::chrono::seconds(seconds);
    while (m_status == -2) {
      int status = 0;
      if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      } else if (Clock::now() > until) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_status = -1;
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    }
    return m_status;
  }
  // CPU seconds used so far (user and system), from /proc.
  double cpuSeconds() const {
    std::istringstream in(readAll("/proc/" + std::to_string(m_pid) + "/stat"));
    std::string field;
    double ticks = 0;
    for (int i = 1; i <= 15 && in >> field; ++i) {
      if (i >= 14) ticks += std::atof(field.c_str());
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
  }
  // A line of /proc/PID/status, such as VmHWM, in kB.
  long statusKb(const std::string& key) const {
    std::istringstream in(readAll("/proc/" + std::to_string(m_pid) + "/status"));
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind(key + ":", 0) == 0) return std::atol(line.c_str() + key.size() + 1);
    }
    return 0;
  }
  std::string err() const { return readAll((m_dir / "err.txt").string()); }
  std::string file(const std::string& name) const { return readAll((m_dir / name).string()); }

 private:
  fs::path m_dir;
  pid_t m_pid = -1;
  int m_status = -2;
};

std::vector<std::string> hostArgs(std::uint16_t port, long frames) {
  return {"--data", ".", "--host", std::to_string(port), "--seed", "7", "--frames", std::to_string(frames), "--trace",
          "trace.jsonl"};
}
std::vector<std::string> guestArgs(std::uint16_t port, long frames) {
  return {"--data", ".", "--join", "127.0.0.1:" + std::to_string(port), "--frames", std::to_string(frames),
          "--trace", "trace.jsonl"};
}

// The wall time and frames' time the guest logged for its match.
std::string wallLine(const Sim& sim) {
  std::istringstream in(sim.file("dragonfly.log"));
  std::string line;
  while (std::getline(in, line)) {
    const std::string::size_type at = line.find("online match ended");
    if (at != std::string::npos) return line.substr(at, line.find(':', at) - at);
  }
  return "(no figure)";
}

struct FloodFigures {
  long sent_datagrams = 0;
  long sent_bytes = 0;
  long received_bytes = 0;
};

// Sends `rate` datagrams a second to the port for `seconds`, from 64 sources that never answer:
// garbage, copies of an ENet connection request, knocks, echoes with made-up cookies, and
// well-formed game messages outside any connection.
FloodFigures flood(std::uint16_t port, int rate, double seconds) {
  std::vector<std::unique_ptr<nettest::UdpSource>> sources;
  sources.reserve(64);
  for (int i = 0; i < 64; ++i) sources.push_back(std::make_unique<nettest::UdpSource>());
  const std::vector<std::uint8_t> connect = nettest::enetConnectDatagram();
  NetMessage inputs;
  inputs.type = NetType::INPUTS;
  inputs.inputs.inputs.assign(8, PlayerInput{1, 0});
  const std::vector<std::uint8_t> message = encodeMessage(inputs);
  std::mt19937 random(3);
  const Clock::time_point start = Clock::now();
  long n = 0;
  while (Clock::now() - start < std::chrono::duration<double>(seconds)) {
    const double due = std::chrono::duration<double>(Clock::now() - start).count() * rate;
    for (; n < static_cast<long>(due); ++n) {
      nettest::UdpSource& s = *sources[static_cast<std::size_t>(n % 64)];
      std::vector<std::uint8_t> bytes;
      switch (n % 10) {
        case 0: case 1: case 2: case 3:
          bytes.resize(1 + random() % 200);
          for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random());
          break;
        case 4: case 5:
          bytes = connect;
          break;
        case 6: case 7:
          bytes = AddressCheck::knock();
          break;
        case 8: {
          std::vector<std::uint8_t> challenge(AddressCheck::CHALLENGE_SIZE);
          for (std::uint8_t& b : challenge) b = static_cast<std::uint8_t>(random());
          bytes = AddressCheck::echoOf(challenge.data());
          break;
        }
        default:
          bytes = message;
      }
      s.sendTo(port, bytes);
    }
    for (auto& s : sources) s->drain();
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  // Late answers (ENet's resends) count too.
  const Clock::time_point end = Clock::now() + std::chrono::seconds(3);
  while (Clock::now() < end) {
    for (auto& s : sources) s->drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  FloodFigures f;
  f.sent_datagrams = n;
  for (auto& s : sources) {
    f.sent_bytes += s->sentBytes();
    f.received_bytes += s->receivedBytes();
  }
  return f;
}

void floodRun(const fs::path& root, int rate, int seconds) {
  const long frames = 30L * (seconds + 6);
  for (bool flooded : {false, true}) {
    const testsupport::ReservedPort reserved;
    const std::uint16_t port = reserved.port();
    const fs::path dir = root / (flooded ? "flood" : "quiet");
    fs::create_directories(dir);
    Sim host(dir, "host", hostArgs(port, frames));
    Sim guest(dir, "guest", guestArgs(port, frames));
    std::this_thread::sleep_for(std::chrono::seconds(2));  // connected and playing
    const double cpu_before = host.cpuSeconds();
    const Clock::time_point t0 = Clock::now();
    FloodFigures f;
    if (flooded) {
      f = flood(port, rate, seconds);
    } else {
      std::this_thread::sleep_for(std::chrono::seconds(seconds + 3));
    }
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    const double cpu = host.cpuSeconds() - cpu_before;
    const long hwm = host.statusKb("VmHWM");
    const int hs = host.wait(60);
    const int gs = guest.wait(60);
    const bool same = host.file("trace.jsonl") == guest.file("trace.jsonl") && !host.file("trace.jsonl").empty();
    std::printf("%s: host CPU %.1f%% of one core, peak memory %ld kB; statuses %d/%d, traces %s\n",
                flooded ? "flood" : "no flood", 100.0 * cpu / wall, hwm, hs, gs, same ? "identical" : "DIFFER");
    if (flooded) {
      std::printf("  flood: %ld datagrams (%.0f a second), %ld bytes sent, %ld bytes back: %.3f bytes back a byte\n",
                  f.sent_datagrams, static_cast<double>(f.sent_datagrams) / seconds, f.sent_bytes, f.received_bytes,
                  f.sent_bytes > 0 ? static_cast<double>(f.received_bytes) / static_cast<double>(f.sent_bytes) : 0.0);
    }
  }
}

// A waiting host and sources that each send one datagram and never answer: the bytes each gets
// back within 3 s (ENet resends its answer to a connection request meanwhile).
void amplificationRun(const fs::path& root) {
  const testsupport::ReservedPort reserved;
  const std::uint16_t port = reserved.port();
  const fs::path dir = root / "amplification";
  fs::create_directories(dir);
  Sim host(dir, "host", hostArgs(port, 30));
  std::this_thread::sleep_for(std::chrono::seconds(1));  // listening
  struct Kind {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  const Kind kinds[] = {{"an ENet connection request", nettest::enetConnectDatagram()},
                        {"a knock", AddressCheck::knock()},
                        {"100 random bytes", std::vector<std::uint8_t>(100, 0x5a)}};
  for (const Kind& k : kinds) {
    nettest::UdpSource source;
    source.sendTo(port, k.bytes);
    const Clock::time_point end = Clock::now() + std::chrono::seconds(3);
    long datagrams = 0;
    while (Clock::now() < end) {
      datagrams += static_cast<long>(source.drain().size());
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::printf("unanswered source, %s (%ld bytes): %ld replies, %ld bytes (%.2fx)\n", k.name, source.sentBytes(),
                datagrams, source.receivedBytes(),
                static_cast<double>(source.receivedBytes()) / static_cast<double>(source.sentBytes()));
  }
}

void outageRun(const fs::path& root, int outage_ms) {
  const testsupport::ReservedPort reserved;
  const std::uint16_t port = reserved.port();
  nettest::LinkProfile link;
  link.to_host_ms = link.to_guest_ms = 15;
  link.jitter_ms = 5;
  link.drop = 0.05;
  link.outage_after_ms = 4000;  // from the guest's first datagram: well into the match
  link.outage_ms = outage_ms;
  nettest::LossyRelay relay(port, link, static_cast<unsigned>(outage_ms));
  const fs::path dir = root / ("outage" + std::to_string(outage_ms));
  fs::create_directories(dir);
  const long frames = 300;
  Sim host(dir, "host", hostArgs(port, frames));
  Sim guest(dir, "guest", guestArgs(relay.port(), frames));
  const int hs = host.wait(60);
  const int gs = guest.wait(60);
  const bool same = hs == 0 && gs == 0 && host.file("trace.jsonl") == guest.file("trace.jsonl");
  std::string why = host.err();
  if (!why.empty() && why.back() == '\n') why.pop_back();
  std::printf("outage %d ms at 5%% loss: statuses %d/%d, %s%s\n", outage_ms, hs, gs,
              same ? "survived, traces identical" : "ended: ", same ? "" : why.c_str());
}

void jitterRun(const fs::path& root, long frames, int one_way_ms) {
  const testsupport::ReservedPort reserved;
  const std::uint16_t port = reserved.port();
  nettest::LinkProfile link;
  link.to_host_ms = link.to_guest_ms = one_way_ms;
  link.jitter_ms = 10;
  nettest::LossyRelay relay(port, link, 9);
  const fs::path dir = root / "jitter";
  fs::create_directories(dir);
  Sim host(dir, "host", hostArgs(port, frames));
  Sim guest(dir, "guest", guestArgs(relay.port(), frames));
  const int hs = host.wait(static_cast<int>(frames / 20 + 60));
  const int gs = guest.wait(60);
  std::printf("one way %d ms +-10 ms, %ld frames: statuses %d/%d; host %s; guest %s\n", one_way_ms, frames, hs, gs,
              wallLine(host).c_str(), wallLine(guest).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  int flood_seconds = 10;
  int rate = 20000;
  long jitter_frames = 3000;
  int one_way_ms = 30;
  std::vector<int> outages = {3000, 3900, 4500, 4800, 5200};
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--flood-seconds") flood_seconds = std::atoi(argv[i + 1]);
    if (a == "--rate") rate = std::atoi(argv[i + 1]);
    if (a == "--jitter-frames") jitter_frames = std::atol(argv[i + 1]);
    if (a == "--one-way") one_way_ms = std::atoi(argv[i + 1]);
    if (a == "--outages") {
      outages.clear();
      std::istringstream list(argv[i + 1]);
      std::string item;
      while (std::getline(list, item, ',')) outages.push_back(std::atoi(item.c_str()));
    }
  }
  const fs::path root = fs::temp_directory_path() / ("pounce-net-load-" + std::to_string(getpid()));
  fs::create_directories(root);
  amplificationRun(root);
  if (flood_seconds > 0) floodRun(root, rate, flood_seconds);
  for (int ms : outages) outageRun(root, ms);
  if (jitter_frames > 0) jitterRun(root, jitter_frames, one_way_ms);
  fs::remove_all(root);
  return 0;
}
