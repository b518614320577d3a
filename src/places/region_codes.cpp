/*
 * Finds the American or Canadian region that a part of a place text abbreviates. Two steps decide:
 * written_as_abbreviation judges how the part is written, and only then is its folded key compared
 * with the codes of a fixed table. Several codes may lead to one region, but no code stands for
 * two. The table is constant, so the functions share no state that changes and need no order of
 * calls.
 */
#include "places/region_codes.hpp"

#include <algorithm>
#include <string>

#include "gedcom/node.hpp"
#include "places/fold_key.hpp"

namespace virelda::places {

namespace {

// The table's rows take their country from these two constants, so each spelling is set in one
// place. It has to equal the gazetteer's spelling, as the region names must too.
constexpr std::string_view kUnitedStates = "UNITED STATES";
constexpr std::string_view kCanada = "CANADA";

// Postal codes first, then the older abbreviations that trees still write.
constexpr RegionCode kCodes[] = {
    {"al", kUnitedStates, "Alabama"},
    {"ak", kUnitedStates, "Alaska"},
    {"az", kUnitedStates, "Arizona"},
    {"ar", kUnitedStates, "Arkansas"},
    {"ca", kUnitedStates, "California"},
    {"co", kUnitedStates, "Colorado"},
    {"ct", kUnitedStates, "Connecticut"},
    {"de", kUnitedStates, "Delaware"},
    {"dc", kUnitedStates, "District of Columbia"},
    {"fl", kUnitedStates, "Florida"},
    {"ga", kUnitedStates, "Georgia"},
    {"hi", kUnitedStates, "Hawaii"},
    {"id", kUnitedStates, "Idaho"},
    {"il", kUnitedStates, "Illinois"},
    {"in", kUnitedStates, "Indiana"},
    {"ia", kUnitedStates, "Iowa"},
    {"ks", kUnitedStates, "Kansas"},
    {"ky", kUnitedStates, "Kentucky"},
    {"la", kUnitedStates, "Louisiana"},
    {"me", kUnitedStates, "Maine"},
    {"md", kUnitedStates, "Maryland"},
    {"ma", kUnitedStates, "Massachusetts"},
    {"mi", kUnitedStates, "Michigan"},
    {"mn", kUnitedStates, "Minnesota"},
    {"ms", kUnitedStates, "Mississippi"},
    {"mo", kUnitedStates, "Missouri"},
    {"mt", kUnitedStates, "Montana"},
    {"ne", kUnitedStates, "Nebraska"},
    {"nv", kUnitedStates, "Nevada"},
    {"nh", kUnitedStates, "New Hampshire"},
    {"nj", kUnitedStates, "New Jersey"},
    {"nm", kUnitedStates, "New Mexico"},
    {"ny", kUnitedStates, "New York"},
    {"nc", kUnitedStates, "North Carolina"},
    {"nd", kUnitedStates, "North Dakota"},
    {"oh", kUnitedStates, "Ohio"},
    {"ok", kUnitedStates, "Oklahoma"},
    {"or", kUnitedStates, "Oregon"},
    {"pa", kUnitedStates, "Pennsylvania"},
    {"ri", kUnitedStates, "Rhode Island"},
    {"sc", kUnitedStates, "South Carolina"},
    {"sd", kUnitedStates, "South Dakota"},
    {"tn", kUnitedStates, "Tennessee"},
    {"tx", kUnitedStates, "Texas"},
    {"ut", kUnitedStates, "Utah"},
    {"vt", kUnitedStates, "Vermont"},
    {"va", kUnitedStates, "Virginia"},
    {"wa", kUnitedStates, "Washington"},
    {"wv", kUnitedStates, "West Virginia"},
    {"wi", kUnitedStates, "Wisconsin"},
    {"wy", kUnitedStates, "Wyoming"},
    {"ab", kCanada, "Alberta"},
    {"bc", kCanada, "British Columbia"},
    {"mb", kCanada, "Manitoba"},
    {"nb", kCanada, "New Brunswick"},
    {"nl", kCanada, "Newfoundland and Labrador"},
    {"nf", kCanada, "Newfoundland and Labrador"},
    {"ns", kCanada, "Nova Scotia"},
    {"nt", kCanada, "Northwest Territories"},
    {"nu", kCanada, "Nunavut"},
    {"on", kCanada, "Ontario"},
    {"pe", kCanada, "Prince Edward Island"},
    {"qc", kCanada, "Quebec"},
    {"pq", kCanada, "Quebec"},
    {"sk", kCanada, "Saskatchewan"},
    {"yt", kCanada, "Yukon"},
    {"ala", kUnitedStates, "Alabama"},
    {"ariz", kUnitedStates, "Arizona"},
    {"ark", kUnitedStates, "Arkansas"},
    {"calif", kUnitedStates, "California"},
    {"colo", kUnitedStates, "Colorado"},
    {"conn", kUnitedStates, "Connecticut"},
    {"del", kUnitedStates, "Delaware"},
    {"fla", kUnitedStates, "Florida"},
    {"ill", kUnitedStates, "Illinois"},
    {"ind", kUnitedStates, "Indiana"},
    {"kans", kUnitedStates, "Kansas"},
    {"mass", kUnitedStates, "Massachusetts"},
    {"mich", kUnitedStates, "Michigan"},
    {"minn", kUnitedStates, "Minnesota"},
    {"miss", kUnitedStates, "Mississippi"},
    {"mont", kUnitedStates, "Montana"},
    {"nebr", kUnitedStates, "Nebraska"},
    {"nev", kUnitedStates, "Nevada"},
    {"nmex", kUnitedStates, "New Mexico"},
    {"ndak", kUnitedStates, "North Dakota"},
    {"okla", kUnitedStates, "Oklahoma"},
    {"oreg", kUnitedStates, "Oregon"},
    {"penn", kUnitedStates, "Pennsylvania"},
    {"sdak", kUnitedStates, "South Dakota"},
    {"tenn", kUnitedStates, "Tennessee"},
    {"tex", kUnitedStates, "Texas"},
    {"wash", kUnitedStates, "Washington"},
    {"wva", kUnitedStates, "West Virginia"},
    {"wis", kUnitedStates, "Wisconsin"},
    {"wyo", kUnitedStates, "Wyoming"},
    {"alta", kCanada, "Alberta"},
    {"man", kCanada, "Manitoba"},
    {"nfld", kCanada, "Newfoundland and Labrador"},
    {"ont", kCanada, "Ontario"},
    {"pei", kCanada, "Prince Edward Island"},
    {"que", kCanada, "Quebec"},
    {"sask", kCanada, "Saskatchewan"},
};

// Only a to z count as small letters. "MA" passes for having none and "Mass." for its full stop,
// while "Me" fails both tests. An empty part would pass, so the caller rules it out first. Passing
// is not yet a match: "OHIO" passes too, but its key equals no code.
bool written_as_abbreviation(std::string_view part) {
  return part.ends_with('.') || std::none_of(part.begin(), part.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

}  // namespace

// The same rows that region_for_code searches, valid for the whole run. One region can have
// several rows: nl, nf and nfld all give Newfoundland and Labrador, so a search by region finds
// more than one.
std::span<const RegionCode> region_codes() { return kCodes; }

std::optional<RegionCode> region_for_code(std::string_view part) {
  const std::string_view trimmed = gedcom::trim_unicode(part);
  // Trimming and this test both have to come before fold_key. A space after "Mass." would hide the
  // full stop, and the keys are small letters without stops, so they no longer tell how the part
  // was written.
  if (trimmed.empty() || !written_as_abbreviation(trimmed)) return std::nullopt;
  const std::string key = fold_key(trimmed);
  // Compares whole keys, so "Mas." does not find Massachusetts. The scan needs no sorted table,
  // and the order of the rows does not change the answer as long as each code stands there once.
  const auto* found =
      std::find_if(std::begin(kCodes), std::end(kCodes), [&](const RegionCode& row) { return row.code == key; });
  if (found == std::end(kCodes)) return std::nullopt;
  // A copy of the row; its views point to literals, so it may be kept.
  return *found;
}

}  // namespace virelda::places
