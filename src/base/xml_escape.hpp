#pragma once
// Text put into XML or HTML content: the report's map and the charts (SVG),
// the title of a package's page, a font configuration. Quotes are left as
// they are, so the result is for element content, not for attribute values.

#include <string>
#include <string_view>

namespace virelda::base {

// "&", then "<", then ">" as entities; control characters other than tab,
// LF and CR left out (U+0000-U+001F, U+007F-U+009F): XML 1.0 does not allow
// most of them at all, so one in a name would make the whole document
// unreadable. Nothing else changes.
[[nodiscard]] std::string xml_escape(std::string_view text);

}  // namespace virelda::base
