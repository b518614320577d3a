#include "package/living_persons.hpp"

#include <algorithm>
#include <optional>

#include "gedcom/date.hpp"
#include "gedcom/family_walks.hpp"
#include "gedcom/node.hpp"

namespace virelda::package {

namespace {

// Years are at most four digits, so sums and differences fit easily.
using Year = std::int64_t;

// The year of the line's first DATE child.
std::optional<Year> line_year(const gedcom::Node& line) {
  const gedcom::Node* date = line.child("DATE");
  if (date == nullptr) return std::nullopt;
  return gedcom::date_year(date->value);
}

// The year of `birth_summary`'s date, without copying its texts: the BIRT
// when it has a date, a phrase or a place, else the CHR. A date without
// value (shown as its phrase) has no year.
std::optional<Year> birth_year(const gedcom::Node& person) {
  const gedcom::Node* event = person.child("BIRT");
  if (event != nullptr) {
    const gedcom::Node* date = event->child("DATE");
    const bool has_date =
        date != nullptr && (!gedcom::trim_unicode(date->value).empty() || !date->child_value("PHRASE").empty());
    if (!has_date && event->child_value("PLAC").empty()) event = nullptr;
  }
  if (event == nullptr) event = person.child("CHR");
  if (event == nullptr) return std::nullopt;
  return line_year(*event);
}

void keep_smaller(std::optional<Year>& bound, std::optional<Year> candidate) {
  if (candidate && (!bound || *candidate < *bound)) bound = candidate;
}

void keep_larger(std::optional<Year>& bound, std::optional<Year> candidate) {
  if (candidate && (!bound || *candidate > *bound)) bound = candidate;
}

std::optional<Year> shifted(std::optional<Year> year, Year by) {
  if (!year) return std::nullopt;
  return *year + by;
}

// The latest year by which the person was born, from what surrounds it.
std::optional<Year> latest_birth_year(const gedcom::RecordIndex& records, const gedcom::Node& person) {
  std::optional<Year> own;
  for (const gedcom::Node& line : person.children) keep_smaller(own, line_year(line));

  std::optional<Year> marriages;
  std::optional<Year> children;
  for (const gedcom::Node* family : gedcom::own_families(records, person)) {
    for (const gedcom::Node& line : family->children) keep_smaller(marriages, line_year(line));
    for (std::string_view child_xref : gedcom::children_in(*family)) {
      if (const gedcom::Node* child = records.find_person(child_xref)) keep_smaller(children, birth_year(*child));
    }
  }

  std::optional<Year> parents;
  for (std::string_view parent_xref : gedcom::relatives(records, person.xref.view(), gedcom::Kin::Parents)) {
    if (const gedcom::Node* parent = records.find_person(parent_xref)) keep_larger(parents, birth_year(*parent));
  }

  std::optional<Year> bound = own;
  keep_smaller(bound, shifted(marriages, -15));
  keep_smaller(bound, shifted(children, -15));
  keep_smaller(bound, shifted(parents, 50));
  return bound;
}

}  // namespace

bool is_living(const gedcom::RecordIndex& records, const gedcom::Node& person, std::int32_t current_year) {
  const bool dead = std::ranges::any_of(person.children, [](const gedcom::Node& line) {
    return line.tag == "DEAT" || line.tag == "BURI" || line.tag == "CREM";
  });
  if (dead) return false;
  std::optional<Year> born = birth_year(person);
  if (!born) born = latest_birth_year(records, person);
  if (!born) return true;
  return Year{current_year} - *born < 100;
}

void make_private(gedcom::Node& record, std::span<const std::string_view> keep) {
  std::erase_if(record.children,
                [&](const gedcom::Node& line) { return std::ranges::find(keep, line.tag.view()) == keep.end(); });
  if (gedcom::Node* name = record.child("NAME")) name->children.clear();
  record.children.emplace_back(static_cast<std::uint8_t>(record.level + 1), "RESN", "privacy");
}

}  // namespace virelda::package
