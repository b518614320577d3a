/*
 * Turns a person record into the keys that matching compares and into the label shown for that
 * person. person_facts and person_label both read birth and death through life_dates, so the two
 * work from the same events. Each date text then goes through first_date, which yields the year
 * and, by way of date_key, the birth key. match_persons calls person_facts and person_label from
 * parallel ranges, so neither may come to depend on shared mutable state.
 */
#include "merge/person_facts.hpp"

#include <fmt/format.h>
#include <cctype>

#include "base/ascii_case.hpp"
#include "base/fold_key.hpp"
#include "base/utf8.hpp"
#include "gedcom/events.hpp"
#include "gedcom/node.hpp"
#include "gedcom/person.hpp"
#include "merge/canonical_dates.hpp"
#include "merge/person_names.hpp"
#include "merge/value_comparison.hpp"
#include "places/canonical_names.hpp"

namespace virelda::merge {

namespace {

constexpr std::size_t kUidLength = 32;
constexpr std::size_t kUidWithChecksum = 36;
constexpr std::size_t kShortestUid = 8;

struct LifeDates {
  std::string birth_date;
  std::string birth_place;
  std::string death_date;
};

LifeDates life_dates(const gedcom::Node& person) {
  LifeDates dates;
  if (auto birth = gedcom::birth_summary(person)) {
    dates.birth_date = std::move(birth->date);
    dates.birth_place = std::move(birth->place);
  }
  if (auto death = gedcom::death_summary(person)) dates.death_date = std::move(death->date);
  return dates;
}

std::string date_key(const std::optional<gedcom::SimpleDate>& date) {
  if (!date || !date->year) return {};
  // A Hebrew or French Republican date without its day stays in its
  // calendar, whose months are other months under the same numbers, so
  // their keys are kept apart.
  const char* calendar = date->calendar == gedcom::Calendar::Hebrew             ? "H"
                         : date->calendar == gedcom::Calendar::FrenchRepublican ? "F"
                                                                                : "";
  // 7 March 1850 gives "18500307" and the bare year 1850 gives "18500000"; by_name_and_birth
  // relies on that "0000" ending to skip dates without month and day.
  return fmt::format("{}{:04}{:02}{:02}", calendar, *date->year, date->month.value_or(0), date->day.value_or(0));
}

// An unknown year leaves its side of the dash empty: "(1850-)" or "(-1921)".
std::string years_part(std::optional<std::int32_t> birth, std::optional<std::int32_t> death) {
  if (!birth && !death) return {};
  const auto year = [](std::optional<std::int32_t> y) { return y ? std::to_string(*y) : std::string(); };
  return "(" + year(birth) + "-" + year(death) + ")";
}

}  // namespace

std::optional<gedcom::SimpleDate> first_date(std::string_view text) { return gedcom::first_date(compared_date(text)); }

std::optional<std::int32_t> canonical_date_year(std::string_view text) {
  const auto date = first_date(text);
  return date ? date->year : std::nullopt;
}

std::vector<std::string> uid_keys(const std::vector<gedcom::Node>& lines) {
  std::vector<std::string> keys;
  for (const gedcom::Node& line : lines) {
    if (line.tag != "_UID" && line.tag != "UID") continue;
    std::string key;
    for (const char c : line.value.view()) {
      const auto byte = static_cast<unsigned char>(c);
      // The cast and the range check keep negative char values away from isalnum, and drop the
      // bytes of non-ASCII letters.
      if (byte < 0x80 && std::isalnum(byte)) key.push_back(static_cast<char>(std::toupper(byte)));
    }
    // The length is tested after punctuation is gone, so 32 digits written with four hyphens are
    // not cut. A 36-character key with a letter beyond F stays whole.
    if (key.size() == kUidWithChecksum && std::ranges::all_of(key, [](char c) { return std::isxdigit(c); }))
      key.resize(kUidLength);
    // "abc-1234" leaves seven characters and is dropped. Repeated values are kept.
    if (key.size() >= kShortestUid) keys.push_back(std::move(key));
  }
  return keys;
}

std::string known_sex(const gedcom::Node& person) {
  const std::string_view sex = gedcom::trim_unicode(person.child_value("SEX"));
  // A lower-case "u" counts as unknown too; other values keep their case.
  return base::ascii_equal_ignoring_case(sex, "U") ? std::string() : std::string(sex);
}

PersonFacts person_facts(const gedcom::Node& person) {
  const gedcom::NameParts name = compared_name(person);
  const LifeDates dates = life_dates(person);
  PersonFacts facts;
  facts.xref = person.xref.str();
  facts.surname_key = base::fold_key(name.surname);
  facts.given_keys = name_tokens(name.given);
  facts.birth_key = date_key(first_date(dates.birth_date));
  // Read from the same text as birth_key, so the year is set exactly when the key is not empty.
  facts.birth_year = canonical_date_year(dates.birth_date);
  facts.death_year = canonical_date_year(dates.death_date);
  facts.sex = known_sex(person);
  facts.birth_place_key = places::canonical_place_name(dates.birth_place);
  facts.uids = uid_keys(person.children);
  return facts;
}

std::string person_label(const gedcom::Node& person) {
  const LifeDates dates = life_dates(person);
  std::string label = name_label(compared_name(person));
  const std::string years = years_part(canonical_date_year(dates.birth_date), canonical_date_year(dates.death_date));
  if (!label.empty() && !years.empty()) label += ' ';
  return label + years;
}

}  // namespace virelda::merge
