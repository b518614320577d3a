#pragma once
// How place texts abbreviate regions: the postal codes of the American states
// and the Canadian provinces ("MA", "N.Y.", "ON") and their older
// abbreviations ("Mass.", "Calif.", "Ont."), and the counties of Britain and
// Ireland as genealogists write them ("Herts", "Oxon", "Salop", and the
// three-letter Chapman codes "HRT", "MDX"). Each names its region or county
// as the gazetteer writes it.

#include <optional>
#include <span>
#include <string_view>

namespace virelda::places {

struct RegionCode {
  std::string_view code;     // a name key: "ma", "ny", "mass"
  std::string_view country;  // as the gazetteer writes countries
  std::string_view region;   // as the gazetteer writes that country's regions or counties
  // A county's short form that is no word of its own ("Herts", "Northants"):
  // it counts however it is written.
  bool any_case = false;
};

// Every abbreviation known, postal codes first.
[[nodiscard]] std::span<const RegionCode> region_codes();

// The region a part of a place text abbreviates. Only a part written as an
// abbreviation counts: without small letters ("MA", "N.Y.") or ending in a
// full stop ("Mass."), so that "Me" or "Ind" stay words; a county's short
// form that is no word counts in any case ("Herts", "herts").
[[nodiscard]] std::optional<RegionCode> region_for_code(std::string_view part);

}  // namespace virelda::places
