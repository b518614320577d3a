#pragma once
// The small part of HTTP/1.1 that the loopback bridge speaks: the request
// line and headers of one request, the query, the checks that decide whether
// a request may go further, and the response head. Pure functions over text,
// so every rule can be tested without a socket.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace virelda::hosts {

// A refusal: the status to answer and a short reason for the body.
struct HttpError {
  int status = 400;
  std::string reason;
};

struct HttpRequest {
  std::string method;
  std::string target;                                        // as sent: path and query
  std::string path;                                          // percent-decoded, without the query
  std::vector<std::pair<std::string, std::string>> query;    // decoded
  std::vector<std::pair<std::string, std::string>> headers;  // names in lower case

  // The first header of that (lower-case) name.
  [[nodiscard]] std::optional<std::string_view> header(std::string_view name) const;
  // The first query parameter of that name.
  [[nodiscard]] std::optional<std::string_view> query_value(std::string_view name) const;
};

// Where the head ends in `buffer`: the offset just after the blank line that
// closes it, or nothing while it has not arrived.
[[nodiscard]] std::optional<std::size_t> find_head_end(std::string_view buffer);

// Reads the request line and the header lines (the head up to, and possibly
// including, the blank line).
[[nodiscard]] std::expected<HttpRequest, HttpError> parse_request_head(std::string_view head);

// The body's length from Content-Length (0 when absent). Refuses a body sent
// in chunks (not supported), a bad or contradicting length, and one longer
// than `limit` (413).
[[nodiscard]] std::expected<std::uint64_t, HttpError> body_length(const HttpRequest& request, std::uint64_t limit);

// True when the Host header names this server as the page reaches it:
// "127.0.0.1:PORT" or "localhost:PORT". A page of another site whose name was
// pointed at 127.0.0.1 (DNS rebinding) sends its own name and is refused.
[[nodiscard]] bool host_allowed(const HttpRequest& request, std::uint16_t port);

// The token of "Authorization: Bearer TOKEN", if sent.
[[nodiscard]] std::optional<std::string_view> bearer_token(const HttpRequest& request);

// The value of the cookie of that name, if sent.
[[nodiscard]] std::optional<std::string_view> cookie_value(const HttpRequest& request, std::string_view name);

// "OK", "Not Found", ...
[[nodiscard]] std::string_view status_text(int status);

// The status line and headers, ending in the blank line. Every response
// carries the content policy and nosniff; `content_length` is left out for a
// stream that has no end.
[[nodiscard]] std::string response_head(int status, std::string_view content_type,
                                        std::optional<std::uint64_t> content_length,
                                        const std::vector<std::pair<std::string, std::string>>& extra = {});

inline constexpr std::string_view kContentSecurityPolicy =
    "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; "
    "connect-src 'self'; object-src 'none'; frame-ancestors 'none'; base-uri 'none'";

}  // namespace virelda::hosts
