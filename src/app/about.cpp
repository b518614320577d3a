#include "app/about.hpp"

#include <fmt/format.h>

#include "app/template_files.hpp"
#include "base/product.hpp"

namespace virelda::app {
namespace {

// The notices are Markdown files of their own (templates/NOTICES.md and
// NOTICES.nl.md, compiled in); {name}, {site} and {contact} come from the
// product identity, so the notices never disagree with the header of a saved
// file.
std::string_view notices_template(bool dutch) {
  return base::embedded_text(template_files(), dutch ? "NOTICES.nl.md" : "NOTICES.md");
}

}  // namespace

AboutInfo about_info(std::optional<std::string_view> lang) {
  const bool dutch = lang.has_value() && *lang == "nl";
  const std::string notices =
      fmt::format(fmt::runtime(notices_template(dutch)), fmt::arg("name", base::product::kName),
                  fmt::arg("site", base::product::kWebsite), fmt::arg("contact", base::product::kLicensingContact));
  return AboutInfo{std::string(base::product::kFullName), std::string(base::product::kVersion),
                   std::string(base::product::kWebsite), notices};
}

void to_json(json& j, const AboutInfo& info) {
  j = json{{"product", info.product}, {"version", info.version}, {"site", info.site}, {"notices", info.notices}};
}

}  // namespace virelda::app
