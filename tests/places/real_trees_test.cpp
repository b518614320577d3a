// Places on real trees, with the gazetteer that comes with the program: every
// point lies where its text says, and the places view proposes what the map
// shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "app/person_scope.hpp"
#include "base/fold_key.hpp"
#include "gedcom/place_text.hpp"
#include "places/home_country.hpp"
#include "places/map_points.hpp"
#include "places/place_fixture.hpp"
#include "places/place_list.hpp"
#include "places/region_codes.hpp"
#include "places/shipped_gazetteer.hpp"
#include "places/suggestions.hpp"
#include "support/temp_dir.hpp"

namespace virelda::places {
namespace {

using testing::shipped_gazetteer;

// "COUNTRY/Region" of the gazetteer place at these coordinates.
std::string where(float lat, float lon) {
  for (const GazetteerPlace& place : shipped_gazetteer()->places)
    if (place.lat == lat && place.lon == lon) return place.parts.country + "/" + place.parts.region;
  return "?";
}

// The comma-separated parts of a place text, trimmed, empty ones kept.
std::vector<std::string> parts_of(std::string_view text) {
  std::vector<std::string> parts;
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    parts.emplace_back(gedcom::trim_unicode(text.substr(start, comma - start)));
    start = comma + 1;
  }
  return parts;
}

class RealTrees : public ::testing::Test {
 protected:
  void SetUp() override {
    if (shipped_gazetteer() == nullptr) GTEST_SKIP() << "resources/data/postcodes.tsv is not there";
  }

  // The tree, or a skip when the file is not there.
  std::optional<store::Project> open(const std::filesystem::path& file) {
    std::optional<store::Project> tree = testing::tree_in(file, dir_.path());
    if (!tree) ADD_FAILURE() << file << " could not be read";
    return tree;
  }

  // Every map point of every person of the tree, as the map view and the
  // report's map page compute them.
  static MapPointsResult all_points(const store::Project& tree) {
    return compute_map_points(tree, shipped_gazetteer(), app::collect_scope(tree.doc, "all", "", 0));
  }

