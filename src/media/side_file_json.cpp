#include "media/side_file_json.hpp"

#include <set>
#include <string>
#include <vector>

namespace virelda::media {

std::optional<app::json> parse_side_file(std::string_view text) {
  std::vector<std::set<std::string>> open_objects;
  bool repeated = false;
  const app::json::parser_callback_t watch_keys = [&](int, app::json::parse_event_t event, app::json& parsed) {
    if (event == app::json::parse_event_t::object_start) {
      open_objects.emplace_back();
    } else if (event == app::json::parse_event_t::object_end) {
      if (!open_objects.empty()) open_objects.pop_back();
    } else if (event == app::json::parse_event_t::key && !open_objects.empty()) {
      repeated = !open_objects.back().insert(parsed.get<std::string>()).second || repeated;
    }
    return true;
  };
  app::json value = app::json::parse(text.begin(), text.end(), watch_keys, /*allow_exceptions=*/false);
  if (value.is_discarded() || repeated) return std::nullopt;
  return value;
}

}  // namespace virelda::media
