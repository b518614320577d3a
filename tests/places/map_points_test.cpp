#include "places/map_points.hpp"

#include <gtest/gtest.h>

#include <string>

#include "base/progress.hpp"
#include "gedcom/tree_text.hpp"
#include "place_fixture.hpp"
#include "places/home_country.hpp"
#include "support/temp_dir.hpp"

namespace virelda::places {
namespace {

using virelda::testing::TempDir;

// The stations in one line each: "phase place|date".
std::string stations_of(std::string_view person) {
  const gedcom::Document doc = gedcom::testing::document_from_text(person);
  std::string text;
  for (const LifeStation& station : life_stations(*doc.records.front()))
    text += station.phase + " " + station.place + "|" + station.date + "\n";
  return text;
}

TEST(LifeStations, BirthResidencesAndDeathInPhaseOrder) {
  struct Case {
    const char* person;
    const char* stations;
  };
  const Case cases[] = {
      {"0 @I1@ INDI\n1 DEAT\n2 DATE 1950\n2 PLAC Gent\n1 RESI\n2 TYPE Senior\n2 PLAC Lier\n"
       "1 RESI\n2 TYPE youth\n2 DATE 1910\n2 PLAC Brugge\n1 BIRT\n2 DATE  1900 \n2 PLAC Lille\n"
       "1 RESI\n2 TYPE ADULT\n2 DATE ABT 1930\n2 PLAC  Amsterdam \n",
       "geboorte Lille|1900\nyouth Brugge|1910\nadult  Amsterdam |ABT 1930\nsenior Lier|\noverleden Gent|1950\n"},
      // A birth without a place gives way to the christening, date and all.
      {"0 @I1@ INDI\n1 BIRT\n2 DATE 1900\n1 CHR\n2 DATE 1901\n2 PLAC Gent\n", "geboorte Gent|1901\n"},
      {"0 @I1@ INDI\n1 BIRT\n2 PLAC Lier\n1 CHR\n2 DATE 1901\n2 PLAC Gent\n", "geboorte Lier|\n"},
      // Only the first residence of a phase counts, even without a place.
      {"0 @I1@ INDI\n1 RESI\n2 TYPE Adult\n2 DATE 1930\n1 RESI\n2 TYPE Adult\n2 PLAC Gent\n", ""},
      // Burial, other residence types and other events give nothing.
      {"0 @I1@ INDI\n1 BURI\n2 PLAC Gent\n1 RESI\n2 TYPE Birth\n2 PLAC Gent\n1 EMIG\n2 PLAC Gent\n", ""},
      // A place of blanks is a place.
      {"0 @I1@ INDI\n1 DEAT\n2 PLAC  \n", "overleden  |\n"},
      {"0 @I1@ INDI\n1 DEAT\n2 DATE\n3 PHRASE na de oorlog\n2 PLAC Gent\n", "overleden Gent|(na de oorlog)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.person);
    EXPECT_EQ(stations_of(c.person), c.stations);
  }
}

TEST(LifeStations, PhaseRank) {
  const std::pair<const char*, int> cases[] = {{"geboorte", 0},  {"youth", 1},    {"adult", 2}, {"senior", 3},
                                               {"overleden", 4}, {"Geboorte", 9}, {"Youth", 9}, {"", 9}};
  for (const auto& [phase, rank] : cases) EXPECT_EQ(phase_rank(phase), rank) << phase;
}

// Jan is placed by the gazetteer and by an override; Marie's places are not
// known; @F1@ is no person and @I9@ names nothing.
constexpr std::string_view kTree =
    "0 @I1@ INDI\n1 NAME Jan /Smit/\n1 BIRT\n2 DATE 1900\n2 PLAC Gent, Belgium\n"
    "1 RESI\n2 TYPE Adult\n2 PLAC  Hoeve Ter Walle \n1 DEAT\n2 PLAC Nergens\n"
    "0 @I2@ INDI\n1 NAME Marie /Bos/\n1 BIRT\n2 PLAC nergens\n1 RESI\n2 TYPE Youth\n2 PLAC Nergens \n"
    "1 DEAT\n2 PLAC Amsterdam, Nederland\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 MARR\n2 PLAC Gent\n";

TEST(MapPoints, PointsFollowThePersonsAndTheirStations) {
  TempDir dir;
  dir.write("places.json", R"({"overrides":{"Hoeve Ter Walle":[51.1,3.9]}})");
  const store::Project project = testing::project_in(dir.path(), kTree);
  const MapPointsResult result =
      compute_map_points(project, &testing::small_gazetteer(), {"@I2@", "@F1@", "@I9@", "@I1@"});
  EXPECT_EQ(base::running_jobs(), 0U);
  EXPECT_EQ(result.persons, 4U);
  std::string points;
  for (const MapPoint& point : result.points)
    points += point.person.xref + " " + point.phase + " " + point.place + "|" + point.date + "\n";
  EXPECT_EQ(points,
            "@I2@ overleden Amsterdam, Nederland|\n"
            "@I1@ geboorte Gent, Belgium|1900\n"
            "@I1@ adult Hoeve Ter Walle|\n");
  // Texts that differ only in the blanks around them are one place; equal
  // counts keep byte order. Each counts its stations by phase.
  const std::vector<MissingPlace> missing = {{"Nergens", 2, {0, 1, 0, 0, 1}}, {"nergens", 1, {1, 0, 0, 0, 0}}};
  EXPECT_EQ(result.missing, missing);

  EXPECT_EQ(
      app::json(result).dump(),
      R"({"points":[{"person":{"xref":"@I2@","given":"Marie","surname":"Bos","sex":"","birth":"","death":"",)"
      R"("birth_year":null,"death_year":null,"photo":null},"phase":"overleden","place":"Amsterdam, Nederland","name":"Amsterdam","date":"",)"
      R"("lat":52.37,"lon":4.9},)"
      R"({"person":{"xref":"@I1@","given":"Jan","surname":"Smit","sex":"","birth":"1900","death":"",)"
      R"("birth_year":1900,"death_year":null,"photo":null},"phase":"geboorte","place":"Gent, Belgium","name":"Gent","date":"1900",)"
      R"("lat":51.07,"lon":3.7},)"
      R"({"person":{"xref":"@I1@","given":"Jan","surname":"Smit","sex":"","birth":"1900","death":"",)"
      R"("birth_year":1900,"death_year":null,"photo":null},"phase":"adult","place":"Hoeve Ter Walle","name":"Hoeve Ter Walle","date":"","lat":51.1,)"
      R"("lon":3.9}],"missing":[["Nergens",2,{"youth":1,"overleden":1}],["nergens",1,{"geboorte":1}]],)"
      R"("persons":4})");
}

// The answer written as text reads as the json of the result, for scopes with
// points, with missing places only and with nobody.
TEST(MapPoints, TextAnswerIsTheResultsJson) {
  TempDir dir;
  dir.write("places.json", R"({"overrides":{"Hoeve Ter Walle":[51.1,3.9]}})");
  const store::Project project = testing::project_in(
      dir.path(), std::string(kTree) + "0 @I3@ INDI\n1 NAME \"Quote\" \\ /Tab\t/\n1 BIRT\n2 PLAC Gent, Belgium\n");
  const gedcom::RecordIndex records(project.doc);
  const Gazetteer* gazetteer = &testing::small_gazetteer();
  const PlaceResolver resolver(gazetteer, tree_countries(project, gazetteer));
  const std::vector<std::vector<std::string>> scopes = {
      {"@I2@", "@F1@", "@I9@", "@I1@", "@I3@"}, {"@I2@"}, {"@F1@"}, {}};
  for (const std::vector<std::string>& xrefs : scopes) {
    SCOPED_TRACE(xrefs.size());
    EXPECT_EQ(map_points_json(project, records, resolver, xrefs),
              app::json(compute_map_points(project, records, resolver, xrefs)).dump());
  }
}

// A British tree: a text that names no country is drawn only where it
// surely lies. "Castile" has a namesake only in New York State, so it is
// listed as not on the map; written as the user accepted it, or with a point
// of their own, it is drawn.
TEST(MapPoints, AGuessIsNoPoint) {
  const Gazetteer gazetteer = build_gazetteer("header\n",
                                              "header\n"
                                              "Castile\tx\tUNITED STATES\tNew York\t42.63\t-78.05\t1000\n"
                                              "London\tx\tUNITED KINGDOM\tEngland\t51.51\t-0.13\t8961989\n"
                                              "Windsor\tx\tUNITED KINGDOM\tEngland\t51.48\t-0.6\t33348\n");
  struct Case {
    const char* text;
    const char* override_json;  // the places.json of the tree
    bool drawn;
  };
  const Case cases[] = {
      {"Castile", "", false},
      {"Castile, New York, UNITED STATES", "", true},
      {"Castile", R"({"overrides":{"Castile":[40.4,-3.7]}})", true},
      {"Windsor", "", true},  // one Windsor, at home
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TempDir dir;
    if (*c.override_json) dir.write("places.json", c.override_json);
    const store::Project project = testing::project_in(
        dir.path(), std::string("0 @I1@ INDI\n1 BIRT\n2 PLAC ") + c.text +
                        "\n0 @I2@ INDI\n1 BIRT\n2 PLAC London, England\n1 DEAT\n2 PLAC London, England\n");
    const MapPointsResult result = compute_map_points(project, &gazetteer, {"@I1@"});
    EXPECT_EQ(result.points.size(), c.drawn ? 1u : 0u);
    EXPECT_EQ(result.missing.empty(), c.drawn);
  }
}

// A point is named after the place it lies at, and every place text, drawn
// or not, is given as it is printed: texts that print alike are one missing
// place.
TEST(MapPoints, PointsAreNamedWhereTheyLieAndPlacesArePrinted) {
  const Gazetteer gazetteer = build_gazetteer("header\n",
                                              "header\n"
                                              "London\tx\tUNITED KINGDOM\tEngland\t51.51\t-0.13\t8961989\n"
                                              "Buckingham\tx\tUNITED KINGDOM\tEngland\t52\t-0.99\t12890\n"
                                              "New York City\tx\tUNITED STATES\tNew York\t40.71\t-74.01\t8804190\n");
  TempDir dir;
  dir.write("places.json", R"({"overrides":{"12 Kerkstraat,,Gent":[51.05,3.72]}})");
  const store::Project project =
      testing::project_in(dir.path(),
                          "0 @I1@ INDI\n1 BIRT\n2 PLAC Buckingham,Palace,London,England\n1 RESI\n2 TYPE Youth\n"
                          "2 PLAC New York City, , , NY, USA\n1 RESI\n2 TYPE Adult\n2 PLAC 12 Kerkstraat,,Gent\n"
                          "1 RESI\n2 TYPE Senior\n2 PLAC Darmstadt,,,Germany\n1 DEAT\n2 PLAC Darmstadt, Germany\n");
  const MapPointsResult result = compute_map_points(project, &gazetteer, {"@I1@"});
  std::string points;
  for (const MapPoint& point : result.points) points += point.name + " | " + point.place + "\n";
  EXPECT_EQ(points,
            "London | Buckingham, Palace, London, England\n"
            "New York City | New York City, NY, USA\n"
            "Kerkstraat | 12 Kerkstraat, Gent\n");
  ASSERT_FALSE(result.points.empty());
  EXPECT_NEAR(result.points[0].lat, 51.51, 0.01);
  const std::vector<MissingPlace> missing = {{"Darmstadt, Germany", 2, {0, 0, 0, 1, 1}}};
  EXPECT_EQ(result.missing, missing);
  const std::string json = app::json(result).dump();
  EXPECT_NE(json.find(R"("place":"Buckingham, Palace, London, England","name":"London",)"), std::string::npos) << json;
  EXPECT_NE(json.find(R"("missing":[["Darmstadt, Germany",2,{"senior":1,"overleden":1}]])"), std::string::npos) << json;
}

TEST(MapPoints, WithoutDataOnlyTheOverridesPlace) {
  TempDir dir;
  dir.write("places.json", R"({"overrides":{"Gent, Belgium":[51,3.7]}})");
  const store::Project project = testing::project_in(dir.path(), kTree);
  const MapPointsResult result = compute_map_points(project, nullptr, {"@I1@"});
  ASSERT_EQ(result.points.size(), 1U);
  EXPECT_EQ(result.points[0].place, "Gent, Belgium");
  EXPECT_EQ(result.missing.size(), 2U);
  EXPECT_EQ(app::json(compute_map_points(project, nullptr, {})).dump(), R"({"points":[],"missing":[],"persons":0})");
}

}  // namespace
}  // namespace virelda::places
