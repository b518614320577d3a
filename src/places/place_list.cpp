/*
 * Judges each distinct place text of a tree and proposes a spelling for it. build_place_list reads
 * the overrides and the counts once and makes one resolver, which all rows share. place_list_row
 * then tries the cases in a fixed order: a town with folded postcodes gives "zeker", a complete
 * text with coordinates gives "ok", and the rest goes to choose_from_suggestions, which ends in
 * "zeker", "keuze" or "geen".
 */
#include "places/place_list.hpp"

#include <algorithm>
#include <string_view>

#include "base/fold_key.hpp"
#include "base/progress.hpp"
#include "base/texts.hpp"
#include "gedcom/place_text.hpp"
#include "places/home_country.hpp"
#include "places/overrides.hpp"
#include "places/place_matching.hpp"
#include "places/place_reading.hpp"
#include "places/place_resolver.hpp"

namespace virelda::places {

namespace {

constexpr std::size_t kSuggestionLimit = 8;

// A postcode, town, region and country that name a town whose postcodes the
// gazetteer folded into one entry: that entry, whatever the postcode.
const GazetteerPlace* combined_town(const Gazetteer& gazetteer, const PlaceReading& reading) {
  const auto found = gazetteer.by_name.find(base::fold_key(reading.name));
  if (found == gazetteer.by_name.end()) return nullptr;
  const std::string region = base::fold_key(reading.region);
  // Places in different regions can share a folded name, so the region must agree too. A reading
  // without a region matches only an entry whose region is also empty after folding.
  for (const std::size_t index : found->second) {
    const GazetteerPlace& place = gazetteer.places[index];
    if (place.combined && place.parts.country == reading.country && base::fold_key(place.parts.region) == region)
      return &place;
  }
  return nullptr;
}

// Removes every row with this canonical text, so the proposal is not offered again among its own
// alternatives.
std::vector<PlaceRow> without_canonical(const std::vector<PlaceRow>& rows, const std::string& canonical) {
  std::vector<PlaceRow> kept;
  std::copy_if(rows.begin(), rows.end(), std::back_inserter(kept),
               [&](const PlaceRow& row) { return row.canonical != canonical; });
  return kept;
}

// The proposal, alternatives and status from the resolver's rows for the
// text: "zeker" only for the one place the text can mean (see
// PlaceResolver::certain_place), else a choice of the rows.
void choose_from_suggestions(PlaceListRow& row, const PlaceResolver& resolver, const PlaceReading& reading) {
  const std::vector<PlaceRow> suggestions = resolver.rows(reading, kSuggestionLimit);
  if (suggestions.empty()) {
    row.status = "geen";
    return;
  }
  row.proposal = suggestions.front();
  if (const GazetteerPlace* certain = resolver.certain_place(reading)) {
    const std::string canonical = gedcom::format_place(certain->parts);
    // The resolver names the certain place as a gazetteer entry, not as a row, so the formatted
    // text is what links the two. That row need not be the first suggestion.
    const auto found = std::find_if(suggestions.begin(), suggestions.end(),
                                    [&](const PlaceRow& s) { return s.canonical == canonical; });
    if (found != suggestions.end()) row.proposal = *found;
    row.proposal->certain = true;
  }
  // The status follows the flag of the chosen row, so a row that arrives already marked certain
  // gives "zeker" as well.
  row.status = row.proposal->certain ? "zeker" : "keuze";
  row.alternatives = without_canonical(suggestions, row.proposal->canonical);
}

PlaceListRow place_list_row(const std::string& raw, std::size_t count, const PlaceResolver& resolver,
                            const OverrideMap& overrides) {
  PlaceListRow row;
  row.raw = raw;
  row.count = count;
  const Gazetteer* gazetteer = resolver.gazetteer();
  const PlaceReading reading = resolver.read(raw);
  const gedcom::PlaceParts parts = gedcom::split_place(raw);
  row.canonical = !parts.name.empty() && !parts.country.empty();
  row.has_coords = place_coordinates(resolver, overrides, raw).has_value();
  // This comes before the "ok" test, so a text that names such a town gets its proposal even when
  // it already has coordinates. The gazetteer may be null and is tested before it is dereferenced.
  if (reading.country && gazetteer != nullptr && reading.postcode) {
    if (const GazetteerPlace* town = combined_town(*gazetteer, reading)) {
      row.proposal = place_row(*town, true);
      row.proposal->certain = true;
      row.status = "zeker";
      return row;
    }
  }
  // A text with a name and a country that already has coordinates needs
  // nothing; a bare name is still checked, since it may be ambiguous.
  if (row.canonical && row.has_coords) {
    row.status = "ok";
    return row;
  }
  choose_from_suggestions(row, resolver, reading);
  return row;
}

}  // namespace

std::vector<PlaceListRow> build_place_list(const store::Project& project, const Gazetteer* gazetteer) {
  const OverrideMap overrides = read_overrides(project);
  const std::map<std::string, std::size_t> counts = gedcom::place_counts(project.doc);
  const base::ProgressJob job("Voorstellen zoeken…");
  const PlaceResolver resolver(gazetteer, tree_countries(gazetteer, counts));
  std::vector<PlaceListRow> rows;
  rows.reserve(counts.size());
  std::uint64_t done = 0;
  // The map is ordered by text, which makes the order of the rows the byte order of the raw texts.
  for (const auto& [raw, count] : counts) {
    // Reports the rows finished before this one: with three texts the calls pass 0, 1 and 2 of 3.
    base::report_progress(base::tr_args("Voorstellen zoeken: {naam}", {{"naam", raw}}), done++, counts.size());
    rows.push_back(place_list_row(raw, count, resolver, overrides));
  }
  return rows;
}

void to_json(json& j, const PlaceListRow& row) {
  j = json::object();
  j["raw"] = row.raw;
  j["count"] = row.count;
  j["canonical"] = row.canonical;
  j["has_coords"] = row.has_coords;
  // A row without a proposal, as with status "geen", still carries the key, with null as its
  // value.
  j["proposal"] = row.proposal ? serialize_place_row(*row.proposal) : json(nullptr);
  j["alternatives"] = serialize_place_rows(row.alternatives);
  j["status"] = row.status;
}

}  // namespace virelda::places
