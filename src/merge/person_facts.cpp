#include "merge/person_facts.hpp"

#include <fmt/format.h>
#include <cctype>

#include "base/fold_key.hpp"
#include "base/utf8.hpp"
#include "gedcom/events.hpp"
#include "gedcom/node.hpp"
#include "gedcom/person.hpp"
#include "merge/canonical_dates.hpp"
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
  return fmt::format("{:04}{:02}{:02}", *date->year, date->month.value_or(0), date->day.value_or(0));
}

std::string years_part(std::optional<std::int32_t> birth, std::optional<std::int32_t> death) {
  if (!birth && !death) return {};
  const auto year = [](std::optional<std::int32_t> y) { return y ? std::to_string(*y) : std::string(); };
  return " (" + year(birth) + "-" + year(death) + ")";
}

}  // namespace

std::optional<gedcom::SimpleDate> first_date(std::string_view text) {
  const gedcom::GedcomDate date = gedcom::parse_date(canonical_date(text));
  return std::visit(
      [](const auto& form) -> std::optional<gedcom::SimpleDate> {
        using Form = std::decay_t<decltype(form)>;
        if constexpr (std::is_same_v<Form, gedcom::GedcomDate::Between>) {
          return form.first;
        } else if constexpr (std::is_same_v<Form, gedcom::GedcomDate::FromTo>) {
          return form.from ? form.from : form.to;
        } else if constexpr (std::is_same_v<Form, gedcom::GedcomDate::Text>) {
          return std::nullopt;
        } else {
          return form.date;
        }
      },
      date.form);
}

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
      if (byte < 0x80 && std::isalnum(byte)) key.push_back(static_cast<char>(std::toupper(byte)));
    }
    if (key.size() == kUidWithChecksum && std::ranges::all_of(key, [](char c) { return std::isxdigit(c); }))
      key.resize(kUidLength);
    if (key.size() >= kShortestUid) keys.push_back(std::move(key));
  }
  return keys;
}

PersonFacts person_facts(const gedcom::Node& person) {
  const gedcom::NameParts name = gedcom::name_parts_of(person);
  const LifeDates dates = life_dates(person);
  PersonFacts facts;
  facts.xref = person.xref.str();
  facts.surname_key = base::fold_key(name.surname);
  facts.given_keys = name_tokens(name.given);
  facts.birth_key = date_key(first_date(dates.birth_date));
  facts.birth_year = canonical_date_year(dates.birth_date);
  facts.death_year = canonical_date_year(dates.death_date);
  facts.sex = std::string(person.child_value("SEX"));
  facts.birth_place_key = places::canonical_place_name(dates.birth_place);
  facts.uids = uid_keys(person.children);
  return facts;
}

std::string person_label(const gedcom::Node& person) {
  const gedcom::NameParts name = gedcom::name_parts_of(person);
  const LifeDates dates = life_dates(person);
  const std::string label = base::to_upper(name.surname) + " " + name.given +
                            years_part(canonical_date_year(dates.birth_date), canonical_date_year(dates.death_date));
  return std::string(gedcom::trim_unicode(label));
}

}  // namespace virelda::merge
