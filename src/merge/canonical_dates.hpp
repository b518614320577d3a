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
// and range words are recognised in Dutch, German, French and English; what
// the date means is read by the tree's date parser (gedcom/date.hpp).

#include <optional>
#include <string>
#include <string_view>

#include "gedcom/date.hpp"
#include "gedcom/node.hpp"

namespace virelda::merge {

// The canonical date text of `text`; text that cannot be read as a date comes
// back trimmed and otherwise unchanged, and a blank text gives "". Never fails.
[[nodiscard]] std::string canonical_date(std::string_view text);

// One date without qualifier or range, in canonical form; none when the text
// is not one date in a form read here. Every number of the text must find its
// place in the date: "1850-05", "1850 1851" and "5 1850" give none rather than
// a date that drops part of what was written. A calendar named in front
// ("@#DJULIAN@ 3 mei 1638", "JULIAN 1638") stays in front of the date.
[[nodiscard]] std::optional<std::string> canonical_date_part(std::string_view text);

// Replaces the value of every DATE line in the subtree, the node itself
// included, by its canonical date text when that differs.
void canonicalize_dates(gedcom::Node& node);

// A date as the merge compares it: its canonical text read by the tree's
// date parser and brought to one form where programs write one day in
// several. A dual year, "12 MAR 1637/38" of a year that began on 25 March, is
// the Julian date of the later year, as "@#DJULIAN@ 12 MAR 1638" (GEDCOM
// 5.5.1) and "JULIAN 12 MAR 1638" (GEDCOM 7) write it; the other part of a
// range with a Julian part is Julian too; a Hebrew or French Republican date
// with its day is the Gregorian date of that day. Free text stays free text.
[[nodiscard]] gedcom::GedcomDate compared_date(std::string_view text);

// Whether the two date texts stand for the same date: equal ignoring ASCII
// case as written or in canonical form, equal once parsed and printed (a dual
// year by its first year), equal in their GEDCOM 7 form, or the same
// compared_date. Symmetric.
[[nodiscard]] bool dates_equal(std::string_view a, std::string_view b);

// A date text as the user reads it: a date in another calendar than the
// Gregorian printed without escape or calendar word and its calendar named
// after it, in the language of the moment ("12 MAR 1638 (juliaanse
// kalender)"); any other text trimmed, and as written but for the name of a
// calendar.
[[nodiscard]] std::string shown_date(std::string_view text);

}  // namespace virelda::merge
