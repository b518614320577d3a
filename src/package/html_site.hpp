#pragma once
// The HTML page of a package: the viewer page with the site's title and data
// put in, written as "index.html" beside the package's media folder.

#include <optional>
#include <string>
#include <string_view>

#include "package/package_plan.hpp"

namespace virelda::package {

// The viewer page with `title` HTML-escaped ("&", "<", ">") as the content of
// its title element and `site_data` as the content of its data element. In
// the data every "</" is written "<\/" and every "<!--" "<\u0021--": JSON
// reads both back unchanged, and no text of the tree can end the data element
// or turn the page's own script into data. Each text goes only where its
// placeholder stands, so a title that reads like the other placeholder stays
// a title.
[[nodiscard]] std::string fill_viewer_page(std::string_view title, std::string_view site_data);

// The whole page of the plan's site (`site_data_json`); `title` is the
// package's base name, `root` the root person's xref, none for the scope "all".
[[nodiscard]] std::string write_html_site(const PlannedPackage& plan, std::string_view title,
                                          const std::optional<std::string>& root);

}  // namespace virelda::package
