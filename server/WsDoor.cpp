// The WebSocket door over libwebsockets. The library runs the wait: the ENet socket is adopted
// (a duplicate of it, which the library may close) as a raw descriptor that only wakes the
// loop, and a timer ends a wait at its bound. Each accepted
// connection takes a slot of a fixed table; the address limits are checked before the library
// reads a byte, and our own sweep drops what does not upgrade or close in time, so a client
// that dribbles its upgrade holds a slot for UPGRADE_MS at most.
#include "WsDoor.h"

#include <arpa/inet.h>
#include <libwebsockets.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace {

std::int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The door whose context is being made: the library adds its listening socket before the
// context knows its user.
thread_local WsDoor* t_p_opening = nullptr;

int doorCallback(lws* p_wsi, lws_callback_reasons reason, void* p_user, void* p_in, std::size_t len) {
  lws_context* p_context = lws_get_context(p_wsi);
  auto* p_door = p_context != nullptr ? static_cast<WsDoor*>(lws_context_user(p_context)) : nullptr;
  if (p_door == nullptr) p_door = t_p_opening;
  if (p_door == nullptr) return lws_callback_http_dummy(p_wsi, reason, p_user, p_in, len);
  return p_door->onCallback(p_wsi, static_cast<int>(reason), p_user, p_in, len);
}

const char* const WAKE_PROTOCOL = "pounce-wake";
const lws_protocols PROTOCOLS[] = {
    {"pounce-room", &doorCallback, 0, WsDoor::MAX_MESSAGE, 0, nullptr, 0},
    {WAKE_PROTOCOL, &doorCallback, 0, 0, 0, nullptr, 0},
    {nullptr, nullptr, 0, 0, 0, nullptr, 0},
};

void wakeUp(lws_sorted_usec_list_t*) {}  // the wait is over: nothing more to do

// The library pings a quiet connection after 10 s and hangs up on one silent for 30 s (a
// browser answers pings by itself): a vanished browser does not hold its slot for minutes.
const lws_retry_bo_t IDLE_POLICY = {nullptr, 0, 0, 10, 30, 0};

bool peerOf(int fd, std::uint32_t& ip, std::uint16_t& port) {
  sockaddr_in at{};
  socklen_t size = sizeof at;
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&at), &size) != 0 || at.sin_family != AF_INET) return false;
  ip = at.sin_addr.s_addr;
  port = ntohs(at.sin_port);
  return true;
}

bool readable(const std::string& path) { return std::ifstream(path).good(); }

}  // namespace

WsDoor::WsDoor(const Settings& settings, Listener& listener)
    : m_settings(settings),
      m_listener(listener),
      m_connections(static_cast<std::size_t>(settings.max_connections)),
      m_p_wake(std::make_unique<lws_sorted_usec_list>()) {
  std::memset(m_p_wake.get(), 0, sizeof(lws_sorted_usec_list));
  for (int i = settings.max_connections - 1; i >= 0; --i) m_free.push_back(i);
}

WsDoor::~WsDoor() {
  if (m_p_context != nullptr) lws_context_destroy(m_p_context);
}

int WsDoor::open(std::string& error) {
  const bool secure = tls();
  if (!m_settings.tls_cert.empty() != !m_settings.tls_key.empty()) {
    error = "--tls-cert and --tls-key go together";
    return -1;
  }
  for (const std::string* p_file : {&m_settings.tls_cert, &m_settings.tls_key}) {
    if (secure && !readable(*p_file)) {
      error = "cannot read '" + *p_file + "'";
      return -1;
    }
  }
  lws_set_log_level(LLL_ERR, nullptr);
  lws_context_creation_info info;
  std::memset(&info, 0, sizeof info);
  info.port = m_settings.port;
  info.iface = m_settings.bind.empty() ? nullptr : m_settings.bind.c_str();
  info.protocols = PROTOCOLS;
  info.user = this;
  info.options = LWS_SERVER_OPTION_DISABLE_IPV6;
  info.timeout_secs = UPGRADE_MS / 1000;
  info.fd_limit_per_thread = static_cast<unsigned>(m_settings.max_connections + m_settings.max_upgrading + 16);
  info.retry_and_idle_policy = &IDLE_POLICY;
  if (secure) {
    info.options |= LWS_SERVER_OPTION_DO_SSL_GLOBAL_INIT;
    info.ssl_cert_filepath = m_settings.tls_cert.c_str();
    info.ssl_private_key_filepath = m_settings.tls_key.c_str();
    info.alpn = "http/1.1";  // one WebSocket a connection: no streams of HTTP/2
  }
  t_p_opening = this;
  m_p_context = lws_create_context(&info);
  t_p_opening = nullptr;
  if (m_p_context == nullptr) {
    error = secure ? "cannot listen for wss:// on TCP port " + std::to_string(m_settings.port) +
                         " (in use? a certificate and key that do not go together?)"
                   : "cannot listen for ws:// on TCP port " + std::to_string(m_settings.port) + " (in use?)";
    return -1;
  }
  m_p_vhost = lws_get_vhost_by_name(m_p_context, "default");
  return 0;
}

