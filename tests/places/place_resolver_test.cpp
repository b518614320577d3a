// One resolver gives every answer about a place text: its point, its
// proposal and its suggestions. A named country or region binds them; a text
// that names neither looks in the tree's own country first.

#include "places/place_resolver.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/person_scope.hpp"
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

// The point of a text, when it has one, lies where its first proposal does.
void expect_point_is_first_row(const PlaceResolver& resolver, std::string_view text) {
  const std::vector<PlaceRow> rows = resolver.rows(resolver.read(text), 8);
  const std::optional<Coordinates> at = place_coordinates(resolver, {}, text);
  if (rows.empty() || !rows.front().exact) {
    EXPECT_EQ(at, std::nullopt);
  } else if (at) {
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

// A text that names neither a country nor a region is placed only where it
// is certain: at the one town of the name at home, else at a city of 100,000
// or more that its namesakes (a tenth its size or less) cannot be taken for,
// in a country the tree uses. Its first proposal lies there too.
TEST(PlaceResolver, ATextThatNamesNeitherIsPlacedOnlyWhereItIsCertain) {
  struct Case {
    std::vector<std::string> used;  // the tree's countries, its own first; empty: no tree
    const char* text;
    const char* at;
  };
  const std::vector<std::string> british = {"UNITED KINGDOM", "FRANCE"};
  const Case cases[] = {
      {{}, "Springfield", "-"},  // three of a size in the United States
      {{"UNITED KINGDOM"}, "Springfield", "UNITED KINGDOM/Scotland"},
      {{"UNITED STATES"}, "Springfield", "-"},  // three at home: a choice
      {{"NETHERLANDS"}, "Epe", "NETHERLANDS/Gelderland"},
      {{"NIGERIA"}, "Epe", "NIGERIA/Lagos"},
      {{}, "Epe", "-"},
      {{"UNITED STATES"}, "Paris", "UNITED STATES/Texas"},
      {british, "Paris", "FRANCE/Paris"},  // none at home, and Paris in Texas is a village beside it
      {{"UNITED KINGDOM"}, "Paris", "-"},  // a tree that has nothing in France
      {{}, "Paris", "FRANCE/Paris"},
      {british, "Tbilisi", "-"},
      // A named country or region comes before the tree's own.
      {british, "Springfield, IL", "UNITED STATES/Illinois"},
      {{"UNITED STATES"}, "Paris, France", "FRANCE/Paris"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.used.empty() ? std::string("no tree") : c.used.front()) + ": " + c.text);
    TreeCountries tree;
    if (!c.used.empty()) tree = {c.used.front(), c.used};
    const PlaceResolver resolver(&namesakes(), tree);
    const std::optional<Coordinates> at = place_coordinates(resolver, {}, c.text);
    EXPECT_EQ(where(namesakes(), at), c.at);
    const std::vector<PlaceRow> rows = resolver.rows(resolver.read(c.text), 8);
    if (at) {
      ASSERT_FALSE(rows.empty());
      EXPECT_EQ((Coordinates{rows.front().lat, rows.front().lon}), *at);
    }
  }
}

// The examples of a British tree that also lives in France: a place of the
// name abroad is certain only when it is an unmistakable city; a village or
// town abroad is a choice, never taken over as certain and never drawn.
TEST(PlaceResolver, OnlyTheOneTownAtHomeOrAnUnmistakableCityIsCertain) {
  const Gazetteer gazetteer = build_gazetteer(
      "header\n"
      "FRANCE\t85140\tBoulogne\tVendée\t46.79\t-1.32\n"
      "FRANCE\t62200\tBoulogne-sur-Mer\tPas-de-Calais\t50.73\t1.61\n"
      "FRANCE\t54770\tAgincourt\tMeurthe-et-Moselle\t48.73\t6.24\n"
      "FRANCE\t14000\tCaen\tCalvados\t49.19\t-0.36\n",
      "header\n"
      "Castile\tx\tUNITED STATES\tNew York\t42.63\t-78.05\t1000\n"
      "Stockwell\tx\tUNITED STATES\tIndiana\t40.29\t-86.77\t600\n"
      "Boulogne-sur-Mer\tx\tFRANCE\tPas-de-Calais\t50.73\t1.61\t42000\n"
      "Bordeaux\tx\tFRANCE\tGironde\t44.84\t-0.58\t260958\n"
      "Caen\tx\tFRANCE\tCalvados\t49.19\t-0.36\t110624\n"
      "Windsor\tx\tUNITED KINGDOM\tEngland\t51.48\t-0.6\t33348\n"
      "Windsor\tx\tCANADA\tOntario\t42.3\t-83.02\t278013\n"
      "London\tx\tUNITED KINGDOM\tEngland\t51.51\t-0.13\t8961989\n"
      // Small enough that the Dutch name alone makes Lille in France certain.
      "Lille\tx\tFRANCE\tNord\t50.63\t3.06\t90000\n"
      "Lille\tx\tBELGIUM\tAntwerpen\t51.24\t4.82\t16000\n"
      "Jakarta\tx\tINDONESIA\tJakarta\t-6.21\t106.85\t8540121\n"
      "Batavia\tx\tUNITED STATES\tNew York\t43\t-78.19\t15000\n");
  const virelda::testing::TempDir dir;
  // Most places of the tree name England; one names France.
  std::string lines = "0 @I1@ INDI\n1 BIRT\n2 PLAC Calais, France\n";
  for (int i = 2; i <= 9; ++i) lines += "0 @I" + std::to_string(i) + "@ INDI\n1 BIRT\n2 PLAC London, England\n";
  struct Case {
    const char* text;
    const char* status;
    bool drawn;
  };
  const Case cases[] = {
      {"Castile", "keuze", false},   {"Stockwell", "keuze", false}, {"Boulogne", "keuze", false},
      {"Agincourt", "keuze", false}, {"Bordeaux", "zeker", true},   {"Caen", "zeker", true},
      {"Windsor", "zeker", true},   // the one at home, though Windsor in Canada is larger
      {"Rijsel", "zeker", true},    // the Dutch name of Lille names France
      {"Batavia", "keuze", false},  // Jakarta, or Batavia in New York: nothing of the tree is in Indonesia
  };
  int n = 9;
  for (const Case& c : cases) lines += "0 @I" + std::to_string(++n) + "@ INDI\n1 BIRT\n2 PLAC " + c.text + "\n";
  const store::Project tree = testing::project_in(dir.path(), lines);
  const std::vector<PlaceListRow> rows = build_place_list(tree, &gazetteer);
  const MapPointsResult points = compute_map_points(tree, &gazetteer, app::collect_scope(tree.doc, "all", "", 0));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const PlaceListRow& r) { return r.raw == c.text; });
    ASSERT_NE(row, rows.end());
    EXPECT_EQ(row->status, c.status);
    ASSERT_TRUE(row->proposal);
    EXPECT_EQ(row->proposal->certain, row->status == "zeker");
    EXPECT_EQ(row->has_coords, c.drawn);
    const bool drawn = std::any_of(points.points.begin(), points.points.end(),
                                   [&](const MapPoint& point) { return point.place == c.text; });
    EXPECT_EQ(drawn, c.drawn);
  }
}

