#include "places/place_list.hpp"

#include <gtest/gtest.h>

#include <string>

#include "base/progress.hpp"
#include "place_fixture.hpp"
#include "support/temp_dir.hpp"

namespace virelda::places {
namespace {

using virelda::testing::TempDir;

// A row in one line: status, coordinates, proposal and alternatives.
std::string summary(const PlaceListRow& row) {
  std::string text = row.status + (row.canonical ? " canonical" : "") + (row.has_coords ? " placed" : "");
  if (row.proposal) text += " -> " + row.proposal->canonical;
  for (const PlaceRow& alternative : row.alternatives) text += " | " + alternative.canonical;
  return text;
}

TEST(PlaceList, EachTextGetsAStatusAndAProposal) {
  struct Case {
    const char* place;
    const char* row;
  };
  const Case cases[] = {
      // Postcode, town, region and country of a town with several postcodes:
      // its one combined entry, certain, without alternatives.
      {"9000 Gent, Oost-Vlaanderen, Belgium", "zeker canonical placed -> Gent, Oost-Vlaanderen, BELGIUM"},
      // Placed and complete: nothing to do.
      {"Brugge, Belgium", "ok canonical placed"},
      // A country in Dutch names that country, for the coordinates as for the
      // proposals.
      {"Gent, Nederland", "ok canonical placed"},
      {"Gentt, Nederland", "keuze canonical -> Gent, Zeeland, NETHERLANDS"},
      {"Gentt, België", "keuze canonical -> Gent, Oost-Vlaanderen, BELGIUM"},
      // A bare name is still checked: a name in two countries is the user's
      // choice and no point, unless it is a large city the other could not
      // be taken for; a name in one place only is certain.
      {"Gent", "keuze -> Gent, Oost-Vlaanderen, BELGIUM | Gent, Zeeland, NETHERLANDS"},
      {"Lille", "zeker placed -> Lille, Hauts-de-France, FRANCE | Lille, Antwerpen, BELGIUM"},
      {"Brugge", "zeker placed -> 8000 Brugge, West-Vlaanderen, BELGIUM"},
      // A country word in the text admits only that country's places.
      {"Lille (F)", "zeker placed -> Lille, Hauts-de-France, FRANCE"},
      {"Gent (NL)", "zeker placed -> Gent, Zeeland, NETHERLANDS"},
      {"Lier (F)", "geen"},
      {"Lier, France", "geen canonical"},
      // A near miss is never certain, even when it is the only one.
      {"Brugga", "keuze -> 8000 Brugge, West-Vlaanderen, BELGIUM"},
      // Only longer names begin with the text: the user chooses, a large
      // city first.
      {"Li", "keuze -> Lille, Hauts-de-France, FRANCE | Lier, Antwerpen, BELGIUM | Lille, Antwerpen, BELGIUM"},
      {"Amsterdam", "zeker placed -> 1011 Amsterdam, Noord-Holland, NETHERLANDS"},
      {"Nergenshuizen", "geen"},
      // An override places a farm the gazetteer does not know.
      {"Hoeve Ter Walle, Belgium", "ok canonical placed"},
      {"Hoeve Ter Walle", "geen placed"},
  };
  TempDir dir;
  dir.write("places.json", R"({"overrides":{"Hoeve Ter Walle":[51.1,3.9],"Hoeve Ter Walle, Belgium":[51.1,3.9]}})");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.place);
    const store::Project project =
        testing::project_in(dir.path(), std::string("0 @I1@ INDI\n1 BIRT\n2 PLAC ") + c.place + "\n");
    const std::vector<PlaceListRow> rows = build_place_list(project, &testing::small_gazetteer());
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(summary(rows[0]), c.row);
  }
}

// The tree's own country is Belgium ("Brugge, Belgium"): its one Gent is certain.
TEST(PlaceList, RowsComeByTextWithTheirCountsAndTheirJson) {
  TempDir dir;
  const store::Project project =
      testing::project_in(dir.path(),
                          "0 @I1@ INDI\n1 BIRT\n2 PLAC Brugge, Belgium\n1 DEAT\n2 PLAC  gent\n1 RESI\n2 PLAC Gent\n"
                          "0 @F1@ FAM\n1 MARR\n2 PLAC gent \n0 @S1@ SOUR\n1 PLAC Gent\n");
  const std::vector<PlaceListRow> rows = build_place_list(project, &testing::small_gazetteer());
  ASSERT_EQ(rows.size(), 3U);
  EXPECT_EQ(rows[0].raw, "Brugge, Belgium");
  EXPECT_EQ(rows[1].raw, "Gent");
  EXPECT_EQ(rows[1].count, 1U);
  EXPECT_EQ(rows[2].raw, "gent");
  EXPECT_EQ(rows[2].count, 2U);
  const std::string gent_be =
      R"({"canonical":"Gent, Oost-Vlaanderen, BELGIUM","postcode":null,"name":"Gent","region":"Oost-Vlaanderen",)"
      R"("country":"BELGIUM","lat":51.07,"lon":3.7,"exact":true,"distance_km":null,"former":null,"certain":true})";
  const std::string gent_nl =
      R"({"canonical":"Gent, Zeeland, NETHERLANDS","postcode":null,"name":"Gent","region":"Zeeland",)"
      R"("country":"NETHERLANDS","lat":51.3,"lon":3.9,"exact":true,"distance_km":null,"former":null,)"
      R"("certain":false})";
  EXPECT_EQ(json(std::vector<PlaceListRow>{rows[0], rows[1]}).dump(),
            R"([{"raw":"Brugge, Belgium","count":1,"canonical":true,"has_coords":true,"proposal":null,)"
            R"("alternatives":[],"status":"ok"},)"
            R"({"raw":"Gent","count":1,"canonical":false,"has_coords":true,"proposal":)" +
                gent_be + R"(,"alternatives":[)" + gent_nl + R"(],"status":"zeker"}])");
}

TEST(PlaceList, WithoutDataNothingIsPlacedOrProposed) {
  TempDir dir;
  const store::Project empty = testing::project_in(dir.path(), "0 @I1@ INDI\n1 NAME Jan\n");
  EXPECT_TRUE(build_place_list(empty, &testing::small_gazetteer()).empty());
  EXPECT_EQ(base::running_jobs(), 0U);
  const store::Project project =
      testing::project_in(dir.path(), "0 @I1@ INDI\n1 BIRT\n2 PLAC Gent, Belgium\n1 DEAT\n2 PLAC 9000 Gent\n");
  for (const PlaceListRow& row : build_place_list(project, nullptr))
    EXPECT_EQ(summary(row), row.canonical ? "geen canonical" : "geen");
}

}  // namespace
}  // namespace virelda::places