std::uint16_t WsDoor::port() const {
  return m_p_vhost != nullptr ? static_cast<std::uint16_t>(lws_get_vhost_listen_port(m_p_vhost)) : 0;
}

bool WsDoor::tls() const { return !m_settings.tls_cert.empty() && !m_settings.tls_key.empty(); }

bool WsDoor::watch(int fd) {
  if (m_p_vhost == nullptr) return false;
  lws_sock_file_fd_type desc;
  desc.filefd = dup(fd);
  if (desc.filefd < 0) return false;
  if (lws_adopt_descriptor_vhost(m_p_vhost, LWS_ADOPT_RAW_FILE_DESC, desc, WAKE_PROTOCOL, nullptr) == nullptr) {
    ::close(desc.filefd);
    return false;
  }
  return true;
}

void WsDoor::service(int wait_ms) {
  if (m_p_context == nullptr) return;
  lws_sul_cancel(m_p_wake.get());
  if (wait_ms <= 0) {
    lws_service(m_p_context, -1);  // a negative wait: look, service, do not wait
    return;
  }
  // The library waits until its next timer: ours ends the wait at its bound.
  lws_sul_schedule(m_p_context, 0, m_p_wake.get(), &wakeUp, static_cast<lws_usec_t>(wait_ms) * 1000);
  lws_service(m_p_context, 0);
}

void WsDoor::sweep(std::int64_t now_ms) {
  for (Connection& c : m_connections) {
    if (c.p_wsi == nullptr) continue;
    const bool late_upgrade = !c.upgraded && now_ms - c.opened_ms >= UPGRADE_MS;
    const bool late_close = c.closing && now_ms - c.closing_ms >= CLOSING_MS;
    // Outside the library's callbacks: closed here and now (its slot is freed on the way).
    if (late_upgrade || late_close) lws_set_timeout(c.p_wsi, PENDING_TIMEOUT_USER_OK, LWS_TO_KILL_SYNC);
  }
}

bool WsDoor::send(int slot, const std::vector<std::uint8_t>& bytes) {
  if (slot < 0 || slot >= m_settings.max_connections) return false;
  Connection& c = m_connections[static_cast<std::size_t>(slot)];
  if (c.p_wsi == nullptr || !c.upgraded || c.closing) return false;
  if (c.queued + bytes.size() > MAX_QUEUED) {
    // A reader this slow is dropped at the next sweep rather than buffered without end.
    c.closing = true;
    c.closing_ms = 0;
    return false;
  }
  std::vector<std::uint8_t> framed(LWS_PRE + bytes.size());
  std::memcpy(framed.data() + LWS_PRE, bytes.data(), bytes.size());
  c.out.push_back(std::move(framed));
  c.queued += bytes.size();
  lws_callback_on_writable(c.p_wsi);
  return true;
}

void WsDoor::close(int slot) {
  if (slot < 0 || slot >= m_settings.max_connections) return;
  Connection& c = m_connections[static_cast<std::size_t>(slot)];
  if (c.p_wsi == nullptr || c.closing) return;
  c.closing = true;
  c.closing_ms = nowMs();
  lws_callback_on_writable(c.p_wsi);
}

std::size_t WsDoor::queued(int slot) const {
  if (slot < 0 || slot >= m_settings.max_connections) return 0;
  return m_connections[static_cast<std::size_t>(slot)].queued;
}

int WsDoor::connections() const { return m_settings.max_connections - static_cast<int>(m_free.size()); }

int WsDoor::slotOf(lws* p_wsi) const {
  // A connection's user data points at its entry of the table (which never moves).
  const auto* p_entry = static_cast<const Connection*>(lws_get_opaque_user_data(p_wsi));
  if (p_entry == nullptr || p_entry < m_connections.data() || p_entry >= m_connections.data() + m_connections.size()) {
    return -1;
  }
  return p_entry->p_wsi == p_wsi ? static_cast<int>(p_entry - m_connections.data()) : -1;
}

bool WsDoor::admit(std::uint32_t ip) {
  if (m_free.empty() || m_upgrading >= m_settings.max_upgrading) return false;
  auto it = m_per_address.find(ip);
  if (it != m_per_address.end() && it->second >= m_settings.per_address) return false;
  return m_listener.wsAllowed(ip);
}

int WsDoor::instantiate(lws* p_wsi) {
  std::uint32_t ip = 0;
  std::uint16_t port = 0;
  if (m_free.empty() || !peerOf(lws_get_socket_fd(p_wsi), ip, port)) return -1;
  const int slot = m_free.back();
  m_free.pop_back();
  Connection& c = m_connections[static_cast<std::size_t>(slot)];
  c = Connection();
  c.p_wsi = p_wsi;
  c.ip = ip;
  c.port = port;
  c.opened_ms = nowMs();
  ++m_per_address[ip];
  ++m_upgrading;
  lws_set_opaque_user_data(p_wsi, &c);
  return 0;
}

