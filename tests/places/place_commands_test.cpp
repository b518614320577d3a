/*
 * Runs the place commands by name with JSON arguments and compares the answer as text: "ok:" with
 * a JSON value, or "err:" with a message. The first tests cover refusals and need no geographic
 * data; the later ones check real towns and are skipped, wholly or in part, when that data is not
 * there. Each test has its own AppState, and replace_project opens a tree in it, after which the
 * same commands answer for that tree.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/edit_fixture.hpp"
#include "place_calls.hpp"
#include "places/gazetteer.hpp"
#include "support/language.hpp"
#include "support/temp_dir.hpp"

namespace virelda::places {
namespace {

using app::AppState;
using app::testing::History;
using app::testing::history_of;
using places::testing::call;

TEST(PlaceCommands, TreeCommandsNeedAnOpenTree) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  AppState state;
  // The arguments are complete and of the right types, so the closed tree is the only ground for
  // refusal. Even an empty list of pairs is refused.
  const char* const cases[][2] = {
      {"list_places", "{}"},
      {"map_points", R"({"mode":"all","xref":"","gens":0})"},
      {"set_place_override", R"({"canonical":"Gent","lat":51.05,"lon":3.72})"},
      {"rename_places", R"({"pairs":[]})"},
  };
  for (const auto& [command, args] : cases) {
    SCOPED_TRACE(command);
    EXPECT_EQ(call(state, command, args), "err:geen bestand geopend");
  }
}

TEST(PlaceCommands, BadArgumentsAreRefusedBeforeAnyWork) {
  AppState state;
  // No tree is open here, yet map_points, set_place_override and rename_places complain about
  // their arguments: these are decoded before the tree is looked for. A key absent at the top
  // level is reported with the command's name, one absent inside a pair as a missing field. A pair
  // may not be a list of two, since RenamePair counts three elements.
  const char* const cases[][3] = {
      {"place_suggest", R"({"hint":null})",
       "err:invalid args `query` for command `place_suggest`: command place_suggest missing required key query"},
      {"place_suggest", R"({"query":"Gent","hint":5})",
       "err:invalid args `hint` for command `place_suggest`: invalid type: integer `5`, expected a string"},
      {"nearest_places", R"({"lat":"51","lon":3})",
       "err:invalid args `lat` for command `nearest_places`: invalid type: string \"51\", expected f32"},
      {"map_points", R"({"mode":"all","xref":"","gens":-1})",
       "err:invalid args `gens` for command `map_points`: invalid value: integer `-1`, expected usize"},
      {"set_place_override", R"({"canonical":"Gent","lat":51})",
       "err:invalid args `lon` for command `set_place_override`: command set_place_override missing required key "
       "lon"},
      {"rename_places", R"({"pairs":{"from":"A","to":"B"}})",
       "err:invalid args `pairs` for command `rename_places`: invalid type: map, expected a sequence"},
      {"rename_places", R"({"pairs":[{"from":"A"}]})",
       "err:invalid args `pairs` for command `rename_places`: missing field `to`"},
      {"rename_places", R"({"pairs":[["A","B"]]})",
       "err:invalid args `pairs` for command `rename_places`: invalid length 2, expected struct RenamePair with 3 "
       "elements"},
      {"rename_places", R"({"pairs":[{"from":"A","to":"B","former":7}]})",
       "err:invalid args `pairs` for command `rename_places`: invalid type: integer `7`, expected a string"},
      {"geo_layer_path", "{}",
       "err:invalid args `name` for command `geo_layer_path`: command geo_layer_path missing required key name"},
  };
  for (const auto& [command, args, answer] : cases) {
    // Traced by arguments, because several cases share a command name.
    SCOPED_TRACE(args);
    EXPECT_EQ(call(state, command, args), answer);
  }
}

// The commands that need no tree answer against the data that comes with the
// program; the lists are empty when it is not there.
TEST(PlaceCommands, GazetteerCommandsWorkWithoutATree) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  AppState state;
  const std::string available = call(state, "geo_data_available");
  // Any other answer, such as an error, must stop the test here; below, everything but "ok:false"
  // is taken to mean that the data is there.
  ASSERT_TRUE(available == "ok:true" || available == "ok:false") << available;
  // The skip comes after these two checks, so that they still run on a machine without the data.
  if (available == "ok:false") {
    EXPECT_EQ(call(state, "place_suggest", R"({"query":"Gent"})"), "ok:[]");
    EXPECT_EQ(call(state, "nearest_places", R"({"lat":51,"lon":3.7})"), "ok:[]");
    GTEST_SKIP() << "no geographic data in resources/data";
  }
  const std::string suggestions = call(state, "place_suggest", R"({"query":"Amsterdam","hint":null})");
  // Only the start of the first row is pinned; the country below may be found in any row.
  EXPECT_TRUE(suggestions.starts_with(R"(ok:[{"canonical":"Amsterdam)")) << suggestions;
  EXPECT_NE(suggestions.find(R"("country":"NETHERLANDS")"), std::string::npos);
  EXPECT_EQ(call(state, "place_suggest", R"({"query":"  "})"), "ok:[]");
  // A point in the middle of Amsterdam.
  const std::string nearest = call(state, "nearest_places", R"({"lat":52.373,"lon":4.893})");
  EXPECT_NE(nearest.find(R"("name":"Amsterdam")"), std::string::npos) << nearest;
  EXPECT_NE(nearest.find(R"("distance_km":)"), std::string::npos);
  EXPECT_EQ(call(state, "nearest_places", R"({"lat":0,"lon":-30})"), "ok:[]");  // open sea
  const std::string layer = call(state, "geo_layer_path", R"({"name":"countries.geojson"})");
  // The path is a JSON string, hence the quotes. Only its two ends are compared, as the folder in
  // front depends on where the data lies.
  EXPECT_TRUE(layer.starts_with("ok:\"") && layer.ends_with("countries.geojson\"")) << layer;
  // A name that climbs out of the folder gets no path: the answer repeats the name as given and
  // says in Dutch that it is missing.
  EXPECT_TRUE(call(state, "geo_layer_path", R"({"name":"../postcodes.tsv"})").ends_with("../postcodes.tsv ontbreekt"));
}

// A tree with places the shipped data knows, checked through the whole
// command: "Gent, België" is the Belgian Gent, written in Dutch.
TEST(PlaceCommands, ListPlacesAndMapPointsOnTheShippedData) {
  AppState state;
  if (call(state, "geo_data_available") != "ok:true") GTEST_SKIP() << "no geographic data in resources/data";
  virelda::testing::TempDir dir;
  store::Project project;
  project.doc = gedcom::testing::document_from_text(
      "0 @I1@ INDI\n1 NAME Jan /Smit/\n1 BIRT\n2 DATE 1900\n2 PLAC Gent, België\n"
      "1 DEAT\n2 PLAC 1011 Amsterdam, Netherlands\n1 RESI\n2 TYPE Adult\n2 PLAC Nergenshuizen-op-Zee\n");
  // The overrides file is looked for beside the tree, or in the current folder when the tree has
  // no path. The fresh folder keeps a stray "places.json" out of the answers.
  project.path = dir / "tree.ged";
  app::replace_project(state, std::move(project));

  const std::string places = call(state, "list_places");
  // A text that is already canonical has nothing to improve, so it gets neither a proposal nor
  // alternatives.
  EXPECT_NE(places.find(R"({"raw":"Gent, België","count":1,"canonical":true,"has_coords":true,"proposal":null,)"
                        R"("alternatives":[],"status":"ok"})"),
            std::string::npos)
      << places;
  EXPECT_NE(places.find(R"({"raw":"Nergenshuizen-op-Zee","count":1,"canonical":false,"has_coords":false,)"),
            std::string::npos);

  const std::string points = call(state, "map_points", R"({"mode":"person","xref":"@I1@","gens":0})");
  EXPECT_TRUE(points.starts_with(R"(ok:{"points":[{"person":{"xref":"@I1@","given":"Jan","surname":"Smit")")) << points;
  // The latitude is matched only by its first digits, so a small shift of the town's point in the
  // data does not break the test.
  EXPECT_NE(points.find(R"("phase":"geboorte","place":"Gent, België","name":"Gent","date":"1900","lat":51.)"),
            std::string::npos);
  // The place keeps the text as written, while the name is the town alone, without postcode and
  // country.
  EXPECT_NE(points.find(
                R"("phase":"overleden","place":"1011 Amsterdam, Netherlands","name":"Amsterdam","date":"","lat":52.3)"),
            std::string::npos);
  // A place without coordinates gives no point but is counted under missing, here once, by the
  // phase of its event: the residence of type Adult becomes "adult". Its person still counts in
  // persons.
  EXPECT_TRUE(points.ends_with(R"("missing":[["Nergenshuizen-op-Zee",1,{"adult":1}]],"persons":1})")) << points;
  // Listing and mapping only read, so the history stays empty.
  EXPECT_EQ(history_of(state), (History{0, 0, false}));
}

// The open tree's own country comes first in the map, the places view and
// the suggestions alike: a Dutch tree's "Bergen" is Bergen in North Holland,
// not Mons (Bergen in Dutch), and its "Epe" lies in Gelderland.
TEST(PlaceCommands, TheOpenTreesOwnCountryComesFirstInEveryCommand) {
  AppState state;
  if (call(state, "geo_data_available") != "ok:true") GTEST_SKIP() << "no geographic data in resources/data";
  // The hint is null and the same query is asked before and after the tree is opened, so only the
  // tree can change which Bergen comes first.
  const std::string bergen = R"({"query":"Bergen","hint":null})";
  EXPECT_TRUE(call(state, "place_suggest", bergen).starts_with(R"(ok:[{"canonical":"7000 Mons, Hainaut, BELGIUM")"));
  virelda::testing::TempDir dir;
  store::Project project;
  // No text here names a country, so the tree's own country has to follow from its towns;
  // Apeldoorn and Deventer point to the Netherlands.
  project.doc = gedcom::testing::document_from_text(
      "0 @I1@ INDI\n1 BIRT\n2 PLAC Epe\n1 DEAT\n2 PLAC Apeldoorn\n0 @I2@ INDI\n1 BIRT\n2 PLAC Deventer\n");
  project.path = dir / "tree.ged";
  app::replace_project(state, std::move(project));

  EXPECT_TRUE(
      call(state, "place_suggest", bergen).starts_with(R"(ok:[{"canonical":"Bergen, Noord-Holland, NETHERLANDS")"));
  // A bare "Epe" is not canonical, yet it has coordinates: the town is found, and the proposal
  // supplies the region and country.
  EXPECT_NE(call(state, "list_places")
                .find(R"({"raw":"Epe","count":1,"canonical":false,"has_coords":true,)"
                      R"("proposal":{"canonical":"Epe, Gelderland, NETHERLANDS")"),
            std::string::npos);
  const std::string points = call(state, "map_points", R"({"mode":"person","xref":"@I1@","gens":0})");
  EXPECT_NE(points.find(R"("phase":"geboorte","place":"Epe","name":"Epe","date":"","lat":52.3)"), std::string::npos)
      << points;
}

}  // namespace
}  // namespace virelda::places
