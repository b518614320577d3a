/*
 * Checks how map regions get from GeoJSON text into memory, from the inside out: the positions of
 * one ring, a whole layer file, the two layers of a resource folder, and last the copy the process
 * keeps. Failure widens by stage: a bad position is skipped, a malformed feature voids its layer,
 * a broken provinces layer only leaves that list empty, and a broken countries layer voids the
 * whole load. The last test relies on state that lives as long as the process, so no earlier test
 * may call geo_layers.
 */
#include "places/map_layers.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/progress.hpp"
#include "support/temp_dir.hpp"

namespace virelda::places {
namespace {

using Positions = std::vector<std::pair<float, float>>;

const std::filesystem::path FIXTURE = std::filesystem::path(VIRELDA_FIXTURES) / "geo" / "regions.geojson";

// A valid layer with exactly one region, used by the folder tests wherever a count of one is
// expected.
const char* const SQUARE_LAYER =
    R"({"features":[{"properties":{"name":"Square"},"geometry":{"type":"Polygon","coordinates":[[[0,0],[1,0],[1,1],[0,0]]]}}]})";

TEST(RingPositions, TakesTheFirstTwoNumbersOfEachPositionAndSkipsTheRest) {
  struct Case {
    const char* ring;
    Positions expected;
  };
  // A position counts only when it is an array whose first two entries are numbers, so of the
  // second ring only [8, 9] is left. An input that is not an array gives an empty list, as an
  // empty array does.
  const Case cases[] = {
      {R"([[1, 2], [3, 4, 99], [1.5e1, -2.25]])", {{1, 2}, {3, 4}, {15, -2.25f}}},
      {R"([["1", "2"], [5], 7, null, [6, "x"], [8, 9]])", {{8, 9}}},
      {R"([])", {}},
      {R"({"0": [1, 2]})", {}},
      {R"("ring")", {}},
      {R"([[0.1, 51.123456789]])", {{0.1f, 51.123456789f}}},  // read as double, then narrowed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ring);
    EXPECT_EQ(ring_positions(app::json::parse(c.ring)), c.expected);
  }
}

TEST(ParseGeojsonLayer, KeepsPolygonFeaturesWithRingsOfThreePositions) {
  const auto regions = parse_geojson_layer(FIXTURE);
  ASSERT_TRUE(regions.has_value());
  ASSERT_EQ(regions->size(), 3u);  // the point, the line, the thin and the empty shapes are skipped

  const GeoRegion& alpha = (*regions)[0];
  EXPECT_EQ(alpha.name, "Alpha");
  EXPECT_EQ(alpha.name_nl, "Alfa");
  EXPECT_EQ(alpha.label, std::make_pair(50.5f, 4.5f));
  EXPECT_EQ(alpha.rings, (std::vector<Positions>{{{4, 50}, {5, 50}, {5, 51}, {4, 50}}}));
  // The dropped two-position ring still widens the box.
  EXPECT_EQ(alpha.bbox, (std::array<float, 4>{-3, 40, 12, 60}));

  // Properties of null: no name, no label; the rings of all polygons in one list.
  const GeoRegion& multi = (*regions)[1];
  EXPECT_EQ(multi.name, "");
  EXPECT_EQ(multi.name_nl, "");
  EXPECT_EQ(multi.label, std::make_pair(0.0f, 0.0f));
  // Both kept rings have three positions and do not return to their start, so a ring needs no
  // closing position to count.
  EXPECT_EQ(multi.rings, (std::vector<Positions>{{{1, 1}, {2, 1}, {2, 2}}, {{3, 3}, {4, 3}, {4, 4}}}));
  // The kept rings reach no further than 4, so the 9s come from coordinates that were read but not
  // kept.
  EXPECT_EQ(multi.bbox, (std::array<float, 4>{1, 1, 9, 9}));

  // A numeric name and a one-number label count as absent; the skipped
  // feature before it leaves nothing in its box.
  const GeoRegion& third = (*regions)[2];
  EXPECT_EQ(third.name, "");
  EXPECT_EQ(third.label, std::make_pair(0.0f, 0.0f));
  EXPECT_EQ(third.rings, (std::vector<Positions>{{{6, 52}, {7.5f, 52}, {7, 53}, {6, 52}}}));
  // The box holds the lowest x and y, then the highest: 6 and 52, then 7.5 and 53.
  EXPECT_EQ(third.bbox, (std::array<float, 4>{6, 52, 7.5f, 53}));
}

TEST(ParseGeojsonLayer, ABrokenFileOrFeatureGivesNothing) {
  // One bad feature is enough to lose the layer. A feature without the properties key fails,
  // although properties of null are accepted above.
  const char* const broken[] = {
      "",
      R"({"features": [)",
      R"([])",
      R"({"type": "FeatureCollection"})",
      R"({"features": {}})",
      R"({"features": [7]})",
      R"({"features": [{"geometry": {"type": "Polygon", "coordinates": [[[0,0],[1,0],[1,1]]]}}]})",
      R"({"features": [{"properties": {}}]})",
      R"({"features": [{"properties": {}, "geometry": null}]})",
      R"({"features": [{"properties": {}, "geometry": {"type": "Polygon"}}]})",
  };
  testing::TempDir dir;
  for (const char* text : broken) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(parse_geojson_layer(dir.write("layer.geojson", text)).has_value());
  }
  EXPECT_FALSE(parse_geojson_layer(dir / "missing.geojson").has_value());

