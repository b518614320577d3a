#pragma once
// The two trees of a merge write one date in many hands: "3 mei 1850",
// "03-05-1850", "1850/05/03", "omstreeks 1850", "tussen 1850 en 1860",
// "ABT 1850". Both sides are brought to one GEDCOM form before they are
// compared, so the same date written two ways counts as the same and a
// difference that remains is a real one.
//
// A canonical single date is "3 MAY 1850", "MAY 1850" or "1850"; a canonical
// date text is such a date, or a qualifier and one ("ABT 1850"), or a range
// ("BET 1850 AND 1860", "FROM 3 MAY 1850 TO 1851"). Month names, qualifiers
// and range words are recognised in Dutch, German, French and English.

#include <optional>
#include <string>
#include <string_view>

#include "gedcom/node.hpp"

namespace virelda::merge {

// The canonical date text of `text`; text that cannot be read as a date comes
// back trimmed and otherwise unchanged, and a blank text gives "". Never fails.
[[nodiscard]] std::string canonical_date(std::string_view text);

// One date without qualifier or range, in canonical form; none when the text
// is not one date in a form read here. Every number of the text must find its
// place in the date: "1850-05", "1850 1851" and "5 1850" give none rather than
// a date that drops part of what was written.
[[nodiscard]] std::optional<std::string> canonical_date_part(std::string_view text);

// Replaces the value of every DATE line in the subtree, the node itself
// included, by its canonical date text when that differs.
void canonicalize_dates(gedcom::Node& node);

// Whether the two date texts stand for the same date: equal ignoring ASCII
// case as written or in canonical form, equal once parsed and printed, or
// equal in their GEDCOM 7 form. Symmetric.
[[nodiscard]] bool dates_equal(std::string_view a, std::string_view b);

}  // namespace virelda::merge
