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

}  // namespace

std::expected<std::unique_ptr<HttpBridge>, std::string> HttpBridge::start(app::AppState& state, MainLoop& main_loop,
                                                                          SseHub& events, BridgeOptions options) {
  auto listen_fd = listen_on_loopback(options.port);
  if (!listen_fd) return std::unexpected(listen_fd.error());
  const int wake_fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wake_fd < 0) {
    std::string error = std::string("eventfd: ") + std::strerror(errno);
    ::close(*listen_fd);
    return std::unexpected(std::move(error));
  }
  std::unique_ptr<HttpBridge> bridge(new HttpBridge(state, main_loop, events, std::move(options), *listen_fd, wake_fd));
  bridge->acceptor_ = std::thread([raw = bridge.get()] { raw->accept_loop(); });
  return bridge;
}

HttpBridge::HttpBridge(app::AppState& state, MainLoop& main_loop, SseHub& events, BridgeOptions options, int listen_fd,
                       int wake_fd)
    : options_(std::move(options)),
      listen_fd_(listen_fd),
      wake_fd_(wake_fd),
      port_(local_port(listen_fd)),
      context_{state, main_loop, events, options_, port_, stopping_} {}

HttpBridge::~HttpBridge() {
  stop();
  ::close(wake_fd_);
}

std::string HttpBridge::url() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/?token=" + options_.token;
}

void HttpBridge::accept_loop() {
  pollfd fds[2] = {{listen_fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
  while (!stopping_.load()) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents != 0) return;
    if ((fds[0].revents & POLLIN) == 0) continue;
    const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;  // the client gave up before we took it, or no fd left for now
    reap_finished();
    std::unique_lock lock(connections_mutex_);
    if (stopping_.load()) {
      ::close(fd);
      return;
    }
    if (!make_room()) {
      lock.unlock();
      refuse_busy(fd);
      continue;
    }
    set_io_timeout(fd, kIoTimeout);
    Connection& connection = connections_.emplace_back();
    connection.fd = fd;
    connection.thread = std::thread([this, &connection] { serve(connection); });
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
  ::shutdown(idle->fd, SHUT_RDWR);
  idle->reclaimed = true;
  return true;
}

void HttpBridge::serve(Connection& connection) {
  serve_request(context_, connection.fd, [this, &connection] {
    const std::lock_guard lock(connections_mutex_);
    if (connection.reclaimed) return false;
    connection.reading_head = false;
    return true;
  });
  finish_sending(connection.fd);
  // Closed under the lock, so that `stop` never shuts down a number that has
  // meanwhile been given to another file.
  const std::lock_guard lock(connections_mutex_);
  ::close(connection.fd);
  connection.fd = -1;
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
  (void)!::write(wake_fd_, &one, sizeof one);
  if (acceptor_.joinable()) acceptor_.join();
  ::close(listen_fd_);
  context_.events.close_all();
  std::list<Connection> all;
  {
    const std::lock_guard lock(connections_mutex_);
    // Wakes every thread blocked on its socket; each then ends on its own.
    for (Connection& connection : connections_) {
      if (connection.fd >= 0) ::shutdown(connection.fd, SHUT_RDWR);
    }
    all.splice(all.end(), connections_);
  }
  for (Connection& connection : all) connection.thread.join();
}

}  // namespace virelda::hosts
