#include "hosts/http_bridge.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "hosts/http_connection.hpp"
#include "hosts/socket_io.hpp"

namespace virelda::hosts {

namespace {

// A client that sends nothing, or stops reading, for this long loses its
// connection.
constexpr std::chrono::seconds kIoTimeout{30};

constexpr std::string_view kNoThread = "the system refused a thread for this connection\n";

}  // namespace

std::expected<std::unique_ptr<HttpBridge>, std::string> HttpBridge::start(app::AppState& state, MainLoop& main_loop,
                                                                          SseHub& events, BridgeOptions options) {
  auto listen_fd = listen_on_loopback(options.port);
  if (!listen_fd) return std::unexpected(listen_fd.error());
  base::UniqueFd wake_fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  if (!wake_fd) return std::unexpected(std::string("eventfd: ") + std::strerror(errno));
  std::unique_ptr<HttpBridge> bridge(
      new HttpBridge(state, main_loop, events, std::move(options), std::move(*listen_fd), std::move(wake_fd)));
  bridge->acceptor_ = std::thread([raw = bridge.get()] { raw->accept_loop(); });
  return bridge;
}

HttpBridge::HttpBridge(app::AppState& state, MainLoop& main_loop, SseHub& events, BridgeOptions options,
                       base::UniqueFd listen_fd, base::UniqueFd wake_fd)
    : options_(std::move(options)),
      listen_fd_(std::move(listen_fd)),
      wake_fd_(std::move(wake_fd)),
      port_(local_port(listen_fd_.get())),
      context_{state, main_loop, events, options_, port_, stopping_} {}

HttpBridge::~HttpBridge() { stop(); }

std::string HttpBridge::url() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/?token=" + options_.token;
}

void HttpBridge::accept_loop() {
  pollfd fds[2] = {{listen_fd_.get(), POLLIN, 0}, {wake_fd_.get(), POLLIN, 0}};
  while (!stopping_.load()) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents != 0) return;
    if ((fds[0].revents & POLLIN) == 0) continue;
    base::UniqueFd fd(::accept4(listen_fd_.get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!fd) continue;  // the client gave up before we took it, or no fd left for now
    reap_finished();
    std::unique_lock lock(connections_mutex_);
    if (stopping_.load()) return;
    if (!make_room()) {
      lock.unlock();
      refuse_busy(std::move(fd));
      continue;
    }
    set_io_timeout(fd.get(), kIoTimeout);
    if (auto refused = start_connection(std::move(fd))) {
      lock.unlock();
      refuse_busy(std::move(*refused), kNoThread);
    }
  }
}

std::optional<base::UniqueFd> HttpBridge::start_connection(base::UniqueFd fd) {
  Connection* connection = nullptr;
  try {
    connection = &connections_.emplace_back();
    connection->fd = std::move(fd);
    connection->thread = std::thread([this, connection] { serve(*connection); });
    return std::nullopt;
  } catch (const std::exception&) {
    // The system refused the thread, or the memory for it: this connection is
    // answered and closed, and the bridge goes on with those it has.
    if (connection == nullptr) return fd;
    base::UniqueFd refused = std::move(connection->fd);
    connections_.pop_back();
    return refused;
  }
}

bool HttpBridge::make_room() {
  std::size_t held = 0;
  Connection* idle = nullptr;  // the oldest: connections are kept in the order they came
  for (Connection& connection : connections_) {
    if (connection.done || connection.reclaimed) continue;
    ++held;
    if (idle == nullptr && connection.reading_head) idle = &connection;
  }
  if (held < options_.max_connections) return true;
  if (idle == nullptr) return false;
  // Wakes its thread, which then ends without an answer.
  ::shutdown(idle->fd.get(), SHUT_RDWR);
  idle->reclaimed = true;
  return true;
}

void HttpBridge::serve(Connection& connection) {
  serve_request(context_, connection.fd.get(), [this, &connection] {
    const std::lock_guard lock(connections_mutex_);
    if (connection.reclaimed) return false;
    connection.reading_head = false;
    return true;
  });
  finish_sending(connection.fd.get());
  // Closed under the lock, so that `stop` never shuts down a number that has
  // meanwhile been given to another file.
  const std::lock_guard lock(connections_mutex_);
  connection.fd.reset();
  connection.done = true;
}

void HttpBridge::reap_finished() {
  std::list<Connection> finished;
  {
    const std::lock_guard lock(connections_mutex_);
    for (auto it = connections_.begin(); it != connections_.end();) {
      auto next = std::next(it);
      if (it->done) finished.splice(finished.end(), connections_, it);
      it = next;
    }
  }
  for (Connection& connection : finished) connection.thread.join();
}

void HttpBridge::stop() {
  if (stopping_.exchange(true)) return;
  const std::uint64_t one = 1;
  (void)!::write(wake_fd_.get(), &one, sizeof one);
  if (acceptor_.joinable()) acceptor_.join();
  listen_fd_.reset();
  context_.events.close_all();
  std::list<Connection> all;
  {
    const std::lock_guard lock(connections_mutex_);
    // Wakes every thread blocked on its socket; each then ends on its own.
    for (Connection& connection : connections_) {
      if (connection.fd) ::shutdown(connection.fd.get(), SHUT_RDWR);
    }
    all.splice(all.end(), connections_);
  }
  for (Connection& connection : all) connection.thread.join();
}

}  // namespace virelda::hosts
