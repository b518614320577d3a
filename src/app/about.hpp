#pragma once
// The about window: who made the program, its version and site, and the
// notices on the models, data and libraries that come with it.

#include <optional>
#include <string>
#include <string_view>

#include "app/json_args.hpp"

namespace virelda::app {

struct AboutInfo {
  std::string product;  // maker and product name
  std::string version;
  std::string site;
  std::string notices;  // Markdown
};

// The notices are Dutch only when `lang` is exactly "nl"; the language of the
// core's own texts plays no part, since the about window asks for its own.
[[nodiscard]] AboutInfo about_info(std::optional<std::string_view> lang);

// {"product":…,"version":…,"site":…,"notices":…}
void to_json(json& j, const AboutInfo& info);

}  // namespace virelda::app
