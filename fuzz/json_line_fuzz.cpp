// Reads arbitrary bytes as one request line of the command-line host, then
// reads every argument of it as each kind of argument the commands take
// (texts, numbers, lists, optional values and the edit records). Nothing is
// run: the point is that no request line or argument can crash the reading,
// and that a refused line or argument comes with a reason.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/patches.hpp"
#include "hosts/json_lines.hpp"

namespace {

using namespace virelda;

template <class T>
void read_as(const app::Payload& payload, std::string_view key) {
  const auto value = app::read_argument<T>("fuzz", payload, key);
  if (!value && value.error().empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const auto request = hosts::parse_request_line(line);
  if (!request) {
    if (request.error().text.empty()) std::abort();
    (void)hosts::reply_line(request.error().id, std::unexpected(request.error().text));
    return 0;
  }
  std::vector<std::string> keys{"path"};
  if (request->payload.value.is_object())
    for (const auto& [key, value] : request->payload.value.items()) keys.push_back(key);
  for (const std::string& key : keys) {
    read_as<std::string>(request->payload, key);
    read_as<std::optional<std::string>>(request->payload, key);
    read_as<std::uint64_t>(request->payload, key);
    read_as<std::uint32_t>(request->payload, key);
    read_as<float>(request->payload, key);
    read_as<bool>(request->payload, key);
    read_as<std::vector<std::string>>(request->payload, key);
    read_as<app::PersonPatch>(request->payload, key);
    read_as<app::FamilyPatch>(request->payload, key);
    read_as<app::EventPatch>(request->payload, key);
  }
  (void)hosts::reply_line(request->id, app::json(request->cmd));
  return 0;
}
