/*
 * Turns the text of one request head into an HttpRequest or into a refusal with a status and a
 * reason, answers questions about the parsed request, and builds the head of the answer.
 * find_head_end tells how much text belongs to parse_request_head; the request that comes out is
 * what body_length, host_allowed, bearer_token and cookie_value work on. They look header names up
 * in lower case, which works because parsing lowers each name as it stores it. The views handed
 * out point into the request's own strings, so the request must outlive them. Nothing is
 * remembered between calls.
 */
#include "hosts/http_parse.hpp"

#include <algorithm>
#include <charconv>
#include <limits>

#include "base/ascii_case.hpp"
#include "bridge/percent_decode.hpp"

namespace virelda::hosts {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Refuses blanks, control characters, bytes from 0x7f up and the separators listed. The raw string
// begins with a double quote, so that one is refused too.
bool is_token_char(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u <= 0x20 || u >= 0x7f) return false;
  return std::string_view(R"("(),/:;<=>?@[\]{})").find(c) == std::string_view::npos;
}

bool is_token(std::string_view text) { return !text.empty() && std::ranges::all_of(text, is_token_char); }

// Field values may hold blanks and tabs but no other control character: a
// stray CR or LF inside a line is how requests get smuggled.
bool is_field_value(std::string_view text) {
  return std::ranges::none_of(text, [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u < 0x20 && c != '\t') || u == 0x7f;
  });
}

std::string_view trim_blanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Gives a value that converts to any std::expected with HttpError, so functions with different
// results can all return it directly.
std::unexpected<HttpError> refuse(int status, std::string reason) {
  return std::unexpected(HttpError{status, std::move(reason)});
}

// Splits first and decodes afterwards, so an encoded %26 or %3D stays inside its name or value.
// "a=1&&b" gives (a, 1) and (b, empty): the empty part is skipped, and a part without '=' has an
// empty value. Repeated names are all kept, in the order sent.
std::expected<std::vector<std::pair<std::string, std::string>>, HttpError> parse_query(std::string_view query) {
  std::vector<std::pair<std::string, std::string>> pairs;
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string_view part = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    if (part.empty()) continue;
    // Only the first '=' separates: "a=b=c" is the name "a" with the value "b=c".
    const std::size_t eq = part.find('=');
    auto name = bridge::percent_decode(part.substr(0, eq), bridge::PlusMeans::Space);
    auto value = bridge::percent_decode(eq == std::string_view::npos ? std::string_view() : part.substr(eq + 1),
                                        bridge::PlusMeans::Space);
    if (!name || !value) return refuse(400, "bad query");
    pairs.emplace_back(std::move(*name), std::move(*value));
  }
  return pairs;
}

// Takes digits only, with no sign, blank or trailing text. A number above 18446744073709551615
// makes from_chars report an error and gives nothing, rather than wrapping round to a small
// length.
std::optional<std::uint64_t> parse_decimal(std::string_view text) {
  std::uint64_t value = 0;
  if (text.empty() || !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::string_view> HttpRequest::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (key == name) return std::string_view(value);
  }
  return std::nullopt;
}

// Names are compared exactly, so case matters here. A parameter sent without a value gives an
// empty view, which is not the same as nothing.
std::optional<std::string_view> HttpRequest::query_value(std::string_view name) const {
  for (const auto& [key, value] : query) {
    if (key == name) return std::string_view(value);
  }
  return std::nullopt;
}

std::optional<std::size_t> find_head_end(std::string_view buffer) {
  const std::size_t end = buffer.find("\r\n\r\n");
  if (end == std::string_view::npos) return std::nullopt;
  // Steps over both line ends. For "GET / HTTP/1.1" and its blank line the search finds 14, and
  // the result 18 is where a body would start.
  return end + 4;
}

// Checks the request line, then the target, then each header, and returns the first refusal it
// meets. What it keeps is copied into the request, so the caller's buffer may change afterwards.
std::expected<HttpRequest, HttpError> parse_request_head(std::string_view head) {
  HttpRequest request;
  std::size_t line_end = head.find(kLineEnd);
  const std::string_view request_line = head.substr(0, line_end);
  head = line_end == std::string_view::npos ? std::string_view() : head.substr(line_end + kLineEnd.size());

  const std::size_t first = request_line.find(' ');
  // Exactly two blanks are accepted; in "GET /a HTTP/1.1" they are at 3 and 6. Without a first
  // blank the second search is skipped, because npos + 1 would wrap to 0 and start again from the
  // front.
  const std::size_t second = first == std::string_view::npos ? first : request_line.find(' ', first + 1);
  if (second == std::string_view::npos || request_line.find(' ', second + 1) != std::string_view::npos) {
    return refuse(400, "bad request line");
  }
  const std::string_view method = request_line.substr(0, first);
  const std::string_view target = request_line.substr(first + 1, second - first - 1);
  const std::string_view version = request_line.substr(second + 1);
  if (!is_token(method)) return refuse(400, "bad method");
  if (version != "HTTP/1.1" && version != "HTTP/1.0") return refuse(505, "unsupported HTTP version");
  // Only the origin form: a full address or "*" names no file of ours.
  if (target.empty() || target.front() != '/' ||
      !std::ranges::all_of(target, [](char c) { return c > 0x20 && c < 0x7f; })) {
    return refuse(400, "bad request target");
  }
  request.method = method;
  request.target = target;
  // Looked for in the target as sent, so an encoded %3F stays part of the path. The decoded path
  // may hold characters the check above refuses in raw form, such as a blank from %20.
  const std::size_t question = target.find('?');
  auto path = bridge::percent_decode(target.substr(0, question));
  if (!path) return refuse(400, "bad path");
  request.path = std::move(*path);
  if (question != std::string_view::npos) {
    auto query = parse_query(target.substr(question + 1));
    if (!query) return std::unexpected(query.error());
    request.query = std::move(*query);
  }

  while (!head.empty()) {
    line_end = head.find(kLineEnd);
    const std::string_view line = head.substr(0, line_end);
    head = line_end == std::string_view::npos ? std::string_view() : head.substr(line_end + kLineEnd.size());
    if (line.empty()) break;  // the blank line that ends the head
    const std::size_t colon = line.find(':');
    // A line folded onto the one before starts with a blank; a blank before
    // the colon hides the name. Both are refused, as the standard asks.
    if (colon == std::string_view::npos || !is_token(line.substr(0, colon))) return refuse(400, "bad header line");
    const std::string_view value = trim_blanks(line.substr(colon + 1));
    if (!is_field_value(value)) return refuse(400, "bad header value");
    std::string name = base::ascii_lower(line.substr(0, colon));
    // header() returns the first match, so host_allowed would judge one Host and overlook a
    // second. The test comes before the new header is stored, or it would find itself.
    if (name == "host" && request.header("host")) return refuse(400, "more than one Host header");
    request.headers.emplace_back(std::move(name), value);
  }
  return request;
}