  // No features is a layer without regions, not a failure.
  const auto empty = parse_geojson_layer(dir.write("empty.geojson", R"({"features": []})"));
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->empty());
}

// Records the progress events of this process.
struct EventLog : base::EventSink {
  std::mutex mutex;
  std::vector<std::string> payloads;
  void emit_event(std::string_view, std::string_view payload) override {
    std::lock_guard lock(mutex);
    // The view is copied into a string, because the text behind it need not outlive the call.
    payloads.emplace_back(payload);
  }
};

TEST(LoadGeoLayers, CountriesAreRequiredAndProvincesOptional) {
  auto log = std::make_shared<EventLog>();
  ASSERT_TRUE(base::set_app_handle(log));
  struct Case {
    const char* countries;  // nullptr: no file
    const char* admin1;
    std::optional<std::pair<std::size_t, std::size_t>> expected;  // (countries, provinces)
  };
  const Case cases[] = {
      {SQUARE_LAYER, SQUARE_LAYER, std::make_pair(1u, 1u)},
      {SQUARE_LAYER, "{broken", std::make_pair(1u, 0u)},
      {SQUARE_LAYER, nullptr, std::make_pair(1u, 0u)},
      {R"({"features": []})", SQUARE_LAYER, std::make_pair(0u, 1u)},
      {"{broken", SQUARE_LAYER, std::nullopt},
      {nullptr, SQUARE_LAYER, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.countries == nullptr ? "(none)" : c.countries);
    testing::TempDir resources;
    resources.write("data/postcodes.tsv", "");
    if (c.countries != nullptr) resources.write("data/countries.geojson", c.countries);
    if (c.admin1 != nullptr) resources.write("data/admin1.geojson", c.admin1);
    const auto layers = load_geo_layers(resources.path());
    ASSERT_EQ(layers.has_value(), c.expected.has_value());
    if (layers) {
      EXPECT_EQ(layers->countries.size(), c.expected->first);
      EXPECT_EQ(layers->admin1.size(), c.expected->second);
    }
  }
  // This covers the failing rows too, so a load that gives up must also end its job.
  EXPECT_EQ(base::running_jobs(), 0u);
  std::lock_guard lock(log->mutex);
  ASSERT_FALSE(log->payloads.empty());
  EXPECT_NE(log->payloads.front().find("Loading map layers (first time)"), std::string::npos);
}

TEST(GeoLayers, LoadsOnceForAllThreadsAndKeepsTheFirstAnswer) {
  testing::TempDir first;
  first.write("data/postcodes.tsv", "");
  first.write("data/countries.geojson", SQUARE_LAYER);
  // Sized up front so that each thread writes its own element; growing the vector from the threads
  // would need a lock.
  std::vector<const GeoLayers*> seen(4);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < seen.size(); ++i) {
    threads.emplace_back([&, i] { seen[i] = geo_layers(first.path()); });
  }
  for (std::thread& thread : threads) thread.join();
  ASSERT_NE(seen[0], nullptr);
  EXPECT_EQ(seen[0]->countries.size(), 1u);
  for (const GeoLayers* layers : seen) EXPECT_EQ(layers, seen[0]);

  // Another resource folder later changes nothing.
  testing::TempDir second;
  second.write("data/postcodes.tsv", "");
  second.write("data/countries.geojson", R"({"features": []})");
  // The second folder has no countries, yet the same pointer comes back: after the first load the
  // path has no effect.
  EXPECT_EQ(geo_layers(second.path()), seen[0]);
}

}  // namespace
}  // namespace virelda::places
