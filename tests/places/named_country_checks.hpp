#pragma once
// Checks that every answer about a place text that names a country comes
// from that country: coordinates, canonical key, suggestions and the places
// view's proposal and alternatives.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/fold_key.hpp"
#include "places/canonical_names.hpp"
#include "places/place_fixture.hpp"
#include "places/place_list.hpp"
#include "places/place_matching.hpp"
#include "places/suggestions.hpp"
#include "support/temp_dir.hpp"

namespace virelda::places::testing {

// The country of the gazetteer place at these coordinates; empty when none lies there.
inline std::string country_at(const Gazetteer& gazetteer, Coordinates at) {
  for (const GazetteerPlace& place : gazetteer.places)
    if (place.lat == at.lat && place.lon == at.lon) return place.parts.country;
  return {};
}

// The places view's row of one text.
inline PlaceListRow list_row(const Gazetteer& gazetteer, std::string_view text) {
  const virelda::testing::TempDir dir;
  const store::Project project = project_in(dir.path(), "0 @I1@ INDI\n1 BIRT\n2 PLAC " + std::string(text) + "\n");
  std::vector<PlaceListRow> rows = build_place_list(project, &gazetteer);
  EXPECT_EQ(rows.size(), 1u);
  return rows.empty() ? PlaceListRow() : rows.front();
}

struct CountryCase {
  const char* text;
  const char* country;
  bool placed;  // whether the gazetteer has a place of that name in that country
};

// Every answer about the text lies in the country; coordinates exactly when
// the gazetteer has such a place.
inline void expect_in_country(const Gazetteer& gazetteer, const CountryCase& c) {
  SCOPED_TRACE(c.text);
  const std::optional<Coordinates> at = place_coordinates(&gazetteer, {}, c.text);
  EXPECT_EQ(at.has_value(), c.placed);
  if (at) {
    EXPECT_EQ(country_at(gazetteer, *at), c.country);
  }
  EXPECT_TRUE(compute_place_key(&gazetteer, c.text).ends_with("|" + base::fold_key(c.country)));
  for (const PlaceRow& row : suggest_places(gazetteer, c.text, std::nullopt, 12)) EXPECT_EQ(row.country, c.country);
  const PlaceListRow row = list_row(gazetteer, c.text);
  if (row.proposal) {
    EXPECT_EQ(row.proposal->country, c.country);
  }
  for (const PlaceRow& alternative : row.alternatives) EXPECT_EQ(alternative.country, c.country);
  EXPECT_EQ(row.has_coords, c.placed);
}

// A text that names only a country: no coordinates, no proposal, and the key
// of a text without a town.
inline void expect_no_town(const Gazetteer& gazetteer, std::string_view text) {
  SCOPED_TRACE(text);
  EXPECT_EQ(place_coordinates(&gazetteer, {}, text), std::nullopt);
  EXPECT_EQ(compute_place_key(&gazetteer, text), base::fold_key(text));
  const PlaceListRow row = list_row(gazetteer, text);
  EXPECT_EQ(row.status, "geen");
  EXPECT_FALSE(row.proposal);
  EXPECT_TRUE(row.alternatives.empty());
}

}  // namespace virelda::places::testing