  virelda::testing::TempDir dir_;
};

// The texts the users reported, each in a tree whose other places name the
// tree's own country as the tree it came from does.
TEST_F(RealTrees, TheReportedTextsLieWhereTheySay) {
  constexpr std::array<const char*, 3> kDutch = {"Apeldoorn", "Deventer", "Zwolle"};
  constexpr std::array<const char*, 3> kAmerican = {
      "Boston, , Suffolk County, MA, USA", "Chicago, , Cook County, IL, USA", "Malden, , Middlesex County, MA, USA"};
  constexpr std::array<const char*, 3> kBritish = {"London,England", "Windsor Castle,Berkshire,England",
                                                   "Edinburgh,Scotland"};
  struct Case {
    const std::array<const char*, 3>* others;
    const char* text;
    const char* point;     // "COUNTRY/Region", or "-" when it gets none
    const char* status;    // in the places view
    const char* proposal;  // the places view's, or while typing the first suggestion; "" for none
  };
  const Case cases[] = {
      // The one town of the name at home is certain, whatever namesakes abroad.
      {&kDutch, "Epe", "NETHERLANDS/Gelderland", "zeker", "Epe, Gelderland, NETHERLANDS"},
      {&kDutch, "Groningen", "NETHERLANDS/Groningen", "zeker", "Groningen, Groningen, NETHERLANDS"},
      {&kDutch, "Epe, Gelderland", "NETHERLANDS/Gelderland", "ok", "Epe, Gelderland, NETHERLANDS"},
      {&kAmerican, "Dorchester, , Suffolk County, MA, USA", "-", "geen", ""},  // no Dorchester in Massachusetts
      {&kAmerican, "Easthampton, , Hampshire County, MA, USA", "UNITED STATES/Massachusetts", "ok",
       "Easthampton, Massachusetts, UNITED STATES"},
      {&kAmerican, "Falmouth, , Barnstable County, MA, USA", "UNITED STATES/Massachusetts", "ok",
       "Falmouth, Massachusetts, UNITED STATES"},
      {&kAmerican, "Medford, , Middlesex County, MA, USA", "UNITED STATES/Massachusetts", "ok",
       "Medford, Massachusetts, UNITED STATES"},
      {&kAmerican, "Riverdale, , , NY, USA", "UNITED STATES/New York", "ok", "Riverdale, New York, UNITED STATES"},
      {&kAmerican, ", , , NY, USA", "-", "geen", ""},
      {&kAmerican, ", , , OK, USA", "-", "geen", ""},
      {&kAmerican, "Gladwyne, PA", "-", "geen", ""},
      {&kAmerican, "Gladwyne, , Unk County, PA, USA", "-", "geen", ""},
      {&kAmerican, "Bequia, West Indies", "-", "geen", ""},
      {&kAmerican, "Bequia, , , , West Indies", "-", "geen", ""},
      {&kBritish, "Kings Langley,Herts", "UNITED KINGDOM/England", "ok", "Kings Langley, England, UNITED KINGDOM"},
      {&kBritish, "Waltham,Near Winchester", "UNITED KINGDOM/England", "ok", "Waltham, England, UNITED KINGDOM"},
      {&kBritish, "Springfield, IL", "UNITED STATES/Illinois", "ok", "Springfield, Illinois, UNITED STATES"},
      {&kBritish, "Paris, Texas", "UNITED STATES/Texas", "ok", "Paris, Texas, UNITED STATES"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string lines = std::string("0 @I1@ INDI\n1 BIRT\n2 PLAC ") + c.text + "\n";
    int n = 1;
    for (const char* other : *c.others)
      lines += "0 @I" + std::to_string(++n) + "@ INDI\n1 BIRT\n2 PLAC " + other + "\n";
    const store::Project tree = testing::project_in(dir_.path(), lines);

    const MapPointsResult points = compute_map_points(tree, shipped_gazetteer(), {"@I1@"});
    EXPECT_EQ(points.points.empty() ? "-" : where(points.points.front().lat, points.points.front().lon), c.point);

    const std::vector<PlaceListRow> rows = build_place_list(tree, shipped_gazetteer());
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const PlaceListRow& r) { return r.raw == c.text; });
    ASSERT_NE(row, rows.end());
    EXPECT_EQ(row->status, c.status);
    EXPECT_EQ(row->has_coords, !points.points.empty());
    if (row->proposal) {
      EXPECT_EQ(row->proposal->canonical, c.proposal);
    }
    const PlaceResolver resolver(shipped_gazetteer(), home_country(tree, shipped_gazetteer()));
    const std::vector<PlaceRow> typed = suggest_places(resolver, c.text, std::nullopt, 12);
    EXPECT_EQ(typed.empty() ? "" : typed.front().canonical, c.proposal);
  }
}

// The demo tree that the program opens first: all its places are Dutch.
TEST_F(RealTrees, EveryPointOfTheDemoTreeLiesInTheNetherlands) {
  const std::optional<store::Project> tree = open(testing::demo_tree());
  ASSERT_TRUE(tree);
  EXPECT_EQ(home_country(*tree, shipped_gazetteer()), "NETHERLANDS");
  const MapPointsResult points = all_points(*tree);
  EXPECT_TRUE(points.missing.empty());
  EXPECT_GT(points.points.size(), 20u);
  for (const MapPoint& point : points.points)
    EXPECT_TRUE(where(point.lat, point.lon).starts_with("NETHERLANDS/")) << point.place;
  for (const PlaceListRow& row : build_place_list(*tree, shipped_gazetteer())) {
    SCOPED_TRACE(row.raw);
    ASSERT_TRUE(row.proposal);
    EXPECT_EQ(row.proposal->country, "NETHERLANDS");
  }
}

// The state that the part before "USA" names, by its code ("MA") or its
// name ("Virginia"); none when it names none.
std::optional<std::string> state_named(std::string_view text) {
  const std::vector<std::string> parts = parts_of(text);
  if (parts.size() < 2 || parts.back() != "USA") return std::nullopt;
  const std::string& part = parts[parts.size() - 2];
  if (const auto code = region_for_code(part)) return std::string(code->region);
  const auto found = shipped_gazetteer()->regions.find(base::fold_key(part));
  if (found == shipped_gazetteer()->regions.end()) return std::nullopt;
  for (const Region& region : found->second)
    if (region.country == "UNITED STATES") return region.name;
  return std::nullopt;
}

