// One resolver gives every answer about a place text: its point, its
// proposal and its suggestions. A named country or region binds them; a text
// that names neither looks in the tree's own country first.

#include "places/place_resolver.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "places/home_country.hpp"
#include "places/map_points.hpp"
#include "places/named_country_checks.hpp"
#include "places/place_list.hpp"
#include "places/place_matching.hpp"
#include "places/suggestions.hpp"

namespace virelda::places {
namespace {

// Namesakes in several countries and regions, with the regions of the
// United States, Canada, the Netherlands and Belgium they lie in.
const Gazetteer& namesakes() {
  static const Gazetteer gazetteer = build_gazetteer(
      "header\n"
      "BELGIUM\t3600\tGenk\tLimburg\t50.96\t5.5\n"
      "NETHERLANDS\t6211\tMaastricht\tLimburg\t50.85\t5.69\n",
      "header\n"
      "Springfield\tx\tUNITED STATES\tIllinois\t39.8\t-89.64\t116565\n"
      "Springfield\tx\tUNITED STATES\tMissouri\t37.21\t-93.29\t166810\n"
      "Springfield\tx\tUNITED STATES\tMassachusetts\t42.1\t-72.59\t154341\n"
      "Springfield\tx\tUNITED KINGDOM\tScotland\t56.29\t-3.06\t960\n"
      "Paris\tx\tFRANCE\tParis\t48.85\t2.35\t2138551\n"
      "Paris\tx\tUNITED STATES\tTexas\t33.66\t-95.55\t24782\n"
      "Epe\tx\tNIGERIA\tLagos\t6.58\t3.98\t84711\n"
      "Epe\tx\tNETHERLANDS\tGelderland\t52.35\t5.98\t33385\n"
      "Apeldoorn\tx\tNETHERLANDS\tGelderland\t52.21\t5.97\t141107\n"
      "Gladwin\tx\tUNITED STATES\tMichigan\t43.98\t-84.49\t2880\n"
      "Pittsburgh\tx\tUNITED STATES\tPennsylvania\t40.44\t-80\t302407\n"
      "Oklahoma City\tx\tUNITED STATES\tOklahoma\t35.47\t-97.52\t655057\n"
      "Nyack\tx\tUNITED STATES\tNew York\t41.09\t-73.92\t7004\n"
      "Riverdale\tx\tUNITED STATES\tGeorgia\t33.57\t-84.41\t15989\n"
      "Riverdale\tx\tUNITED STATES\tNew York\t40.9\t-73.91\t9174\n"
      "Toronto\tx\tCANADA\tOntario\t43.7\t-79.42\t2600000\n"
      "St. John's\tx\tCANADA\tNewfoundland and Labrador\t47.56\t-52.71\t110000\n"
      "Tbilisi\tx\tGEORGIA\tTbilisi\t41.69\t44.83\t1000000\n");
  return gazetteer;
}

// "COUNTRY/Region" of the place at these coordinates; "-" for none.
std::string where(const Gazetteer& gazetteer, std::optional<Coordinates> at) {
  if (!at) return "-";
  for (const GazetteerPlace& place : gazetteer.places)
    if (place.lat == at->lat && place.lon == at->lon) return place.parts.country + "/" + place.parts.region;
  return "?";
}

// The point of a text lies where its first proposal does, and each row lies
// where the text allows.
void expect_point_is_first_row(const PlaceResolver& resolver, std::string_view text) {
  const std::vector<PlaceRow> rows = resolver.rows(resolver.read(text), 8);
  const std::optional<Coordinates> at = place_coordinates(resolver, {}, text);
  if (rows.empty() || !rows.front().exact) {
    EXPECT_EQ(at, std::nullopt);
  } else {
    EXPECT_EQ(at, (Coordinates{rows.front().lat, rows.front().lon}));
  }
}

TEST(PlaceResolver, EveryNamedRegionBinds) {
  struct Case {
    const char* text;
    const char* at;  // where the point and every row lie
  };
  const Case cases[] = {
      {"Springfield, IL", "UNITED STATES/Illinois"},
      {"Springfield, Ill.", "UNITED STATES/Illinois"},
      {"Springfield, Illinois", "UNITED STATES/Illinois"},
      {"Springfield, , Sangamon County, IL, USA", "UNITED STATES/Illinois"},
      {"Springfield, MA, USA", "UNITED STATES/Massachusetts"},
      {"Paris, Texas", "UNITED STATES/Texas"},
      {"Paris, TX, USA", "UNITED STATES/Texas"},
      {"Epe, Gelderland", "NETHERLANDS/Gelderland"},
      {"Riverdale, , , NY, USA", "UNITED STATES/New York"},
      {"Riverdale, GA", "UNITED STATES/Georgia"},
      {"Toronto, ON", "CANADA/Ontario"},
      {"St. John's, NL, Canada", "CANADA/Newfoundland and Labrador"},
      // A name that two countries give a region admits both.
      {"Genk, Limburg", "BELGIUM/Limburg"},
      {"Maastricht, Limburg", "NETHERLANDS/Limburg"},
      // A part that names no region of the named country does not bind.
      {"Paris, TX, France", "FRANCE/Paris"},
      // The named region has no place of the name: none, not one elsewhere.
      {"Springfield, Texas", "-"},
      {"Springfield, TX", "-"},
      {"Paris, Illinois", "-"},
      {"Tbilisi, Massachusetts", "-"},
      {"Epe, Limburg", "-"},
      {"Toronto, NL, Canada", "-"},
  };
  const PlaceResolver resolver(&namesakes());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(where(namesakes(), place_coordinates(resolver, {}, c.text)), c.at);
    for (const PlaceRow& row : resolver.rows(resolver.read(c.text), 8)) EXPECT_EQ(row.country + "/" + row.region, c.at);
    expect_point_is_first_row(resolver, c.text);
  }
}

TEST(PlaceResolver, ARegionAloneIsNoTown) {
  for (const char* text : {", , , NY, USA", ", , , OK, USA", ", , , New York, USA", "NY", "N.Y.", "PA, USA",
                           "Oklahoma, USA", "Texas, USA", "Pennsylvania, USA"}) {
    SCOPED_TRACE(text);
    const PlaceListRow row = testing::list_row(namesakes(), text);
    EXPECT_EQ(row.status, "geen");
    EXPECT_FALSE(row.proposal);
    EXPECT_TRUE(row.alternatives.empty());
    EXPECT_FALSE(row.has_coords);
  }
}

// Near misses stay inside the region the text names.
TEST(PlaceResolver, NearMissesStayInTheNamedRegion) {
  const PlaceResolver resolver(&namesakes(), "UNITED STATES");
  EXPECT_TRUE(resolver.rows(resolver.read("Gladwyne, PA"), 8).empty());
  EXPECT_TRUE(resolver.rows(resolver.read("Gladwyne, , Unk County, PA, USA"), 8).empty());
  const std::vector<PlaceRow> anywhere = resolver.rows(resolver.read("Gladwyne"), 8);
  ASSERT_EQ(anywhere.size(), 1u);
  EXPECT_EQ(anywhere.front().canonical, "Gladwin, Michigan, UNITED STATES");
  EXPECT_FALSE(anywhere.front().exact);
  const std::vector<PlaceRow> in_pennsylvania = resolver.rows(resolver.read("Pitsburgh, PA"), 8);
  ASSERT_EQ(in_pennsylvania.size(), 1u);
  EXPECT_EQ(in_pennsylvania.front().canonical, "Pittsburgh, Pennsylvania, UNITED STATES");
}

// A text that names neither a country nor a region is placed in the tree's
// own country when that country has a place of the name, and is proposed
// there, as a choice when other countries have one too.
TEST(PlaceResolver, ATextThatNamesNeitherLooksInTheTreesOwnCountryFirst) {
  struct Case {
    const char* home;  // empty: none
    const char* text;
    const char* at;
  };
  const Case cases[] = {
      {"", "Springfield", "UNITED STATES/Missouri"},  // the largest, without a country of its own
      {"UNITED KINGDOM", "Springfield", "UNITED KINGDOM/Scotland"},
      {"UNITED STATES", "Springfield", "UNITED STATES/Missouri"},
      {"NETHERLANDS", "Epe", "NETHERLANDS/Gelderland"},
      {"NIGERIA", "Epe", "NIGERIA/Lagos"},
      {"UNITED STATES", "Paris", "UNITED STATES/Texas"},
      {"UNITED KINGDOM", "Paris", "FRANCE/Paris"},  // none at home: elsewhere
      // A named country or region comes before the tree's own.
      {"UNITED KINGDOM", "Springfield, IL", "UNITED STATES/Illinois"},
      {"UNITED STATES", "Paris, France", "FRANCE/Paris"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.home) + ": " + c.text);
    const PlaceResolver resolver(&namesakes(), *c.home ? std::optional<std::string>(c.home) : std::nullopt);
    EXPECT_EQ(where(namesakes(), place_coordinates(resolver, {}, c.text)), c.at);
    expect_point_is_first_row(resolver, c.text);
  }
}

