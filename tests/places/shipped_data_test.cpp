// The gazetteer that comes with the program: the places that users type most
// must be found in it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "places/canonical_names.hpp"
#include "places/gazetteer.hpp"
#include "places/named_country_checks.hpp"
#include "places/place_matching.hpp"
#include "places/region_codes.hpp"
#include "places/shipped_gazetteer.hpp"
#include "places/suggestions.hpp"

namespace virelda::places {
namespace {

class ShippedData : public ::testing::Test {
 protected:
  void SetUp() override {
    if (gazetteer_ == nullptr) GTEST_SKIP() << "resources/data/postcodes.tsv is not there";
  }
  const Gazetteer* gazetteer_ = testing::shipped_gazetteer();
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

// Texts as trees written in English, Dutch, French and German name places
// abroad: each answer lies in the country named, or there is none.
TEST_F(ShippedData, ANamedCountryBindsEveryAnswer) {
  const testing::CountryCase cases[] = {
      {"Vienna,Austria", "AUSTRIA", true},
      {"Vienna, Austria", "AUSTRIA", true},
      {"Wien, Österreich", "AUSTRIA", true},
      {"Wenen, Oostenrijk", "AUSTRIA", true},
      {"Vienne, Autriche", "AUSTRIA", false},  // no French names of towns: none, not Vienne in France
      {"Copenhagen,Denmark", "DENMARK", true},
      {"Copenhagen,,,Denmark", "DENMARK", true},
      {"Kopenhagen, Denemarken", "DENMARK", true},
      {"København, Dänemark", "DENMARK", true},
      {"Copenhague, Danemark", "DENMARK", false},
      {"Rome,Italy", "ITALY", true},
      {"Rome,,Italy", "ITALY", true},
      {"Rome, Italië", "ITALY", true},
      {"Roma, Italien", "ITALY", true},
      {"Milan,Italy", "ITALY", true},
      {"Milaan, Italië", "ITALY", true},
      {"Milano, Italie", "ITALY", true},
      {"Munich,Germany", "GERMANY", true},
      {"München, Deutschland", "GERMANY", true},
      {"Cologne,Germany", "GERMANY", true},
      {"Keulen, Duitsland", "GERMANY", true},
      {"Köln, Allemagne", "GERMANY", true},
      {"Hanover,Germany", "GERMANY", true},  // Hannover, not Hanover in Ontario
      {"Hannover, Deutschland", "GERMANY", true},
      {"Hannover, Duitsland", "GERMANY", true},
      {"Hanovre, Allemagne", "GERMANY", false},
      {"Ghent,Belgium", "BELGIUM", true},
      {"Gent, Belgique", "BELGIUM", true},
      {"Gent, Belgien", "BELGIUM", true},
      {"Gand, Belgique", "BELGIUM", false},
      {"Seville, Spain", "SPAIN", true},
      {"Sevilla, Spanje", "SPAIN", true},
      {"Sevilla, Espagne", "SPAIN", true},
      {"Brunswick, Germany", "GERMANY", true},
      {"Braunschweig, Duitsland", "GERMANY", true},
      {"Prague, Czech Republic", "CZECH REPUBLIC", true},
      {"Warsaw, Poland", "POLAND", true},
      {"Moscow, Russia", "RUSSIA", true},
      {"The Hague,Netherlands", "NETHERLANDS", true},
      {"Den Haag, Nederland", "NETHERLANDS", true},
      {"Brussels,Belgium", "BELGIUM", true},
      {"Antwerp,Belgium", "BELGIUM", true},
      {"Antwerpen, België", "BELGIUM", true},
      {"Lisbon, Portugal", "PORTUGAL", true},
      {"Lissabon, Portugal", "PORTUGAL", true},
      {"Belgrade, Serbia", "SERBIA", true},
      {"London,England", "UNITED KINGDOM", true},
      {"Londen, Engeland", "UNITED KINGDOM", true},
      {"Westminster,Abbey,London,England", "UNITED KINGDOM", true},
      {"Sandringham,Norfolk,England", "UNITED KINGDOM", false},  // not Sandringham in Australia
      {"Boston, , Suffolk County, MA, USA", "UNITED STATES", true},
      {"Washington D.C.,U.S.A.", "UNITED STATES", false},
      {"Acre,Palestine", "PALESTINE", false},
      {"Paris, France", "FRANCE", true},
      {"Parijs, Frankrijk", "FRANCE", true},
      {"Gent, België", "BELGIUM", true},
      // A town named like its region is the town.
      {"New York, USA", "UNITED STATES", true},
      {"Utrecht, Nederland", "NETHERLANDS", true},
      {"Quebec, Canada", "CANADA", true},
      {"Salzburg, Austria", "AUSTRIA", true},
      // and so is a capital named like the region around its own district.
      {"Buenos Aires, Argentina", "ARGENTINA", true},
      {"Washington, USA", "UNITED STATES", true},
  };
  for (const testing::CountryCase& c : cases) testing::expect_in_country(*gazetteer_, c);
}

// An English name alone finds the place abroad that it names: for certain
// where its namesakes in English-speaking countries are villages beside it
// (Vienna in Virginia, Ghent in New York), else as one choice among them
// (Brunswick in Ohio is a town of 34,000). The place keeps its own name.
TEST_F(ShippedData, EnglishNamesFindThePlacesTheyName) {
  struct Case {
    const char* text;
    const char* status;
    const char* proposal;
  };
  const Case cases[] = {
      {"Ghent", "zeker", "9000 Gent, Oost-Vlaanderen, BELGIUM"},
      {"Hanover", "zeker", "Hannover, Niedersachsen, GERMANY"},
      {"Brunswick", "keuze", "Braunschweig, Niedersachsen, GERMANY"},
      {"Seville", "zeker", "Sevilla, Andalusia, SPAIN"},
      {"Vienna", "zeker", "Wien, Vienna, AUSTRIA"},
      {"Leghorn", "zeker", "Livorno, Tuscany, ITALY"},
      {"Gent", "zeker", "9000 Gent, Oost-Vlaanderen, BELGIUM"},
      {"Hannover", "zeker", "Hannover, Niedersachsen, GERMANY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const PlaceListRow row = testing::list_row(*gazetteer_, c.text);
    EXPECT_EQ(row.status, c.status);
    ASSERT_TRUE(row.proposal);
    EXPECT_EQ(row.proposal->canonical, c.proposal);
  }
}

TEST_F(ShippedData, ACountryAloneIsNoTown) {
  for (const char* text :
       {",,,Russia", ",,Brazil", "England", ",,,England", "U.S.A.", ", , , , Ireland", "Canada", "Norway", "Malta"})
    testing::expect_no_town(*gazetteer_, text);
}

// States as pres2020.ged writes them, and regions elsewhere: not Virginia in
// Minnesota, Alabama in New York or Texas City for Texas.
TEST_F(ShippedData, ARegionAloneIsNoTown) {
  for (const char* text : {", , , NY, USA", ", , , OK, USA", "Virginia, USA", "Alabama, USA", "California, USA",
                           "Ohio, USA", "Maryland, USA", "Texas, USA", "England, United Kingdom", "Scotland, UK",
                           "Bayern, Deutschland", "Limburg, België", "Gelderland, Nederland"})
    testing::expect_no_town(*gazetteer_, text);
}

// The public trees: every text that names a country is placed and proposed
// in that country, or not at all.
TEST_F(ShippedData, RealTreesPlaceNoTextOutsideTheCountryItNames) {
  for (const char* name : {"royal92.ged", "kennedy.ged"}) {
    SCOPED_TRACE(name);
    if (!std::filesystem::exists(testing::public_tree(name)))
      GTEST_SKIP() << testing::public_tree(name) << " is not there";
    const virelda::testing::TempDir dir;
    std::optional<store::Project> tree = testing::tree_in(testing::public_tree(name), dir.path());
    ASSERT_TRUE(tree);
    const store::Project& project = *tree;
    std::size_t naming = 0;
    for (const PlaceListRow& row : build_place_list(project, &*gazetteer_)) {
      const PlaceReading reading = read_place(&*gazetteer_, row.raw);
      if (!reading.country) continue;
      SCOPED_TRACE(row.raw);
      ++naming;
      if (const auto at = place_coordinates(&*gazetteer_, {}, row.raw)) {
        EXPECT_EQ(testing::country_at(*gazetteer_, *at), *reading.country);
      }
      if (row.proposal) {
        EXPECT_EQ(row.proposal->country, *reading.country);
      }
      for (const PlaceRow& alternative : row.alternatives) EXPECT_EQ(alternative.country, *reading.country);
    }
    EXPECT_GT(naming, 80u);
  }
}

TEST_F(ShippedData, EveryRegionAbbreviationNamesARegionAsTheDataWritesIt) {
  for (const RegionCode& code : region_codes()) {
    SCOPED_TRACE(code.code);
    const auto found = gazetteer_->regions.find(base::fold_key(code.region));
    ASSERT_NE(found, gazetteer_->regions.end());
    // A British or Irish abbreviation names a county; the others a state or province.
    const bool county = code.country == "UNITED KINGDOM" || code.country == "IRELAND";
    EXPECT_TRUE(std::any_of(found->second.begin(), found->second.end(), [&](const Region& region) {
      return region.country == code.country && region.name == code.region && region.is_county() == county;
    }));
  }
}

TEST_F(ShippedData, EveryCountryOfTheNameTablesIsWrittenAsTheDataWritesIt) {
  std::set<std::string_view> countries;
  for (const GazetteerPlace& place : gazetteer_->places) countries.insert(place.parts.country);
  for (const auto table : {exonyms(), former_names()})
    for (const NameRow& row : table) EXPECT_TRUE(countries.contains(row.country)) << row.country;
}

}  // namespace
}  // namespace virelda::places
