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
      {&kDutch, "Epe", "NETHERLANDS/Gelderland", "keuze", "Epe, Gelderland, NETHERLANDS"},
      {&kDutch, "Groningen", "NETHERLANDS/Groningen", "keuze", "Groningen, Groningen, NETHERLANDS"},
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

// royal92.ged ends most of its British places in England, Scotland or Wales
// and leaves the country out of many others ("Kings Langley,Herts").
TEST_F(RealTrees, EveryPointWhoseTextEndsInABritishNationLiesInGreatBritain) {
  const std::filesystem::path file = testing::public_tree("royal92.ged");
  if (!std::filesystem::exists(file)) GTEST_SKIP() << file << " is not there";
  const std::optional<store::Project> tree = open(file);
  ASSERT_TRUE(tree);
  EXPECT_EQ(home_country(*tree, shipped_gazetteer()), "UNITED KINGDOM");
  const auto in_great_britain = [](std::string_view at) {
    return at == "UNITED KINGDOM/England" || at == "UNITED KINGDOM/Scotland" || at == "UNITED KINGDOM/Wales";
  };
  const auto names_a_nation = [](std::string_view text) {
    const std::string last = parts_of(text).back();
    return last == "England" || last == "Scotland" || last == "Wales";
  };
  std::size_t checked = 0;
  for (const MapPoint& point : all_points(*tree).points) {
    if (!names_a_nation(point.place)) continue;
    ++checked;
    EXPECT_TRUE(in_great_britain(where(point.lat, point.lon))) << point.place;
  }
  EXPECT_GT(checked, 50u);
  for (const PlaceListRow& row : build_place_list(*tree, shipped_gazetteer())) {
    if (!names_a_nation(row.raw)) continue;
    SCOPED_TRACE(row.raw);
    if (row.proposal) {
      EXPECT_TRUE(in_great_britain(row.proposal->country + "/" + row.proposal->region));
    }
  }
}

}  // namespace
}  // namespace virelda::places