// The places view of a tree: its texts are proposed where the map puts them,
// and a pick among countries is a choice, never certain.
TEST(PlaceResolver, TheTreesOwnCountryDecidesTheProposalButNeverMakesItCertain) {
  const virelda::testing::TempDir dir;
  const store::Project dutch = testing::project_in(dir.path(),
                                                   "0 @I1@ INDI\n1 BIRT\n2 PLAC Epe\n1 DEAT\n2 PLAC Apeldoorn\n"
                                                   "0 @I2@ INDI\n1 BIRT\n2 PLAC Apeldoorn\n");
  const std::vector<PlaceListRow> rows = build_place_list(dutch, &namesakes());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].status, "zeker");  // Apeldoorn: one place of the name
  EXPECT_EQ(rows[1].raw, "Epe");
  EXPECT_EQ(rows[1].status, "keuze");
  ASSERT_TRUE(rows[1].proposal);
  EXPECT_EQ(rows[1].proposal->canonical, "Epe, Gelderland, NETHERLANDS");
  ASSERT_EQ(rows[1].alternatives.size(), 1u);
  EXPECT_EQ(rows[1].alternatives.front().country, "NIGERIA");
  const MapPointsResult points = compute_map_points(dutch, &namesakes(), {"@I1@"});
  ASSERT_EQ(points.points.size(), 2u);
  for (const MapPoint& point : points.points) {
    EXPECT_EQ(where(namesakes(), Coordinates{point.lat, point.lon}), "NETHERLANDS/Gelderland") << point.place;
  }
}

