#pragma once
// A DATE value as a document prints it for a reader: the month by its name,
// the qualifier and the range in words, a dual year as written and a calendar
// other than the Gregorian named after the date, in the user's language
// (`base::DUTCH`). The tree keeps its value as stored; only what is printed
// changes.

#include <string>
#include <string_view>

namespace virelda::gedcom {

// "4 juni 1738" / "4 June 1738", "omstreeks 1969" / "about 1969", "van 1900 tot
// 1910" / "from 1900 to 1910", "12 March 1637/38", "12 March 1638 (Julian)",
// "1 Tishrei 5780 (Hebrew)"; an interpreted date "INT 1900 (census)" as its
// date followed by its phrase; a day and month without a year ("20 JUL") as
// "20 juli" / "20 July"; a text that is no date trimmed and otherwise as it
// stands; the empty text for an empty value.
[[nodiscard]] std::string worded_date(std::string_view text);

}  // namespace virelda::gedcom
