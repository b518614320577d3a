/*
 * Checks the search for gazetteer places around a point: the order by distance, one row for each
 * text, the limit on the rows and the box of degrees that bounds the search. The first test runs
 * on the shared fixture gazetteer; the others build small tables whose coordinates lie close to an
 * edge of the box.
 */
#include "places/nearest.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "places/gazetteer_fixture.hpp"

namespace virelda::places {
namespace {

std::vector<std::string> canonical_texts(const std::vector<PlaceRow>& rows) {
  std::vector<std::string> out;
  for (const PlaceRow& row : rows) out.push_back(row.canonical);
  return out;
}

TEST(NearestPlaces, TheTenNearestDistinctPlacesNearestFirst) {
  const GazetteerPlace& gent = testing::fixture_place("Gent", "BELGIUM");
  const std::vector<PlaceRow> rows = nearest_gazetteer_places(testing::fixture_gazetteer(), gent.lat, gent.lon, 10);
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(rows[0].canonical, "9000 Gent, Oost-Vlaanderen, BELGIUM");
  EXPECT_EQ(rows[0].distance_km, 0.0f);
  EXPECT_EQ(rows[1].canonical, "9050 Gentbrugge, Oost-Vlaanderen, BELGIUM");
  EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(),
                             [](const PlaceRow& a, const PlaceRow& b) { return *a.distance_km < *b.distance_km; }));
  for (const PlaceRow& row : rows) {
    EXPECT_FALSE(row.exact);
    EXPECT_FALSE(row.former);
  }
  const std::vector<std::string> texts = canonical_texts(rows);
  // A set drops repeats, so equal sizes mean that no canonical text occurs twice.
  EXPECT_EQ(std::set(texts.begin(), texts.end()).size(), texts.size());
}

TEST(NearestPlaces, OnlyPlacesInsideTheBoxOfDegrees) {
  const Gazetteer gazetteer = build_gazetteer("header\n",
                                              "header\n"
                                              "North\tx\tBELGIUM\tA\t51.5\t4\t0\n"  // 1.5 degrees: the edge is out
                                              "East\tx\tBELGIUM\tA\t50\t5.9\t0\n"   // 1.9 degrees of longitude: in
                                              "South\tx\tBELGIUM\tA\t48.6\t4\t0\n"  // 1.4 degrees: in
                                              "Twin\tx\tBELGIUM\tA\t50.2\t4\t0\n"
                                              "Twin\tx\tBELGIUM\tA\t50.1\t4\t0\n"  // the same text, nearer
                                              "Here\tx\tBELGIUM\tA\t50\t4\t0\n"
                                              "Far\tx\tBELGIUM\tA\tnan\t4\t0\n");
  const std::vector<PlaceRow> rows = nearest_gazetteer_places(gazetteer, 50.0f, 4.0f, 10);
  // The order follows kilometres, not degrees: at latitude 50, East's 1.9 degrees of longitude are
  // about 136 km, South's 1.4 degrees of latitude about 156 km. Far, whose latitude is not a
  // number, does not appear.
  EXPECT_EQ(canonical_texts(rows), (std::vector<std::string>{"Here, A, BELGIUM", "Twin, A, BELGIUM", "East, A, BELGIUM",
                                                             "South, A, BELGIUM"}));
  EXPECT_EQ(rows[0].distance_km, 0.0f);
  // 0.1 degree of latitude is about 11.12 km, so the Twin at 50.1 was kept; the one at 50.2 would
  // give about 22.24.
  EXPECT_NEAR(*rows[1].distance_km, 11.12f, 0.01f);
  EXPECT_NE(serialize_place_row(rows[1]).dump().find(R"("distance_km":11.1)"), std::string::npos);

  EXPECT_TRUE(nearest_gazetteer_places(gazetteer, 0.0f, 0.0f, 10).empty());  // open sea
  // Four places qualify, so it is the limit that cuts the list to two.
  EXPECT_EQ(nearest_gazetteer_places(gazetteer, 50.0f, 4.0f, 2).size(), 2u);
}

TEST(NearestPlaces, TheBoxDoesNotWrapAtTheDateLine) {
  const Gazetteer gazetteer = build_gazetteer("header\n", "header\nFiji\tx\tFIJI\tA\t-17\t-179.5\t0\n");
  // Fiji is one degree away across the date line, but the plain difference of 179.5 and -179.5 is
  // 359 degrees. From -178 it is 1.5, which is inside.
  EXPECT_TRUE(nearest_gazetteer_places(gazetteer, -17.0f, 179.5f, 10).empty());
  EXPECT_EQ(nearest_gazetteer_places(gazetteer, -17.0f, -178.0f, 10).size(), 1u);
}

}  // namespace
}  // namespace virelda::places
