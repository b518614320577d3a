// The gazetteer that comes with the program: the places that users type most
// must be found in it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "places/canonical_names.hpp"
#include "places/gazetteer.hpp"
#include "places/place_matching.hpp"
#include "places/suggestions.hpp"

namespace virelda::places {
namespace {

const std::filesystem::path kResources = std::filesystem::path(VIRELDA_FIXTURES) / ".." / ".." / "resources";

class ShippedData : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (std::filesystem::exists(kResources / "data" / "postcodes.tsv")) gazetteer_ = load_gazetteer(kResources);
  }
  void SetUp() override {
    if (!std::filesystem::exists(kResources / "data" / "postcodes.tsv"))
      GTEST_SKIP() << "resources/data/postcodes.tsv is not there";
    ASSERT_TRUE(gazetteer_) << "the shipped gazetteer could not be read";
  }
  static inline std::optional<Gazetteer> gazetteer_;
};

void expect_near(std::optional<Coordinates> found, float lat, float lon) {
  ASSERT_TRUE(found);
  EXPECT_NEAR(found->lat, lat, 0.1f);
  EXPECT_NEAR(found->lon, lon, 0.1f);
}

TEST_F(ShippedData, TypedNamesAreSuggested) {
  struct Case {
    const char* query;
    const char* name;
    const char* country;
  };
  const Case cases[] = {
      {"Amsterdam", "Amsterdam", "NETHERLANDS"}, {"Gent", "Gent", "BELGIUM"},
      {"Amsterdm", "Amsterdam", "NETHERLANDS"},  {"Rijsel", "Lille", "FRANCE"},
      {"Batavia", "Jakarta", "INDONESIA"},       {"Keulen", "Köln", "GERMANY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    const std::vector<PlaceRow> rows = suggest_places(*gazetteer_, c.query, std::nullopt, 12);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front().name, c.name);
    EXPECT_EQ(rows.front().country, c.country);
  }
}

TEST_F(ShippedData, ABeginningOffersTheLongerName) {
  const std::vector<PlaceRow> rows = suggest_places(*gazetteer_, "Ams", std::nullopt, 12);
  EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const PlaceRow& row) {
    return row.canonical == "Amsterdam, Noord-Holland, NETHERLANDS";
  }));
}

TEST_F(ShippedData, PostcodesAndForeignCountryWordsArePlaced) {
  expect_near(place_coordinates(&*gazetteer_, {}, "1011 Amsterdam, NETHERLANDS"), 52.37f, 4.90f);
  expect_near(place_coordinates(&*gazetteer_, {}, "1011 Amsterdam, Nederland"), 52.37f, 4.90f);
  expect_near(place_coordinates(&*gazetteer_, {}, "Gent, België"), 51.05f, 3.72f);
  expect_near(place_coordinates(&*gazetteer_, {}, "9000 Gent, Oost-Vlaanderen, BELGIUM"), 51.05f, 3.72f);
  expect_near(place_coordinates(&*gazetteer_, {}, "Amsterdam"), 52.37f, 4.89f);
  EXPECT_EQ(compute_place_key(&*gazetteer_, "Gent, België"), "gent|belgium");
  EXPECT_EQ(compute_place_key(&*gazetteer_, "Rijsel"), "lille|france");
  EXPECT_EQ(compute_place_key(&*gazetteer_, "Den Haag, Nederland"), compute_place_key(&*gazetteer_, "Den Haag"));
}

TEST_F(ShippedData, EveryCountryOfTheNameTablesIsWrittenAsTheDataWritesIt) {
  std::set<std::string_view> countries;
  for (const GazetteerPlace& place : gazetteer_->places) countries.insert(place.parts.country);
  for (const auto table : {exonyms(), former_names()})
    for (const NameRow& row : table) EXPECT_TRUE(countries.contains(row.country)) << row.country;
}

}  // namespace
}  // namespace virelda::places
