#pragma once
// What matching compares of a person: folded name keys, birth and death
// years, the birth date and place, the sex and the _UID keys. Names and places
// are folded, so that case, accents, blanks and punctuation do not count.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gedcom/date.hpp"
#include "gedcom/node.hpp"

namespace virelda::merge {

struct PersonFacts {
  std::string xref;                     // as stored, with its at-signs; empty when the record has none
  std::string surname_key;              // base::fold_key of the surname
  std::vector<std::string> given_keys;  // the folded words of the given names
  std::string birth_key;                // the birth date's first date as YYYYMMDD, 0 for a missing part
  std::string sex;                      // known_sex
  std::string birth_place_key;          // canonical_place_name of the birth place
  std::vector<std::string> uids;        // uid_keys of the record's own lines
  std::optional<std::int32_t> birth_year;
  std::optional<std::int32_t> death_year;
  friend bool operator==(const PersonFacts&, const PersonFacts&) = default;
};

[[nodiscard]] PersonFacts person_facts(const gedcom::Node& person);

// The first SEX value, trimmed; empty for "U": an unknown sex says no more
// than a missing SEX line, and other programs leave the one out for the other.
[[nodiscard]] std::string known_sex(const gedcom::Node& person);

// The _UID and UID values of `lines` in one form: letters and digits only,
// upper case, a 36-digit hexadecimal value cut to its first 32; values of
// fewer than 8 letters and digits are left out.
[[nodiscard]] std::vector<std::string> uid_keys(const std::vector<gedcom::Node>& lines);

// The date a date text stands for when one date must do: the date itself, the
// first of a range, FROM before TO, as compared_date reads it; nothing for
// free text. A Julian date counts with its year as written, a dual year as
// the later one, a Hebrew or French Republican year on the Gregorian count.
[[nodiscard]] std::optional<gedcom::SimpleDate> first_date(std::string_view text);

// The year of first_date.
[[nodiscard]] std::optional<std::int32_t> canonical_date_year(std::string_view text);

// "JANSEN Pieter (1850-1921)": name_label and the years that are known, so a
// person without name or dates gives the empty text.
[[nodiscard]] std::string person_label(const gedcom::Node& person);

}  // namespace virelda::merge