// Transfer-Encoding is refused first, even beside a valid Content-Length. Repeated lengths are
// compared as numbers: "5" and "05" agree, while "5" and "6" are answered 400.
std::expected<std::uint64_t, HttpError> body_length(const HttpRequest& request, std::uint64_t limit) {
  if (request.header("transfer-encoding")) return refuse(501, "chunked bodies are not supported");
  std::optional<std::uint64_t> length;
  for (const auto& [name, value] : request.headers) {
    if (name != "content-length") continue;
    const auto parsed = parse_decimal(value);
    if (!parsed || (length && *length != *parsed)) return refuse(400, "bad Content-Length");
    length = parsed;
  }
  // The limit itself is still allowed; only a longer body gets 413.
  if (length && *length > limit) return refuse(413, "request body too large");
  return length.value_or(0);
}

// The whole value must match, port included. On port 8080 "LocalHost:8080" passes, while
// "localhost" alone and "localhost:8080.example" do not. A request without a Host header is
// refused.
bool host_allowed(const HttpRequest& request, std::uint16_t port) {
  const auto host = request.header("host");
  if (!host) return false;
  const std::string lower = base::ascii_lower(*host);
  const std::string suffix = ":" + std::to_string(port);
  for (std::string_view name : {"127.0.0.1", "localhost"}) {
    if (lower == std::string(name) + suffix) return true;
    // A browser leaves out the default port.
    if (port == 80 && lower == name) return true;
  }
  return false;
}

std::optional<std::string_view> bearer_token(const HttpRequest& request) {
  const auto value = request.header("authorization");
  constexpr std::string_view kScheme = "bearer ";
  // The size test demands at least one character after the scheme's blank. The scheme matches in
  // any case, but the token is returned with its case as sent.
  if (!value || value->size() <= kScheme.size() ||
      !base::ascii_equal_ignoring_case(value->substr(0, kScheme.size()), kScheme)) {
    return std::nullopt;
  }
  return trim_blanks(value->substr(kScheme.size()));
}

// Goes through every Cookie header and returns the first match; the name is case-sensitive. Only
// the first '=' splits a pair, so "t=ab==" gives "ab==" for "t". Pairs without '=' are passed
// over.
std::optional<std::string_view> cookie_value(const HttpRequest& request, std::string_view name) {
  for (const auto& [key, value] : request.headers) {
    if (key != "cookie") continue;
    std::string_view rest = value;
    while (!rest.empty()) {
      const std::size_t semicolon = rest.find(';');
      const std::string_view pair = trim_blanks(rest.substr(0, semicolon));
      rest = semicolon == std::string_view::npos ? std::string_view() : rest.substr(semicolon + 1);
      const std::size_t eq = pair.find('=');
      if (eq != std::string_view::npos && pair.substr(0, eq) == name) return pair.substr(eq + 1);
    }
  }
  return std::nullopt;
}

// A status without a case here still gives a well-formed status line, with "Unknown" as its text,
// so a new status needs its own case.
std::string_view status_text(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 408:
      return "Request Timeout";
    case 413:
      return "Content Too Large";
    case 422:
      return "Unprocessable Content";
    case 431:
      return "Request Header Fields Too Large";
    case 500:
      return "Internal Server Error";
    case 501:
      return "Not Implemented";
    case 503:
      return "Service Unavailable";
    case 505:
      return "HTTP Version Not Supported";
    default:
      return "Unknown";
  }
}

// Without a length the client learns that the body has ended when the connection closes, which the
// Connection header announces. Names and values in `extra` go in as they are, so they must hold no
// CR or LF.
std::string response_head(int status, std::string_view content_type, std::optional<std::uint64_t> content_length,
                          const std::vector<std::pair<std::string, std::string>>& extra) {
  std::string head = "HTTP/1.1 " + std::to_string(status) + " " + std::string(status_text(status)) + "\r\n";
  auto add = [&head](std::string_view name, std::string_view value) {
    head.append(name).append(": ").append(value).append(kLineEnd);
  };
  add("Content-Type", content_type);
  if (content_length) add("Content-Length", std::to_string(*content_length));
  add("Content-Security-Policy", kContentSecurityPolicy);
  add("X-Content-Type-Options", "nosniff");
  add("Cache-Control", "no-store");
  add("Connection", "close");
  // Added after the fixed headers without replacing them: a Cache-Control in `extra` would be a
  // second line beside no-store.
  for (const auto& [name, value] : extra) add(name, value);
  head.append(kLineEnd);
  return head;
}

}  // namespace virelda::hosts
