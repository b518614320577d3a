// Reads arbitrary bytes as the head of an HTTP request to the loopback
// bridge, as a local page or program may send it. Besides not crashing: a
// head that was read has a method and a path without NUL bytes, and every
// check on it answers without throwing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "hosts/http_parse.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace virelda::hosts;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto end = find_head_end(bytes);
  if (end && *end > bytes.size()) std::abort();
  const auto request = parse_request_head(end ? bytes.substr(0, *end) : bytes);
  if (!request) {
    if (request.error().status < 400 || request.error().status > 599) std::abort();
    return 0;
  }
  if (request->method.empty() || request->path.find('\0') != std::string::npos) std::abort();
  (void)body_length(*request, 1 << 20);
  (void)host_allowed(*request, 8080);
  (void)bearer_token(*request);
  (void)cookie_value(*request, "virelda_token_8080");
  (void)request->query_value("token");
  return 0;
}