// kennedy.ged writes its American places as town, county, state code and
// country ("Medford, , Middlesex County, MA, USA"), pres2020.ged with the
// state's name ("Canton, Stark, Ohio, USA"), and a state alone as "Virginia,
// USA".
TEST_F(RealTrees, EveryPointWhoseTextNamesAStateLiesInThatState) {
  struct Case {
    const char* tree;
    std::size_t at_least;  // points whose text names a state
  };
  for (const Case c : {Case{"kennedy.ged", 100}, Case{"pres2020.ged", 900}}) {
    SCOPED_TRACE(c.tree);
    const std::filesystem::path file = testing::public_tree(c.tree);
    if (!std::filesystem::exists(file)) GTEST_SKIP() << file << " is not there";
    const std::optional<store::Project> tree = open(file);
    ASSERT_TRUE(tree);
    std::size_t checked = 0;
    for (const MapPoint& point : all_points(*tree).points) {
      const std::optional<std::string> state = state_named(point.place);
      if (!state) continue;
      ++checked;
      EXPECT_EQ(where(point.lat, point.lon), "UNITED STATES/" + *state) << point.place;
    }
    EXPECT_GT(checked, c.at_least);
    for (const PlaceListRow& row : build_place_list(*tree, shipped_gazetteer())) {
      const std::optional<std::string> state = state_named(row.raw);
      if (!state) continue;
      SCOPED_TRACE(row.raw);
      if (row.proposal) {
        EXPECT_EQ(row.proposal->region, *state);
      }
      for (const PlaceRow& alternative : row.alternatives) EXPECT_EQ(alternative.region, *state);
    }
  }
}

// The county of the gazetteer place at these coordinates names: whether it
// lies in that county.
bool in_county(float lat, float lon, std::string_view county) {
  const Gazetteer& gazetteer = *shipped_gazetteer();
  for (const GazetteerPlace& place : gazetteer.places) {
    if (place.lat != lat || place.lon != lon || place.counties == 0) continue;
    const std::vector<std::string>& names = gazetteer.county_sets[place.counties - 1];
    if (std::find(names.begin(), names.end(), county) != names.end()) return true;
  }
  return false;
}

// A text whose only other part is a county's short form lies in that
// county, in a tree with no other place (no home country to lean on); a
// palace written before its town lies in that town.
TEST_F(RealTrees, ACountyAndALaterTownBindTheTown) {
  const std::string lines = "0 @I1@ INDI\n1 BIRT\n2 PLAC Kings Langley,Herts\n";
  const store::Project alone = testing::project_in(dir_.path(), lines);
  const MapPointsResult langley = compute_map_points(alone, shipped_gazetteer(), {"@I1@"});
  ASSERT_EQ(langley.points.size(), 1u);
  EXPECT_TRUE(in_county(langley.points[0].lat, langley.points[0].lon, "Hertfordshire"));

  const store::Project palace =
      testing::project_in(dir_.path(), "0 @I1@ INDI\n1 BIRT\n2 PLAC Buckingham,Palace,London,England\n");
  const MapPointsResult buckingham = compute_map_points(palace, shipped_gazetteer(), {"@I1@"});
  ASSERT_EQ(buckingham.points.size(), 1u);
  constexpr float kCharingCrossLat = 51.5074f;
  constexpr float kCharingCrossLon = -0.1278f;
  EXPECT_LT(distance_km(buckingham.points[0].lat, buckingham.points[0].lon, kCharingCrossLat, kCharingCrossLon), 10.0f);
  EXPECT_EQ(buckingham.points[0].name, "London");
  EXPECT_EQ(buckingham.points[0].place, "Buckingham, Palace, London, England");
}

