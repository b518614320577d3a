#include "places/place_list.hpp"

#include <algorithm>
#include <string_view>

#include "base/progress.hpp"
#include "base/texts.hpp"
#include "gedcom/place_text.hpp"
#include "places/countries.hpp"
#include "places/fold_key.hpp"
#include "places/overrides.hpp"
#include "places/place_matching.hpp"
#include "places/suggestions.hpp"

namespace virelda::places {

namespace {

constexpr std::size_t kSuggestionLimit = 8;
// Without a country in the text, a single exact match counts as certain only
// when it is the one in this country (or the only exact match at all).
constexpr std::string_view kDefaultCountry = kBelgium;

// A postcode, town, region and country that name a town whose postcodes the
// gazetteer folded into one entry: that entry, whatever the postcode.
const GazetteerPlace* combined_town(const Gazetteer& gazetteer, const gedcom::PlaceParts& parts) {
  const auto found = gazetteer.by_name.find(fold_key(parts.name));
  if (found == gazetteer.by_name.end()) return nullptr;
  const std::string country = country_of_part(parts.country);
  const std::string region = fold_key(parts.region);
  for (const std::size_t index : found->second) {
    const GazetteerPlace& place = gazetteer.places[index];
    if (place.combined && place.parts.country == country && fold_key(place.parts.region) == region) return &place;
  }
  return nullptr;
}

std::vector<PlaceRow> without_canonical(const std::vector<PlaceRow>& rows, const std::string& canonical) {
  std::vector<PlaceRow> kept;
  std::copy_if(rows.begin(), rows.end(), std::back_inserter(kept),
               [&](const PlaceRow& row) { return row.canonical != canonical; });
  return kept;
}

// The country to prefer: a country word in the text, else the country part of
// a text that has one, read through the country words as well, so that
// "Gent, Nederland" looks in the Netherlands and "Gent, België" in Belgium.
std::optional<std::string> country_hint(const PlaceQuery& query, const gedcom::PlaceParts& parts, bool canonical) {
  if (query.country) return std::string(*query.country);
  if (canonical) return country_of_part(parts.country);
  return std::nullopt;
}

// The proposal, alternatives and status from the suggestions for the text.
void choose_from_suggestions(PlaceListRow& row, const Gazetteer* gazetteer, const gedcom::PlaceParts& parts) {
  const PlaceQuery query = place_query(row.raw);
  const std::optional<std::string> hint = country_hint(query, parts, row.canonical);
  const std::vector<PlaceRow> suggestions =
      gazetteer != nullptr ? suggest_places(*gazetteer, query.query, hint, kSuggestionLimit) : std::vector<PlaceRow>{};
  const std::string_view target = hint ? std::string_view(*hint) : kDefaultCountry;
  const PlaceRow* in_target = nullptr;
  const PlaceRow* only_exact = nullptr;
  std::size_t exact = 0;
  std::size_t exact_in_target = 0;
  for (const PlaceRow& suggestion : suggestions) {
    if (!suggestion.exact) continue;
    if (++exact == 1) only_exact = &suggestion;
    if (suggestion.country == target && ++exact_in_target == 1) in_target = &suggestion;
  }
  const PlaceRow* certain = nullptr;
  if (exact_in_target == 1) certain = in_target;
  if (exact_in_target == 0 && !hint && exact == 1) certain = only_exact;
  if (certain == nullptr && suggestions.empty()) {
    row.status = "geen";
    return;
  }
  row.status = certain != nullptr ? "zeker" : "keuze";
  row.proposal = certain != nullptr ? *certain : suggestions.front();
  row.alternatives = without_canonical(suggestions, row.proposal->canonical);
}

PlaceListRow place_list_row(const std::string& raw, std::size_t count, const Gazetteer* gazetteer,
                            const OverrideMap& overrides) {
  PlaceListRow row;
  row.raw = raw;
  row.count = count;
  const gedcom::PlaceParts parts = gedcom::split_place(raw);
  row.canonical = !parts.name.empty() && !parts.country.empty();
  row.has_coords = place_coordinates(gazetteer, overrides, raw).has_value();
  if (row.canonical && gazetteer != nullptr && parts.postcode) {
    if (const GazetteerPlace* town = combined_town(*gazetteer, parts)) {
      row.proposal = place_row(*town, true);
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
  choose_from_suggestions(row, gazetteer, parts);
  return row;
}

}  // namespace

std::vector<PlaceListRow> build_place_list(const store::Project& project, const Gazetteer* gazetteer) {
  const OverrideMap overrides = read_overrides(project);
  const std::map<std::string, std::size_t> counts = gedcom::place_counts(project.doc);
  const base::ProgressJob job("Voorstellen zoeken…");
  std::vector<PlaceListRow> rows;
  rows.reserve(counts.size());
  std::uint64_t done = 0;
  for (const auto& [raw, count] : counts) {
    base::report_progress(base::tr_args("Voorstellen zoeken: {naam}", {{"naam", raw}}), done++, counts.size());
    rows.push_back(place_list_row(raw, count, gazetteer, overrides));
  }
  return rows;
}

void to_json(json& j, const PlaceListRow& row) {
  j = json::object();
  j["raw"] = row.raw;
  j["count"] = row.count;
  j["canonical"] = row.canonical;
  j["has_coords"] = row.has_coords;
  j["proposal"] = row.proposal ? serialize_place_row(*row.proposal) : json(nullptr);
  j["alternatives"] = serialize_place_rows(row.alternatives);
  j["status"] = row.status;
}

}  // namespace virelda::places
