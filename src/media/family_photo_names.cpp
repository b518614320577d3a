/*
 * Works out the file stem of a family photo from the persons tagged in it. One pass over the xrefs
 * collects bearers and counts surnames, a second picks the surname, and its earliest-born bearer
 * supplies the given name. Both parts are cleaned alike, joined, cut to length and stripped of
 * trailing underscores.
 */
#include "media/family_photo_names.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <vector>

#include "base/file_name_limit.hpp"
#include "base/utf8.hpp"
#include "gedcom/person.hpp"
#include "media/family_hints.hpp"
#include "media/media_naming.hpp"

namespace virelda::media {

namespace {

// Orders birth years with the unknown year after every known one.
std::int64_t year_order(std::optional<std::int32_t> year) {
  return year ? *year : std::numeric_limits<std::int64_t>::max();
}

struct Bearer {
  std::string surname;  // upper-cased; empty when the person has none
  std::string given;
  std::int64_t year;
};

}  // namespace

std::string name_file_part(std::string_view text) {
  std::string out;
  bool blank = false;
  for (std::size_t at = 0; at < text.size();) {
    const char32_t c = base::next_code_point(text, at);
    if (base::is_unicode_space(c)) {
      blank = c == U' ' || blank;
      continue;
    }
    if (c != U'-' && !base::is_letter_or_digit(c)) continue;
    // The hyphen waits for the next kept character, so blanks at either end leave none: " Jan "
    // gives "Jan".
    if (blank && !out.empty()) out += '-';
    blank = false;
    base::append_utf8(out, c);
  }
  return out;
}

std::string family_photo_stem(const gedcom::RecordIndex& records, std::span<const std::string> xrefs) {
  std::vector<Bearer> bearers;
  std::map<std::string, std::size_t> counts;
  for (const std::string& xref : xrefs) {
    const gedcom::Node* person = records.find_person(xref);
    if (person == nullptr) continue;
    const gedcom::NameParts name = gedcom::name_parts_of(*person);
    Bearer bearer{base::to_upper(name.surname), std::string(first_given_name(name.given)),
                  year_order(birth_year_of(*person))};
    // Bearers without a surname get no vote; an xref listed twice votes twice.
    if (!bearer.surname.empty()) ++counts[bearer.surname];
    bearers.push_back(std::move(bearer));
  }
  if (counts.empty()) return std::string(kUnknownFamilyStem);

  // Not null for a key of `counts`, as each key came from a bearer; the strict comparison keeps
  // the first listed.
  const auto earliest_bearer = [&](const std::string& surname) {
    const Bearer* earliest = nullptr;
    for (const Bearer& bearer : bearers) {
      if (bearer.surname == surname && (earliest == nullptr || bearer.year < earliest->year)) earliest = &bearer;
    }
    return earliest;
  };
  // The map goes in byte order, and only a strictly better surname replaces
  // the one chosen, so the first in byte order wins every full tie.
  const std::string* chosen = nullptr;
  std::size_t chosen_count = 0;
  std::int64_t chosen_year = 0;
  for (const auto& [surname, count] : counts) {
    const std::int64_t year = earliest_bearer(surname)->year;
    // With JANSEN and PEETERS borne twice each, earliest in 1930 and 1920, JANSEN is taken first
    // and PEETERS then replaces it.
    if (chosen == nullptr || count > chosen_count || (count == chosen_count && year < chosen_year)) {
      chosen = &surname;
      chosen_count = count;
      chosen_year = year;
    }
  }
  const std::string whole = "FAMILY_" + name_file_part(*chosen) + "_" + name_file_part(earliest_bearer(*chosen)->given);
  // Cut before the underscores are dropped, because the cut itself may end on one.
  std::string stem(base::fit_file_name(whole));
  while (stem.ends_with('_')) stem.pop_back();
  return stem;
}

}  // namespace virelda::media
