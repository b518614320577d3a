#pragma once
// Comparing one value of the open tree ("mine") with the value of the other
// file ("incoming"): nothing to propose, an addition, a conflict, or a
// refinement when the other file says the same thing more precisely. Dates,
// places and names each have their own idea of "the same" and "compatible";
// every other value compares folded.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "merge/canonical_dates.hpp"
#include "merge/merge_change.hpp"
#include "merge/merge_stats.hpp"

namespace virelda::merge {

// How the merge reads dates: `canonical` brings a date text into the one form
// in which dates are compared and proposed (GEDCOM syntax, whatever language it
// was written in), `equal` tells whether two date texts name the same date,
// and `read` parses one for its year, month and day. Passed in, so the
// comparison works with the canonical dates of the merge without owning them.
struct DateRules {
  std::string (*canonical)(std::string_view text) = nullptr;
  bool (*equal)(std::string_view a, std::string_view b) = nullptr;
  gedcom::GedcomDate (*read)(std::string_view text) = nullptr;
};

// The rules the merge compares its persons and families by.
inline constexpr DateRules kMergeDates{canonical_date, dates_equal, compared_date};

// An event compared by its date and its place: its tag and the labels of the
// two changes.
struct EventFields {
  std::string_view tag;
  std::string_view date_label;
  std::string_view place_label;
};

// The rules a field is compared by: "DATE" for an event's date, "PLAC" for
// an event's or a residence's place, "NAME" for the name, "" (folded text)
// for the rest.
[[nodiscard]] std::string_view comparison_rule(const FieldPath& field);

// The change that writes `field`, or nothing to propose. The id is
// "{prefix}|{field}"; the field's comparison_rule picks the comparison. Counts
// the change it returns in additions, conflicts or refinements. The id is
// made, not claimed: the merge claims it in its UniqueIds when it keeps the
// change, like every other change id.
[[nodiscard]] std::optional<MergeChange> compare_value(std::string_view prefix, const FieldPath& field,
                                                       std::string_view label, std::string_view mine,
                                                       std::string_view incoming, MergeStats& stats,
                                                       const DateRules& dates);

// Whether two place texts name the same place: equal when trimmed; the same
// place key; the same place name where one side lacks the country; or the same
// canonical place name with a country.
[[nodiscard]] bool same_place(std::string_view a, std::string_view b);

// The folded place name, "|" and the folded country of a place text; the
// folded whole text, without "|", when the name folds to nothing.
[[nodiscard]] std::string place_key(std::string_view text);

// The folded words of a text cut at blanks, commas and full stops, in order,
// repeats kept, words that fold to nothing left out.
[[nodiscard]] std::vector<std::string> name_tokens(std::string_view text);

// A number that grows with the precision of a value. DATE: 0 for free text, 1
// for an approximate, before, after or range date, 2 to 4 for an exact date
// with a year, a month or a day. NAME: the number of given-name words, at most
// 6. Any other rule: 0.
[[nodiscard]] std::size_t value_precision(std::string_view rule, std::string_view value, const DateRules& dates);

}  // namespace virelda::merge
