#pragma once
// One request on one accepted connection of the loopback bridge: reading it
// within the size limits, the Host and token checks, and the three kinds of
// answer (a command, the event stream, an interface file).

#include <chrono>
#include <functional>
#include <string_view>

#include "app/json_args.hpp"
#include "hosts/http_bridge.hpp"

namespace virelda::hosts {

// How long a client has to send a request's head, however slowly it trickles
// in: a connection that sends one byte now and then would otherwise hold its
// slot for ever.
inline constexpr std::chrono::seconds kHeadDeadline{10};

// Called once the request's head has arrived whole; false when the
// connection's slot was taken back meanwhile, and the request is dropped.
using HeadArrived = std::function<bool()>;

// Reads one request from `fd`, answers it and returns; the caller closes the
// socket. The head must arrive whole within kHeadDeadline of the start, or
// the connection is answered 408. Returns early, without an answer, when the
// bridge is stopping or `head_arrived` says no.
void serve_request(const BridgeContext& context, int fd, const HeadArrived& head_arrived);

// Answers a connection over the limit with 503 and closes it, without
// reading its request and without waiting for the client at any step.
void refuse_busy(int fd);

// The arguments of a command from a request body: JSON as sent; no body (or
// only blanks) as no arguments; anything else as a raw-bytes payload, which
// every command with arguments refuses with the dispatcher's own text.
[[nodiscard]] app::Payload payload_from_body(std::string_view body);

}  // namespace virelda::hosts