// royal92.ged ends most of its British places in England, Scotland or Wales
// or in a county, and leaves the country out of many others ("Kings
// Langley,Herts").
TEST_F(RealTrees, EveryPointWhoseTextEndsInABritishNationOrCountyLiesInGreatBritain) {
  const std::filesystem::path file = testing::public_tree("royal92.ged");
  if (!std::filesystem::exists(file)) GTEST_SKIP() << file << " is not there";
  const std::optional<store::Project> tree = open(file);
  ASSERT_TRUE(tree);
  EXPECT_EQ(home_country(*tree, shipped_gazetteer()), "UNITED KINGDOM");
  const auto in_great_britain = [](std::string_view at) {
    return at == "UNITED KINGDOM/England" || at == "UNITED KINGDOM/Scotland" || at == "UNITED KINGDOM/Wales";
  };
  const auto names_britain = [](std::string_view text) {
    const std::string last = parts_of(text).back();
    if (last == "England" || last == "Scotland" || last == "Wales") return true;
    const std::optional<RegionCode> code = region_for_code(last);
    const auto found = shipped_gazetteer()->regions.find(base::fold_key(code ? code->region : last));
    return found != shipped_gazetteer()->regions.end() &&
           std::any_of(found->second.begin(), found->second.end(),
                       [](const Region& region) { return region.is_county() && region.country == "UNITED KINGDOM"; });
  };
  std::size_t checked = 0;
  for (const MapPoint& point : all_points(*tree).points) {
    if (!names_britain(point.place)) continue;
    ++checked;
    EXPECT_TRUE(in_great_britain(where(point.lat, point.lon))) << point.place;
  }
  EXPECT_GT(checked, 150u);
  for (const PlaceListRow& row : build_place_list(*tree, shipped_gazetteer())) {
    if (!names_britain(row.raw)) continue;
    SCOPED_TRACE(row.raw);
    if (row.proposal) {
      EXPECT_TRUE(in_great_britain(row.proposal->country + "/" + row.proposal->region));
    }
  }
}

// royal92.ged names many places by the town alone. None of those is drawn
// outside Europe, none of the far-away namesakes users met is certain, and a
// certain place outside Britain is one of the text's own country or a large
// city that nothing else of the name could be.
TEST_F(RealTrees, NoFarAwayNamesakeOfABritishTreeIsCertain) {
  const std::filesystem::path file = testing::public_tree("royal92.ged");
  if (!std::filesystem::exists(file)) GTEST_SKIP() << file << " is not there";
  const std::optional<store::Project> tree = open(file);
  ASSERT_TRUE(tree);
  const auto one_part = [](std::string_view text) {
    const std::vector<std::string> parts = parts_of(text);
    return std::count_if(parts.begin(), parts.end(), [](const std::string& p) { return !p.empty(); }) == 1;
  };
  std::size_t checked = 0;
  for (const MapPoint& point : all_points(*tree).points) {
    if (!one_part(point.place)) continue;
    ++checked;
    EXPECT_TRUE(point.lat > 34 && point.lat < 72 && point.lon > -25 && point.lon < 45) << point.place;
  }
  EXPECT_GT(checked, 50u);
  const std::vector<PlaceListRow> rows = build_place_list(*tree, shipped_gazetteer());
  for (const char* guess : {"Castile", "Stockwell", "St. Cloud", "Whitehall", "Claremont", "Convent,of Vadstena",
                            "Agincourt", "Boulogne"}) {
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const PlaceListRow& r) { return r.raw == guess; });
    ASSERT_NE(row, rows.end()) << guess;
    EXPECT_NE(row->status, "zeker") << guess;
    EXPECT_FALSE(row->has_coords) << guess;
  }
  const PlaceResolver resolver(shipped_gazetteer(), tree_countries(*tree, shipped_gazetteer()));
  for (const PlaceListRow& row : rows) {
    if (row.status != "zeker" || row.proposal->country == "UNITED KINGDOM") continue;
    SCOPED_TRACE(row.raw);
    const PlaceReading reading = resolver.read(row.raw);
    if (reading.country) {
      EXPECT_EQ(row.proposal->country, *reading.country);
      continue;
    }
    const GazetteerPlace* place = resolver.certain_place(reading);
    ASSERT_NE(place, nullptr);
    // A former or Dutch name says its country (Stettin is Szczecin).
    if (row.proposal->former || place->parts.name != row.raw) continue;
    EXPECT_GE(place->population, kUnmistakableCity);
  }
}

}  // namespace
}  // namespace virelda::places
