/*
 * Wraps the socket calls of a loopback server: listening, sending, receiving and waiting until a
 * deadline. Descriptors are plain ints that stay the caller's to close; only listen_on_loopback
 * closes one, its own, when it fails. send_all, wait_readable and receive_some repeat a call that
 * a signal interrupted.
 */
#include "hosts/socket_io.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace virelda::hosts {

namespace {

std::string system_error(std::string_view what) { return std::string(what) + ": " + std::strerror(errno); }

}  // namespace

std::expected<int, std::string> listen_on_loopback(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::unexpected(system_error("socket"));
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 64) != 0) {
    // Built before close, which may change errno.
    std::string error = system_error("cannot listen on 127.0.0.1:" + std::to_string(port));
    ::close(fd);
    return std::unexpected(std::move(error));
  }
  return fd;
}

// After listening on port 0 this tells which port the system picked; 0 means the query failed.
std::uint16_t local_port(int fd) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
  return ntohs(address.sin_port);
}

void set_io_timeout(int fd, std::chrono::seconds timeout) {
  timeval tv{};
  tv.tv_sec = static_cast<time_t>(timeout.count());
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

// send may take only part of the bytes, so the rest is offered again. After false, some of them
// may already have gone out.
bool send_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

void send_now(int fd, std::string_view bytes) {
  // Input already received is read first, up to 64 KiB: closing a socket with unread data can
  // reset the connection and lose the answer.
  char sink[4096];
  // Bounded, so that a client that keeps sending cannot hold the caller.
  for (int chunk = 0; chunk < 16 && ::recv(fd, sink, sizeof sink, MSG_DONTWAIT) > 0; ++chunk) {
  }
  (void)!::send(fd, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
  ::shutdown(fd, SHUT_WR);
}

bool wait_readable(int fd, std::chrono::steady_clock::time_point deadline) {
  pollfd poll_fd{fd, POLLIN, 0};
  while (true) {
    // Rounded up, so 0.4 ms left still waits 1 ms instead of counting as over.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) return false;
    // At most a minute at a time, which keeps the cast to int in range; the loop waits on until
    // the deadline.
    const int ready = ::poll(&poll_fd, 1, static_cast<int>(std::min<long long>(left, 60'000)));
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return true;  // the read that follows reports it
  }
}

bool peer_closed(int fd) {
  // A client that has shut down only its sending side counts as closed too.
  pollfd poll_fd{fd, POLLRDHUP, 0};
  return ::poll(&poll_fd, 1, 0) > 0 && (poll_fd.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

// Appends at most `max` bytes and cuts the buffer back to what came. Returns 0 when the peer has
// closed and -1 on an error, with the buffer's old content kept.
long receive_some(int fd, std::string& buffer, std::size_t max) {
  const std::size_t old_size = buffer.size();
  buffer.resize(old_size + max);
  ssize_t got = -1;
  do {
    got = ::recv(fd, buffer.data() + old_size, max, 0);
  } while (got < 0 && errno == EINTR);
  buffer.resize(old_size + static_cast<std::size_t>(got > 0 ? got : 0));
  return static_cast<long>(got);
}

void finish_sending(int fd) {
  ::shutdown(fd, SHUT_WR);
  constexpr int kLingerMs = 500;
  constexpr std::size_t kDrainLimit = 1 << 20;
  char sink[16384];
  std::size_t drained = 0;
  pollfd poll_fd{fd, POLLIN, 0};
  // Reads on so that unread input does not reset the connection at close; ends when the client
  // closes, is silent for 500 ms or has sent 1 MiB.
  while (drained<kDrainLimit&& ::poll(&poll_fd, 1, kLingerMs)> 0) {
    const ssize_t got = ::recv(fd, sink, sizeof sink, MSG_DONTWAIT);
    if (got <= 0) break;
    drained += static_cast<std::size_t>(got);
  }
}

}  // namespace virelda::hosts
