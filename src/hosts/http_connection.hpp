#pragma once
// One request on one accepted connection of the loopback bridge: reading it
// within the size limits, the Host and token checks, and the three kinds of
// answer (a command, the event stream, an interface file).

#include <chrono>
#include <cstdint>
#include <functional>
#include <string_view>

#include "app/json_args.hpp"
#include "base/unique_fd.hpp"
#include "hosts/http_bridge.hpp"

namespace virelda::hosts {

// How long a client has to send a request's head, however slowly it trickles
// in: a connection that sends one byte now and then would otherwise hold its
// slot for ever.
inline constexpr std::chrono::seconds kHeadDeadline{10};

// The same for a request's body once its head has come: this long, and as
// many seconds more as the body has mebibytes, however slowly it trickles in,
// so that slow bodies cannot hold every slot either.
inline constexpr std::chrono::seconds kBodyDeadline{10};

// The deadline of a body of `length` bytes whose head came at `start`.
[[nodiscard]] std::chrono::steady_clock::time_point body_deadline(std::chrono::steady_clock::time_point start,
                                                                  std::uint64_t length);

// Called once the request's head has arrived whole; false when the
// connection's slot was taken back meanwhile, and the request is dropped.
using HeadArrived = std::function<bool()>;

// Reads one request from `fd`, answers it and returns; the caller closes the
// socket. The head must arrive whole within kHeadDeadline of the start, or
// the connection is answered 408. Returns early, without an answer, when the
// bridge is stopping or `head_arrived` says no.
void serve_request(const BridgeContext& context, int fd, const HeadArrived& head_arrived);

// Answers a connection that cannot be served now with 503 and `reason`
// (over the limit, or no thread for it) and closes it, without reading its
// request and without waiting for the client at any step.
inline constexpr std::string_view kTooManyConnections = "too many connections\n";
void refuse_busy(base::UniqueFd fd, std::string_view reason = kTooManyConnections);

// The arguments of a command from a request body: JSON as sent; no body (or
// only blanks) as no arguments; anything else as a raw-bytes payload, which
// every command with arguments refuses with the dispatcher's own text.
[[nodiscard]] app::Payload payload_from_body(std::string_view body);

}  // namespace virelda::hosts