// In a text that names its country or county, a later part that is a town
// there binds the earlier ones: the point is that town, or a place inside it
// that an earlier part names. Not before a state, where trees write a county
// ("Canton, Stark, Ohio"), not when the first part is a larger town of its
// own, and not in a text that names no country.
TEST(PlaceResolver, ALaterPartThatIsATownBindsTheEarlierOnes) {
  const Gazetteer gazetteer =
      build_gazetteer("header\n",
                      "header\n"
                      "London\tx\tUNITED KINGDOM\tEngland\t51.51\t-0.13\t8961989\tGreater London;Middlesex\n"
                      "Kensington\tx\tUNITED KINGDOM\tEngland\t51.5\t-0.19\t0\tGreater London;Middlesex\n"
                      "Kensington\tx\tUNITED KINGDOM\tEngland\t53.42\t-2.96\t0\tMerseyside;Lancashire\n"
                      "Buckingham\tx\tUNITED KINGDOM\tEngland\t52\t-0.99\t12890\tBuckinghamshire\n"
                      "Windsor\tx\tUNITED KINGDOM\tEngland\t51.48\t-0.6\t33348\tBerkshire\n"
                      "Normandy\tx\tUNITED KINGDOM\tEngland\t51.26\t-0.67\t3000\tSurrey\n"
                      "Domfront\tx\tFRANCE\tOrne\t48.59\t-0.65\t3700\t\n"
                      "Mexico City\tx\tMEXICO\tMexico City\t19.43\t-99.13\t9209944\t\n"
                      "Distrito Federal\tx\tMEXICO\tChiapas\t16.59\t-93.03\t600\t\n"
                      "Canton\tx\tUNITED STATES\tOhio\t40.8\t-81.38\t70447\t\n"
                      // Larger than Canton, so that the state alone keeps the county from binding.
                      "Stark\tx\tUNITED STATES\tOhio\t41.1\t-80.9\t150000\t\n");
  const PlaceResolver resolver(&gazetteer, std::string("UNITED KINGDOM"));
  const auto at = [&](std::string_view text) -> std::string {
    const std::optional<Coordinates> point = place_coordinates(resolver, {}, text);
    if (!point) return "-";
    for (const GazetteerPlace& place : gazetteer.places)
      if (place.lat == point->lat && place.lon == point->lon) return place.parts.name;
    return "?";
  };
  struct Case {
    const char* text;
    const char* at;
  };
  const Case cases[] = {
      {"Buckingham,Palace,London,England", "London"},
      {"St. James Palace,London,England", "London"},
      {"Kensington, London, England", "Kensington"},  // the one inside London, not the one by Liverpool
      {"Room, Kensington, London, Middlesex, England", "Kensington"},
      {"Windsor Castle,Windsor,Berkshire,England", "Windsor"},
      {"Windsor Castle,Berkshire,England", "-"},      // a county is no town
      {"Music Room,Buckingham,Palace,England", "-"},  // the part before the country is no town
      {"Buckingham, England", "Buckingham"},
      {"Canton, Stark, Ohio, USA", "Canton"},
      {"Mexico City, Distrito Federal, Mexico", "Mexico City"},
      {"Domfront,Normandy", "-"},  // no country named: Normandy is no village in Surrey here
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(at(c.text), c.at);
    // The point is named after the part of the text that decided it.
    const std::optional<PlacePoint> point = place_point(resolver, {}, c.text);
    EXPECT_EQ(point ? point->name : "-", c.at);
    expect_point_is_first_row(resolver, c.text);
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

// Suggestions rank the tree's own country first, then large cities, then the
// other countries the tree uses, before the fixed order of Belgium, France
// and the Netherlands. The first is marked certain only when it is the one
// place the text can mean, so that Enter takes nothing else.
TEST(PlaceResolver, SuggestionsRankTheCountriesOfTheTree) {
  const Gazetteer gazetteer = build_gazetteer("header\nBELGIUM\t5001\tBelgrade\tNamur\t50.47\t4.83\n",
                                              "header\n"
                                              "Belgrade\tx\tBELGIUM\tNamur\t50.47\t4.83\t4756\n"
                                              "Belgrade\tx\tSERBIA\tCentral Serbia\t44.8\t20.47\t1273651\n"
                                              "Belgrade\tx\tUNITED STATES\tMontana\t45.78\t-111.18\t10460\n"
                                              "Wexford/Maryvale\tx\tCANADA\tOntario\t43.75\t-79.3\t27917\n"
                                              "Wexford\tx\tIRELAND\tLeinster\t52.33\t-6.46\t19913\n"
                                              "Windsor\tx\tUNITED KINGDOM\tEngland\t51.48\t-0.6\t33348\n"
                                              "Windsor\tx\tCANADA\tOntario\t42.3\t-83.02\t278013\n");
  const TreeCountries irish{"IRELAND", {"IRELAND", "UNITED KINGDOM"}};
  const TreeCountries british{"UNITED KINGDOM", {"UNITED KINGDOM", "BELGIUM", "IRELAND"}};
  const TreeCountries serbian_too{"UNITED KINGDOM", {"UNITED KINGDOM", "SERBIA"}};
  struct Case {
    TreeCountries tree;
    const char* query;
    const char* first;
    bool certain;
  };
  const Case cases[] = {
      {irish, "Wexfo", "Wexford, Leinster, IRELAND", false},
      {british, "Wexfo", "Wexford, Leinster, IRELAND", false},  // a country the tree uses before Canada
      {{}, "Wexfo", "Wexford/Maryvale, Ontario, CANADA", false},
      {british, "Belgrade", "Belgrade, Central Serbia, SERBIA", false},  // not the village in Namur
      {serbian_too, "Belgrade", "Belgrade, Central Serbia, SERBIA", true},
      {{}, "Belgrade", "Belgrade, Central Serbia, SERBIA", true},
      {british, "Windsor", "Windsor, England, UNITED KINGDOM", true},
      {irish, "Windsor", "Windsor, Ontario, CANADA", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tree.home.value_or("no tree")) + ": " + c.query);
    const std::vector<PlaceRow> rows = suggest_places(PlaceResolver(&gazetteer, c.tree), c.query, std::nullopt, 12);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front().canonical, c.first);
    EXPECT_EQ(rows.front().certain, c.certain);
    for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_FALSE(rows[i].certain);
  }
  // "Take over all suggestions" takes the first of a choice: in a British
  // tree that also lives in Belgium, Belgrade in Serbia.
  const virelda::testing::TempDir dir;
  const store::Project tree =
      testing::project_in(dir.path(),
                          "0 @I1@ INDI\n1 BIRT\n2 PLAC Belgrade\n1 DEAT\n2 PLAC Windsor, England\n"
                          "0 @I2@ INDI\n1 BIRT\n2 PLAC Windsor, England\n1 DEAT\n2 PLAC Namur, Belgium\n");
  const std::vector<PlaceListRow> rows = build_place_list(tree, &gazetteer);
  ASSERT_EQ(rows.front().raw, "Belgrade");
  EXPECT_EQ(rows.front().status, "keuze");
  EXPECT_EQ(rows.front().proposal->canonical, "Belgrade, Central Serbia, SERBIA");
}

}  // namespace
}  // namespace virelda::places