TEST(PlaceResolver, TheTreesOwnCountryIsTheOneMostOfItsPlacesNameOrLieIn) {
  struct Case {
    std::map<std::string, std::size_t> counts;
    std::optional<std::string> home;
  };
  const Case cases[] = {
      {{{"Apeldoorn", 1}, {"Epe", 5}}, "NETHERLANDS"},  // Epe lies in two countries: it does not tell
      {{{"Epe", 3}}, std::nullopt},
      {{{"Springfield, IL", 2}, {"Paris, France", 1}}, "UNITED STATES"},
      {{{"Springfield, IL", 1}, {"Paris, France", 1}}, std::nullopt},  // a tie
      {{{"Springfield, IL", 1}, {"Paris, France", 3}}, "FRANCE"},      // counted by use
      {{{",,,England", 2}, {"Toronto", 1}}, "UNITED KINGDOM"},
      {{{", , , NY, USA", 1}}, "UNITED STATES"},
      {{{"Nergenshuizen", 4}}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(home_country(&namesakes(), c.counts), c.home);
  }
  EXPECT_EQ(home_country(nullptr, {{"Apeldoorn", 1}}), std::nullopt);
}

// While typing, the tree's own country comes first, and a hint before it.
TEST(PlaceResolver, SuggestionsPutTheTreesOwnCountryFirstUnlessAHintNamesAnother) {
  const PlaceResolver british(&namesakes(), "UNITED KINGDOM");
  ASSERT_FALSE(suggest_places(british, "Springfield", std::nullopt, 12).empty());
  EXPECT_EQ(suggest_places(british, "Springfield", std::nullopt, 12).front().country, "UNITED KINGDOM");
  EXPECT_EQ(suggest_places(british, "Springfield", "united states", 12).front().country, "UNITED STATES");
  // A region's abbreviation alone is still the beginning of a name.
  EXPECT_FALSE(suggest_places(british, "OK", std::nullopt, 12).empty());
}

}  // namespace
}  // namespace virelda::places