void WsDoor::release(int slot) {
  Connection& c = m_connections[static_cast<std::size_t>(slot)];
  lws_set_opaque_user_data(c.p_wsi, nullptr);
  if (!c.upgraded) --m_upgrading;
  auto it = m_per_address.find(c.ip);
  if (it != m_per_address.end() && --it->second <= 0) m_per_address.erase(it);
  const bool tell = c.upgraded;
  const std::uint32_t code = c.close_code;
  c = Connection();
  m_free.push_back(slot);
  if (tell) m_listener.wsClosed(slot, code);
}

int WsDoor::receive(int slot, lws* p_wsi, const std::uint8_t* p_in, std::size_t len) {
  Connection& c = m_connections[static_cast<std::size_t>(slot)];
  if (c.closing) return 0;  // what follows a refusal is not read
  // The frame's announced rest counts too: a message that will not fit is refused at its start.
  if (c.in.size() + len + lws_remaining_packet_payload(p_wsi) > MAX_MESSAGE) {
    m_listener.wsBad(slot, "a message over " + std::to_string(MAX_MESSAGE) + " bytes");
    return -1;
  }
  c.in.insert(c.in.end(), p_in, p_in + len);
  if (!lws_is_final_fragment(p_wsi) || lws_remaining_packet_payload(p_wsi) != 0) return 0;
  std::vector<std::uint8_t> message;
  message.swap(c.in);
  if (lws_frame_is_binary(p_wsi) == 0) {
    m_listener.wsBad(slot, "a text message");
  } else {
    m_listener.wsMessage(slot, message.data(), message.size());
  }
  return 0;
}

int WsDoor::writable(int slot, lws* p_wsi) {
  Connection& c = m_connections[static_cast<std::size_t>(slot)];
  if (c.closing && c.closing_ms == 0) return -1;  // its queue overflowed
  if (!c.out.empty()) {
    std::vector<std::uint8_t>& m = c.out.front();
    const std::size_t n = m.size() - LWS_PRE;
    if (lws_write(p_wsi, m.data() + LWS_PRE, n, LWS_WRITE_BINARY) < static_cast<int>(n)) return -1;
    c.queued -= n;
    c.out.pop_front();
  }
  if (!c.out.empty()) {
    lws_callback_on_writable(p_wsi);
  } else if (c.closing) {
    lws_close_reason(p_wsi, LWS_CLOSE_STATUS_NORMAL, nullptr, 0);
    return -1;
  }
  return 0;
}

int WsDoor::onCallback(lws* p_wsi, int reason, void* p_user, void* p_in, std::size_t len) {
  switch (reason) {
    case LWS_CALLBACK_RAW_RX_FILE:
      return 0;  // the ENet socket has a datagram: the server reads it after the wait
    case LWS_CALLBACK_FILTER_NETWORK_CONNECTION: {
      std::uint32_t ip = 0;
      std::uint16_t port = 0;
      const int fd = static_cast<int>(reinterpret_cast<std::intptr_t>(p_in));
      return peerOf(fd, ip, port) && admit(ip) ? 0 : 1;
    }
    case LWS_CALLBACK_SERVER_NEW_CLIENT_INSTANTIATED:
      return instantiate(p_wsi);
    case LWS_CALLBACK_HTTP:
      return -1;  // only the upgrade to a WebSocket is served
    default:
      break;
  }
  const int slot = slotOf(p_wsi);
  if (slot < 0) return lws_callback_http_dummy(p_wsi, static_cast<lws_callback_reasons>(reason), p_user, p_in, len);
  Connection& c = m_connections[static_cast<std::size_t>(slot)];
  switch (reason) {
    case LWS_CALLBACK_ESTABLISHED:
      c.upgraded = true;
      --m_upgrading;
      m_listener.wsOpened(slot, c.ip, c.port);
      return 0;
    case LWS_CALLBACK_RECEIVE:
      return receive(slot, p_wsi, static_cast<const std::uint8_t*>(p_in), len);
    case LWS_CALLBACK_SERVER_WRITEABLE:
      return writable(slot, p_wsi);
    case LWS_CALLBACK_WS_PEER_INITIATED_CLOSE:
      if (len >= 2) {
        const auto* p_status = static_cast<const std::uint8_t*>(p_in);
        const int status = p_status[0] << 8 | p_status[1];
        if (status >= CLOSE_STATUS_BASE && status < CLOSE_STATUS_BASE + 1000) {
          c.close_code = static_cast<std::uint32_t>(status - CLOSE_STATUS_BASE);
        }
      }
      return 0;
    case LWS_CALLBACK_WSI_DESTROY:
      release(slot);
      return 0;
    default:
      return lws_callback_http_dummy(p_wsi, static_cast<lws_callback_reasons>(reason), p_user, p_in, len);
  }
}
