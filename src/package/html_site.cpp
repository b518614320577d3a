/*
 * Turns a planned package into one self-contained string of HTML. The plan becomes JSON, and the
 * template is then copied in three slices with the escaped title and the escaped JSON between
 * them.
 */
#include "package/html_site.hpp"

#include <algorithm>
#include <array>

#include "base/xml_escape.hpp"
#include "package/site_data.hpp"
#include "package/viewer_page.hpp"

namespace virelda::package {

namespace {

struct Replacement {
  std::string_view from;
  std::string_view to;
};
// Inside a script element "</" could end it, and "<!--" followed by "<script"
// would have the parser run on past its end; both are JSON escapes here.
constexpr std::array<Replacement, 2> kScriptDataEscapes = {{{"</", "<\\/"}, {"<!--", "<\\u0021--"}}};

void append_script_data(std::string& out, std::string_view data) {
  std::size_t plain = 0;  // start of the text not yet copied
  for (std::size_t at = data.find('<'); at != std::string_view::npos; at = data.find('<', at + 1)) {
    const std::string_view rest = data.substr(at);
    const auto escape = std::ranges::find_if(
        kScriptDataEscapes, [rest](const Replacement& replacement) { return rest.starts_with(replacement.from); });
    // A "<" that opens neither sequence stays in the pending run and is copied with it later. For
    // a<b</c the first "<" is passed over, the second copies "a<b", adds the escape and sets
    // `plain` to 5, and the last append adds "c".
    if (escape == kScriptDataEscapes.end()) continue;
    out.append(data.substr(plain, at - plain));
    out += escape->to;
    plain = at + escape->from.size();
  }
  out.append(data.substr(plain));
}

}  // namespace

std::string fill_viewer_page(std::string_view title, std::string_view site_data) {
  const std::string_view page = viewer_page_template();
  // Both positions come from the untouched template, which must hold both placeholders with the
  // title's first: the middle slice has the unsigned length `data_at - after_title`.
  const std::size_t title_at = page.find(kTitlePlaceholder);
  const std::size_t data_at = page.find(kDataPlaceholder);
  const std::size_t after_title = title_at + kTitlePlaceholder.size();
  std::string out;
  out.reserve(page.size() + title.size() + site_data.size() + site_data.size() / 64);
  out += page.substr(0, title_at);
  out += base::xml_escape(title);
  out += page.substr(after_title, data_at - after_title);
  append_script_data(out, site_data);
  out += page.substr(data_at + kDataPlaceholder.size());
  return out;
}

std::string write_html_site(const PlannedPackage& plan, std::string_view title,
                            const std::optional<std::string>& root) {
  return fill_viewer_page(title, site_data_json(plan, title, root));
}

}  // namespace virelda::package
