#pragma once
// One request on one accepted connection of the loopback bridge: reading it
// within the size limits, the Host and token checks, and the three kinds of
// answer (a command, the event stream, an interface file).

#include <string_view>

#include "app/json_args.hpp"
#include "base/unique_fd.hpp"
#include "hosts/http_bridge.hpp"

namespace virelda::hosts {

// Reads one request from `fd`, answers it and returns; the caller closes the
// socket. Returns early, without an answer, when the bridge is stopping.
void serve_request(const BridgeContext& context, int fd);

// Answers a connection over the limit with 503 and closes it, without
// reading its request and without waiting for the client at any step.
void refuse_busy(base::UniqueFd fd);

// The arguments of a command from a request body: JSON as sent; no body (or
// only blanks) as no arguments; anything else as a raw-bytes payload, which
// every command with arguments refuses with the dispatcher's own text.
[[nodiscard]] app::Payload payload_from_body(std::string_view body);

}  // namespace virelda::hosts
