/*
 * Weighs one incoming value against the open tree's own and decides what to propose. compare_value
 * takes a rule from the field and hands it to three tests in a fixed order: equality, then
 * compatibility, then precision. Each later test relies on the earlier ones having let the pair
 * through. Places and names are reduced to folded keys or word sets first, while dates go through
 * the functions in DateRules. The only state changed is the caller's MergeStats, by one count for
 * each change returned.
 */
#include "merge/value_comparison.hpp"

#include <algorithm>
#include <set>

#include "base/fold_key.hpp"
#include "gedcom/date.hpp"
#include "gedcom/node.hpp"
#include "gedcom/person.hpp"
#include "gedcom/place_text.hpp"
#include "merge/merge_ids.hpp"
#include "places/canonical_names.hpp"

namespace virelda::merge {

namespace {

using base::fold_key;

// The part of a place key before its first "|", and whether it has a country.
std::string_view key_name(std::string_view key) { return key.substr(0, key.find('|')); }
// A bar alone is not enough, since place_key writes one even without a country: "x|" gives false,
// "x|y" true, and a key without a bar false.
bool key_has_country(std::string_view key) {
  const std::size_t bar = key.find('|');
  return bar != std::string_view::npos && bar + 1 < key.size();
}

// The sorted order of a set is what std::ranges::includes needs in names_compatible; repeated
// words collapse into one.
std::set<std::string> token_set(std::string_view text) {
  std::vector<std::string> tokens = name_tokens(text);
  return {std::make_move_iterator(tokens.begin()), std::make_move_iterator(tokens.end())};
}

// The surnames must fold to the same text, and the given names of one side must all occur on the
// other, in whatever order. "Jan" goes with "Jan Pieter", but "Jan Pieter" does not go with "Jan
// Kees". An empty set is part of every set, so a side without given names fits any with the same
// surname.
bool names_compatible(std::string_view mine, std::string_view incoming) {
  const gedcom::NameParts my_name = gedcom::split_name(mine);
  const gedcom::NameParts their_name = gedcom::split_name(incoming);
  if (fold_key(my_name.surname) != fold_key(their_name.surname)) return false;
  const std::set<std::string> my_words = token_set(my_name.given);
  const std::set<std::string> their_words = token_set(their_name.given);
  return std::ranges::includes(their_words, my_words) || std::ranges::includes(my_words, their_words);
}

// Two dates are compatible when they fall in the same year and no month or
// day that both give differs.
bool dates_compatible(std::string_view mine, std::string_view incoming, const DateRules& dates) {
  const gedcom::GedcomDate my_date = dates.read(mine);
  const gedcom::GedcomDate their_date = dates.read(incoming);
  const std::optional<gedcom::SimpleDate> a = gedcom::first_date(my_date);
  const std::optional<gedcom::SimpleDate> b = gedcom::first_date(their_date);
  // A side without a year is never compatible, so two differing dates of which one has no year end
  // as a conflict.
  if (!a || !b || !a->year || !b->year || *a->year != *b->year) return false;
  // A month of one calendar says nothing about the month of another.
  if (a->calendar != b->calendar && a->month && b->month) return false;
  if (a->month && b->month && *a->month != *b->month) return false;
  // A part missing on one side is no contradiction: a bare year fits a full date in that year,
  // which is what makes a refinement possible.
  return !(a->day && b->day && *a->day != *b->day);
}

// NAME has no branch of its own, so it is equal only when the whole folded values match; the
// looser matching by words waits for values_compatible.
bool values_equal(std::string_view rule, std::string_view mine, std::string_view incoming, const DateRules& dates) {
  if (rule == "DATE") return dates.equal(mine, incoming);
  if (rule == "PLAC") return same_place(mine, incoming);
  return fold_key(mine) == fold_key(incoming);
}

bool values_compatible(std::string_view rule, std::string_view mine, std::string_view incoming,
                       const DateRules& dates) {
  if (rule == "DATE") return dates_compatible(mine, incoming, dates);
  if (rule == "NAME") return names_compatible(mine, incoming);
  // Places and the remaining fields have no middle ground: what is not equal is a conflict, so
  // refinements come only from dates and names.
  return false;
}

}  // namespace

std::string_view comparison_rule(const FieldPath& field) {
  switch (field.part) {
    case FieldPath::Part::EventDate:
      return "DATE";
    case FieldPath::Part::EventPlace:
    case FieldPath::Part::Residence:
      return "PLAC";
    case FieldPath::Part::Name:
      return "NAME";
    default:
      return "";
  }
}

std::optional<MergeChange> compare_value(std::string_view prefix, const FieldPath& field, std::string_view label,
                                         std::string_view mine, std::string_view incoming, MergeStats& stats,
                                         const DateRules& dates) {
  const std::string_view theirs = gedcom::trim_unicode(incoming);
  // An empty incoming value proposes nothing, so a comparison never suggests clearing a field of
  // the open tree.
  if (theirs.empty()) return std::nullopt;
  const std::string_view rule = comparison_rule(field);
  const std::string_view my_value = gedcom::trim_unicode(mine);
  // Only the proposed side of a date is rewritten in canonical form; the open tree's value goes
  // into the change as it stands, merely trimmed.
  const std::string after = rule == "DATE" ? dates.canonical(theirs) : std::string(theirs);
  std::string id = field_change_id(prefix, field);
  const WriteField action{field};
  if (my_value.empty()) {
    ++stats.additions;
    return new_change(std::move(id), ChangeKind::Add, action, label, "", after);
  }
  if (values_equal(rule, my_value, theirs, dates)) return std::nullopt;
  if (!values_compatible(rule, my_value, theirs, dates)) {
    ++stats.conflicts;
    return new_change(std::move(id), ChangeKind::Conflict, action, label, my_value, after);
  }
  // A tie proposes nothing either. With a year in the open tree (2) and a full date incoming (4) a
  // refinement follows; the other way round, or for "Jan Pieter" against "Pieter Jan" (2 and 2),
  // the open tree's value stays without a change.
  if (value_precision(rule, theirs, dates) <= value_precision(rule, my_value, dates)) return std::nullopt;
  ++stats.refinements;
  MergeChange change = new_change(std::move(id), ChangeKind::Refine, action, label, my_value, after);
  change.note = "het andere bestand is preciezer";
  return change;
}

bool same_place(std::string_view a, std::string_view b) {
  if (gedcom::trim_unicode(a) == gedcom::trim_unicode(b)) return true;
  const std::string key_a = place_key(a);
  const std::string key_b = place_key(b);
  if (key_a == key_b) return true;
  // "x|" matches "x|y" and also "x|z", while those two do not match each other here. The relation
  // is therefore not transitive, and places cannot be grouped by chaining it.
  if (key_name(key_a) == key_name(key_b) && (!key_has_country(key_a) || !key_has_country(key_b))) return true;
  const std::string canonical_a = places::canonical_place_name(a);
  return canonical_a.find('|') != std::string::npos && canonical_a == places::canonical_place_name(b);
}

std::string place_key(std::string_view text) {
  const gedcom::PlaceParts parts = gedcom::split_place(text);
  std::string name = fold_key(parts.name);
  if (name.empty()) return fold_key(text);
  name += '|';
  name += fold_key(parts.country);
  return name;
}

std::vector<std::string> name_tokens(std::string_view text) {
  std::vector<std::string> tokens;
  std::size_t start = 0;
  // The bound includes the size because a text ending in a separator leaves start there. For "Jan
  // P." the cuts give "Jan" and "P", then start is 6, the empty last piece is dropped, and start
  // becomes 7, which ends the loop.
  while (start <= text.size()) {
    std::size_t end = text.find_first_of(" ,.", start);
    if (end == std::string_view::npos) end = text.size();
    std::string token = fold_key(text.substr(start, end - start));
    if (!token.empty()) tokens.push_back(std::move(token));
    start = end + 1;
  }
  return tokens;
}

std::size_t value_precision(std::string_view rule, std::string_view value, const DateRules& dates) {
  if (rule == "DATE") {
    const gedcom::GedcomDate date = dates.read(value);
    if (date.is<gedcom::GedcomDate::Text>()) return 0;
    const auto* exact = date.get_if<gedcom::GedcomDate::Exact>();
    if (exact == nullptr) return 1;
    if (exact->date.day) return 4;
    return exact->date.month ? 3 : 2;
  }
  // Because of the cap, six and seven given names count as equally precise, and compare_value sees
  // a tie.
  if (rule == "NAME") return std::min<std::size_t>(name_tokens(gedcom::split_name(value).given).size(), 6);
  return 0;
}

}  // namespace virelda::merge
