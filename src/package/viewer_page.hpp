#pragma once
// The page of a package's HTML site: one fixed text that carries its style
// sheet and its script, and that opens from disk in any browser, loading
// nothing but the media files beside it.

#include <string_view>

namespace virelda::package {

// Stands for the HTML-escaped site title, the whole content of the title
// element; once in the page.
inline constexpr std::string_view kTitlePlaceholder = "__TITLE__";
// Stands for the site's data as JSON, the whole content of the script element
// with id "data" (type "application/json"); once in the page. The page's
// script builds every view from it.
inline constexpr std::string_view kDataPlaceholder = "__DATA__";

// The page with both placeholders.
[[nodiscard]] std::string_view viewer_page_template();

}  // namespace virelda::package
