/*
 * Builds gazetteers from the fixture files and from short tables written in the tests, and checks
 * the list of places, the indexes over it and the reading of single fields. build_gazetteer turns
 * postcode rows, city rows and optional English names into one list, in which nearby duplicates
 * are dropped and towns with several postcodes are combined; the indexes hold positions in that
 * final list. The last tests load from disk, share one gazetteer between threads and measure
 * distances. The shared gazetteer lives as long as the process, so its test needs to be the first
 * to ask for it.
 */
#include "places/gazetteer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>

#include "base/fold_key.hpp"
#include "places/gazetteer_fixture.hpp"
#include "places/gazetteer_rows.hpp"
#include "support/temp_dir.hpp"

namespace virelda::places {
namespace {

using testing::fixture_gazetteer;
using testing::fixture_place;

// The first line of a table is skipped whatever it says, so a table without a header would lose
// its first row.
const char* const kPostcodeHeader = "country\tpostcode\tplace\tregion\tlat\tlon\n";
const char* const kCityHeader = "name\tascii\tcountry\tregion\tlat\tlon\tpopulation\n";

// Writes the places in list order, so comparing the result checks the order as well as the
// contents.
std::vector<std::string> canonical_texts(const Gazetteer& gazetteer) {
  std::vector<std::string> out;
  for (const GazetteerPlace& place : gazetteer.places) out.push_back(gedcom::format_place(place.parts));
  return out;
}

TEST(Gazetteer, PostcodeRowsThenRemainingCitiesThenCombinedTowns) {
  // The rows of Antwerpen and Amsterdam are missing among the postcode rows because they come back
  // as one place each at the end, without a postcode. Positions in the list are therefore only
  // final once the combining is done.
  EXPECT_EQ(canonical_texts(fixture_gazetteer()),
            (std::vector<std::string>{
                "9000 Gent, Oost-Vlaanderen, BELGIUM",
                "9050 Gentbrugge, Oost-Vlaanderen, BELGIUM",
                "8500 Kortrijk, West-Vlaanderen, BELGIUM",
                "8000 Brugge, West-Vlaanderen, BELGIUM",
                "7000 Mons, Hainaut, BELGIUM",
                "4000 Liège, Liège, BELGIUM",
                "4611 Bergen op Zoom, Noord-Brabant, NETHERLANDS",
                "1861 Bergen, Noord-Holland, NETHERLANDS",
                "2511 's-Gravenhage, Zuid-Holland, NETHERLANDS",
                "6211 Maastricht, Limburg, NETHERLANDS",
                "59000 Lille, Nord, FRANCE",
                "59100 Roubaix, Nord, FRANCE",
                "62100 Calais, Pas-de-Calais, FRANCE",
                "52062 Aachen, Nordrhein-Westfalen, GERMANY",
                "Kortrijk, Flanders, BELGIUM",  // 40 km from the postcode row: another place
                "Lille, Flanders, BELGIUM",
                "Bergen, Vestland, NORWAY",
                "Dunkerque, Hauts-de-France, FRANCE",
                "Amstelveen, Noord-Holland, NETHERLANDS",
                "Amsterdam, New York, UNITED STATES",
                "Jakarta, Jakarta, INDONESIA",
                "Batavia, New York, UNITED STATES",
                "Praha, Praha, CZECH REPUBLIC",
                "Istanbul, Istanbul, TURKEY",
                "Köln, North Rhine-Westphalia, GERMANY",
                "Antwerpen, Antwerpen, BELGIUM",
                "Amsterdam, Noord-Holland, NETHERLANDS",
            }));
}

TEST(Gazetteer, ACityPlacedByAPostcodeRowGivesItsPopulationToTheRow) {
  EXPECT_EQ(fixture_place("Gent", "BELGIUM").population, 260000u);
  EXPECT_EQ(fixture_place("Lille", "FRANCE").population, 230000u);
  EXPECT_EQ(fixture_place("Kortrijk", "BELGIUM").population, 0u);  // the city 40 km away gave nothing
}

TEST(Gazetteer, ATownWithSeveralPostcodesBecomesOneCombinedPlace) {
  const Gazetteer& gazetteer = fixture_gazetteer();
  const GazetteerPlace& amsterdam = fixture_place("Amsterdam", "NETHERLANDS");
  EXPECT_TRUE(amsterdam.combined);
  EXPECT_FALSE(amsterdam.parts.postcode);
  EXPECT_EQ(amsterdam.parts.region, "Noord-Holland");
  // Both rows received this number from the same city, and the combined place keeps it once
  // instead of adding it up to 1740000.
  EXPECT_EQ(amsterdam.population, 870000u);  // the dropped city's, through both rows
  // The mean of the two rows. The floats are compared exactly, so a sum taken in another precision
  // could fail here.
  EXPECT_EQ(amsterdam.lat, (52.3731f + 52.374f) / 2.0f);
  EXPECT_EQ(amsterdam.lon, (4.9003f + 4.8897f) / 2.0f);
  // A combined place has no postcode to be found by, so its rows leave by_postcode. Their own
  // coordinates stay in postcode_points, with the name key to tell which town they belong to.
  EXPECT_FALSE(gazetteer.by_postcode.contains({"NETHERLANDS", "1011"}));
  const auto& points = gazetteer.postcode_points.at({"NETHERLANDS", "1011"});
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(points[0].name_key, "amsterdam");
  EXPECT_EQ(points[0].lat, 52.3731f);
  EXPECT_EQ(gazetteer.postcode_points.at({"BELGIUM", "2060"}).front().lon, 4.43f);
  EXPECT_FALSE(fixture_place("Antwerpen", "BELGIUM").parts.postcode);
}

TEST(Gazetteer, IndexesPointAtThePlacesTheyName) {
  const Gazetteer& gazetteer = fixture_gazetteer();
  EXPECT_TRUE(std::is_sorted(gazetteer.names.begin(), gazetteer.names.end()));
  EXPECT_EQ(gazetteer.names.size(), gazetteer.by_name.size());
  // The fixture's English names that find their place.
  const std::set<std::pair<std::string_view, std::string_view>> english = {
      {"ghent", "Gent"}, {"cologne", "Köln"}, {"antwerp", "Antwerpen"}};
  // Each key must lead to places whose folded name is that key, unless it is one of the three
  // English names. at() throws for a key missing from the map or a position beyond the list, which
  // fails the test too.
  for (const std::string& key : gazetteer.names) {
    SCOPED_TRACE(key);
    const PlacePositions list = gazetteer.by_name.at(key);
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
    for (const std::size_t i : list) {
      const std::string& name = gazetteer.places.at(i).parts.name;
      EXPECT_TRUE(base::fold_key(name) == key || english.contains({key, name})) << name;
    }
  }
  // The combined Dutch town and the one in New York share this key.
  EXPECT_EQ(gazetteer.by_name.at("amsterdam").size(), 2u);
  const std::vector<std::size_t>& gent = gazetteer.by_postcode.at({"BELGIUM", "9000"});
  ASSERT_EQ(gent.size(), 1u);
  EXPECT_EQ(gazetteer.places[gent[0]].parts.name, "Gent");
}

// An unknown key gives an empty list, which is how the cases below express that an English name
// found no place.
std::vector<std::string> places_named(const Gazetteer& gazetteer, std::string_view key) {
  std::vector<std::string> out;
  if (const auto found = gazetteer.by_name.find(key); found != gazetteer.by_name.end())
    for (const std::size_t i : found->second) out.push_back(gedcom::format_place(gazetteer.places[i].parts));
  return out;
}

TEST(Gazetteer, EnglishNamesFindTheNearestPlaceOfTheirNameAndCountry) {
  const Gazetteer& gazetteer = fixture_gazetteer();
  struct Case {
    const char* key;
    std::vector<std::string> places;
  };
  const Case cases[] = {
      {"ghent", {"9000 Gent, Oost-Vlaanderen, BELGIUM"}},  // the postcode row that took the city's place
      {"cologne", {"Köln, North Rhine-Westphalia, GERMANY"}},
      {"antwerp", {"Antwerpen, Antwerpen, BELGIUM"}},     // the town its postcodes were combined into
      {"lisle", {}},                                      // 97 km from Lille
      {"batavia", {"Batavia, New York, UNITED STATES"}},  // Jakarta is not in the row's country
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(places_named(gazetteer, c.key), c.places);
  }
  // English names only add ways to find a place: leaving the table out gives the same number of
  // places.
  EXPECT_EQ(gazetteer.places.size(),
            build_gazetteer(testing::fixture_postcodes(), testing::fixture_cities()).places.size());

  // A name given twice, or the place's own name again, is indexed once.
  const Gazetteer twice =
      build_gazetteer(kPostcodeHeader, std::string(kCityHeader) + "Wien\tx\tAUSTRIA\tW\t48.2\t16.37\t5\n",
                      "header\n"
                      "Vienna\tWien\tAUSTRIA\t48.2\t16.37\n"
                      "Vienna\tWien\tAUSTRIA\t48.21\t16.37\n"
                      "WIEN\tWien\tAUSTRIA\t48.2\t16.37\n");
  // The second Vienna row lies 0.01 degree further north, about 1.1 km, and still finds the same
  // place. "WIEN" folds to "wien", the key the place already has.
  EXPECT_EQ(twice.names, (std::vector<std::string>{"vienna", "wien"}));
  EXPECT_EQ(places_named(twice, "vienna"), (std::vector<std::string>{"Wien, W, AUSTRIA"}));
}

TEST(Gazetteer, CountriesAreIndexedByTheirNameKey) {
  const Gazetteer& gazetteer = fixture_gazetteer();
  EXPECT_EQ(gazetteer.countries.size(), 9u);
  EXPECT_EQ(gazetteer.countries.at("unitedstates"), "UNITED STATES");
  EXPECT_EQ(gazetteer.countries.at("czechrepublic"), "CZECH REPUBLIC");  // as the cities row was renamed
  EXPECT_FALSE(gazetteer.countries.contains("czechia"));
}

TEST(Gazetteer, RowsAreReadAsTheFilesWriteThem) {
  // The table starts with a byte order mark and ends without a line break. The row TooShort lacks
  // its longitude and is skipped, as is the empty line, while a seventh field is ignored. That
  // leaves three postcode rows, which with the four cities make the seven places below.
  const std::string postcodes = std::string("\xEF\xBB\xBF") + kPostcodeHeader +
                                "NETHERLANDS\t1234\tA\tNorth Holland\t52.5\t+4.5\r\n"
                                "Netherlands\t1235\tB\tNorth Holland\t52,5\t4\n"
                                "BELGIUM\t1000\tTooShort\tBrabant\t50.8\n"
                                "\n"
                                "BELGIUM\t\t Spaced \t Brabant \t1e1\t-2.5\tignored";
  const std::string cities = std::string(kCityHeader) +
                             "C\tx\tTHE NETHERLANDS\tGuelders\t1\t2\t+15\n"
                             "D\tx\tCZECHIA\tPraha\t1\t2\t1,000\n"
                             "E\tx\tNETHERLANDS \tFrisia\tnan\t2\t-5\n"
                             "F\tx\tFRANCE\tNord\t1\t2\t4294967296\n";
  const Gazetteer gazetteer = build_gazetteer(postcodes, cities);
  struct Row {
    std::string canonical;
    float lat;
    float lon;
    std::uint32_t population;
  };
  std::vector<Row> rows;
  for (const GazetteerPlace& p : gazetteer.places)
    rows.push_back({gedcom::format_place(p.parts), p.lat, p.lon, p.population});
  // Stops the test here, since the lines below index the rows without a check.
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_EQ(rows[0].canonical, "1234 A, Noord-Holland, NETHERLANDS");  // the carriage return is gone
  EXPECT_EQ(rows[0].lon, 4.5f);
  EXPECT_EQ(rows[1].canonical, "1235 B, North Holland, NETHERLANDS");  // renamed only under NETHERLANDS as written
  EXPECT_EQ(rows[1].lat, 0.0f);                                        // a decimal comma is no number
  EXPECT_EQ(rows[2].canonical, "Spaced, Brabant, BELGIUM");            // an empty postcode is none
  EXPECT_EQ(rows[2].lat, 10.0f);
  // Guelders is renamed although the field said THE NETHERLANDS, while in the row of E a single
  // trailing space is enough to keep Frisia.
  EXPECT_EQ(rows[3].canonical, "C, Gelderland, NETHERLANDS");
  EXPECT_EQ(rows[3].population, 15u);
  EXPECT_EQ(rows[4].canonical, "D, Praha, CZECH REPUBLIC");
  EXPECT_EQ(rows[4].population, 0u);                       // a thousands separator is no number
  EXPECT_EQ(rows[5].canonical, "E, Frisia, NETHERLANDS");  // the field was not exactly NETHERLANDS
  // "nan" is read as a number, unlike the decimal comma above, which gives 0. A distance to such a
  // place is NaN too, and every less-than comparison with NaN is false.
  EXPECT_TRUE(std::isnan(rows[5].lat));
  EXPECT_EQ(rows[5].population, 0u);
  EXPECT_EQ(rows[6].population, 0u);  // beyond 32 bits
}

// The eighth field of a city row names the counties it lies in; each list
// of counties is kept once, and each county is found as a region of its
// country that lists every set naming it.
TEST(Gazetteer, CitiesCarryTheCountiesTheyLieIn) {
  const Gazetteer gazetteer = build_gazetteer(
      std::string(kPostcodeHeader),
      std::string(kCityHeader) +
          "Leeds\tx\tUNITED KINGDOM\tEngland\t53.8\t-1.55\t455123\tWest Yorkshire;Yorkshire\n"
          "Hull\tx\tUNITED KINGDOM\tEngland\t53.74\t-0.33\t260000\tEast Riding of Yorkshire; Yorkshire\n"
          "Otley\tx\tUNITED KINGDOM\tEngland\t53.9\t-1.69\t14000\tWest Yorkshire;Yorkshire\n"
          "Gent\tx\tBELGIUM\tOost-Vlaanderen\t51.05\t3.72\t260000\n");
  // Leeds and Otley name the same counties and share the first set. In the row of Hull the space
  // after the semicolon is trimmed, otherwise its Yorkshire would be another name.
  ASSERT_EQ(gazetteer.county_sets.size(), 2u);
  EXPECT_EQ(gazetteer.county_sets[0], (std::vector<std::string>{"West Yorkshire", "Yorkshire"}));
  EXPECT_EQ(gazetteer.county_sets[1], (std::vector<std::string>{"East Riding of Yorkshire", "Yorkshire"}));
  std::vector<std::uint16_t> ids;
  for (const GazetteerPlace& place : gazetteer.places) ids.push_back(place.counties);
  // The numbers count from one, so that 0 can mean no counties: a place with number n lies in
  // county_sets[n - 1].
  EXPECT_EQ(ids, (std::vector<std::uint16_t>{1, 2, 1, 0}));  // a row without the field lies in none
  const std::vector<Region>& yorkshire = gazetteer.regions.at("yorkshire");
  ASSERT_EQ(yorkshire.size(), 1u);
  // The region lists the same numbers from one as the places carry. Hull has number 2, which is in
  // {1, 2} for Yorkshire but not among those of West Yorkshire, which only the first set names.
  EXPECT_EQ(yorkshire[0], Region("UNITED KINGDOM", "Yorkshire", {1, 2}));
  EXPECT_TRUE(lies_in(yorkshire[0], gazetteer.places[1]));
  EXPECT_FALSE(lies_in(gazetteer.regions.at("westyorkshire")[0], gazetteer.places[1]));
  EXPECT_FALSE(lies_in(yorkshire[0], gazetteer.places[3]));
  // A first-level region is written as the places' region.
  EXPECT_TRUE(lies_in(gazetteer.regions.at("england")[0], gazetteer.places[0]));
  // England is known from the region field and not from a set of counties, so the two kinds can be
  // told apart.
  EXPECT_FALSE(gazetteer.regions.at("england")[0].is_county());
}

TEST(Gazetteer, DroppingAndCombiningLookAtNameCountryAndRegion) {
  // The row without a postcode is 0.05 degree of latitude from the first X, about 5.6 km, and is
  // dropped although its region differs. Combining is stricter: it needs the same region key and
  // more than one postcode, so X and Y keep their rows and only Z becomes one place.
  const std::string postcodes = std::string(kPostcodeHeader) +
                                "BELGIUM\t1000\tX\tA\t50.0\t4.0\n"
                                "BELGIUM\t1000\tX\tA\t50.01\t4.0\n"  // the same postcode: not combined
                                "BELGIUM\t2000\tY\tA\t51.0\t4.0\n"
                                "BELGIUM\t2001\tY\tB\t51.2\t4.0\n"  // another region: not combined
                                "BELGIUM\t\tX\tC\t50.05\t4.0\n"     // no postcode, 5.6 km away: dropped
                                "BELGIUM\t3000\tZ\tA\t52.0\t4.0\n"
                                "BELGIUM\t3001\tZ\ta\t52.2\t4.0\n";  // region keys equal: combined
  const std::string cities = std::string(kCityHeader) + "X\tx\tFRANCE\tA\t50.0\t4.0\t7\n";  // other country: stays
  const Gazetteer gazetteer = build_gazetteer(postcodes, cities);
  EXPECT_EQ(canonical_texts(gazetteer),
            (std::vector<std::string>{"1000 X, A, BELGIUM", "1000 X, A, BELGIUM", "2000 Y, A, BELGIUM",
                                      "2001 Y, B, BELGIUM", "X, A, FRANCE", "Z, A, BELGIUM"}));
  // Two rows with one postcode both stay, and the index lists their positions in order.
  EXPECT_EQ(gazetteer.by_postcode.at({"BELGIUM", "1000"}), (std::vector<std::size_t>{0, 1}));
  // Combined towns come last, so this is Z, halfway between 52.0 and 52.2.
  EXPECT_EQ(gazetteer.places.back().lat, 52.1f);
  // Only the postcodes 3000 and 3001 of the combined Z have points; X and Y are still found
  // through by_postcode.
  EXPECT_EQ(gazetteer.postcode_points.size(), 2u);
}

TEST(Gazetteer, AHeaderAloneGivesAnEmptyGazetteer) {
  for (const char* text : {kPostcodeHeader, "header", ""}) {
    const Gazetteer gazetteer = build_gazetteer(text, std::nullopt);
    EXPECT_TRUE(gazetteer.places.empty());
    EXPECT_TRUE(gazetteer.names.empty());
  }
}

TEST(Gazetteer, NumbersAreReadFromTheWholeField) {
  struct Case {
    const char* field;
    float coordinate;
    std::uint32_t population;
  };
  // A field that is not wholly a number gives 0, which a caller can't tell from a written 0. A
  // population takes digits with an optional plus, so "1e2" is 100 as a coordinate but 0 as a
  // population. "+-1" must not become -1 once the plus is taken off.
  const Case cases[] = {
      {"12", 12.0f, 12}, {"+12", 12.0f, 12}, {"-12", -12.0f, 0}, {"1.5", 1.5f, 0}, {"1e2", 100.0f, 0},
      {"", 0.0f, 0},     {" 12", 0.0f, 0},   {"12 ", 0.0f, 0},   {"+-1", 0.0f, 0}, {"1,5", 0.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(read_coordinate(c.field), c.coordinate);
    EXPECT_EQ(read_population(c.field), c.population);
  }
}

TEST(Gazetteer, LoadsFromTheDataFolderAndRefusesTextThatIsNotUtf8) {
  virelda::testing::TempDir dir;
  dir.write("good/data/postcodes.tsv", std::string(kPostcodeHeader) + "BELGIUM\t9000\tGent\tO\t51\t3.7\n");
  // The byte 0xFF never occurs in UTF-8. The cities are optional, so the gazetteer still loads
  // with the postcode row alone.
  dir.write("good/data/cities.tsv", std::string(kCityHeader) + "\xff\n");  // unreadable: no cities
  const auto good = load_gazetteer(dir / "good");
  ASSERT_TRUE(good);
  EXPECT_EQ(good->places.size(), 1u);

  // 0xE9 announces a sequence of three bytes, but the "n" after it can't continue one. The
  // postcodes are required, so here the whole load fails.
  dir.write("bad/data/postcodes.tsv", std::string(kPostcodeHeader) + "BELGIUM\t9000\tG\xe9nt\tO\t51\t3.7\n");
  EXPECT_FALSE(load_gazetteer(dir / "bad"));
}

TEST(Gazetteer, TheSharedGazetteerIsLoadedOnceForAllThreads) {
  // Holds only while nothing else in this process has called geo_data_dir; the other tests here
  // use the fixture's own gazetteer or build one.
  EXPECT_FALSE(gazetteer_loaded());
  const Gazetteer* seen[2] = {};
  // Each thread writes its own slot, and both are joined before the slots are read, so the test
  // itself needs no lock. Equal pointers then show that both calls answered the same object.
  std::thread a([&] { seen[0] = geo_data_dir(testing::fixture_resource_dir()); });
  std::thread b([&] { seen[1] = geo_data_dir(testing::fixture_resource_dir()); });
  a.join();
  b.join();
  ASSERT_NE(seen[0], nullptr);
  EXPECT_EQ(seen[0], seen[1]);
  EXPECT_TRUE(gazetteer_loaded());
  EXPECT_EQ(seen[0]->places.size(), fixture_gazetteer().places.size());
  // Later folders are not looked at.
  EXPECT_EQ(geo_data_dir("/nowhere"), seen[0]);
}

TEST(DistanceKm, GreatCircleOnASphereOf6371Km) {
  EXPECT_EQ(distance_km(50.0f, 4.0f, 50.0f, 4.0f), 0.0f);
  // One degree along the equator is 6371 * pi / 180, about 111.19 km.
  EXPECT_NEAR(distance_km(0.0f, 0.0f, 0.0f, 1.0f), 111.19f, 0.01f);
  // The latitudes differ by about 0.400 km and the longitudes, shortened by the cosine of 51
  // degrees, by about 0.601 km, which together make 0.722 km.
  EXPECT_NEAR(distance_km(51.0536f, 3.7253f, 51.05f, 3.7167f), 0.722f, 0.001f);
  // NaN is passed on instead of becoming 0, so a place without a readable position does not seem
  // to lie on top of another.
  EXPECT_TRUE(std::isnan(distance_km(std::nanf(""), 0.0f, 0.0f, 0.0f)));
}

}  // namespace
}  // namespace virelda::places
