#pragma once
// Thin wrappers over the POSIX socket calls the loopback bridge needs, with
// the retries and flags that are easy to forget: EINTR, short writes, and no
// SIGPIPE when the browser has gone away.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace virelda::hosts {

// A listening TCP socket on 127.0.0.1 only; port 0 lets the system choose a
// free one.
[[nodiscard]] std::expected<int, std::string> listen_on_loopback(std::uint16_t port);

// The port a bound socket ended up on.
[[nodiscard]] std::uint16_t local_port(int fd);

// Gives up a blocked read or write after `timeout`, so an idle or stalled
// client cannot hold its thread for ever.
void set_io_timeout(int fd, std::chrono::seconds timeout);

// Writes all of `bytes`; false when the peer has gone or the write timed out.
[[nodiscard]] bool send_all(int fd, std::string_view bytes);

// Sends what the socket takes at once and ends our side, never waiting: for
// a short answer to a fresh connection, which always fits. What the client
// had sent already is read and dropped, so that closing does not reset the
// connection before the client has read the answer.
void send_now(int fd, std::string_view bytes);

// Waits until `fd` has something to read (or has been closed) or `deadline`
// passes; false at the deadline.
[[nodiscard]] bool wait_readable(int fd, std::chrono::steady_clock::time_point deadline);

// True when the peer has closed the connection or it has failed, looked at
// without waiting and without reading.
[[nodiscard]] bool peer_closed(int fd);

// Appends what arrives (at most `max` bytes) to `buffer`; the count read, 0
// at the end of the stream, -1 on an error or a timeout.
[[nodiscard]] long receive_some(int fd, std::string& buffer, std::size_t max);

// Ends our side, then reads and drops what the client still sends for a
// moment; the caller closes the socket after. Closing with unread data makes
// the system reset the connection, and the client may lose the answer it has
// not read yet.
void finish_sending(int fd);

}  // namespace virelda::hosts
