/*
 * Checks the JSON text of place rows character by character, so key order, number format and the
 * spelling of absent values are all fixed. Gazetteer places built in memory pass through place_row
 * and then the serializers, and the dumped string is compared with a literal. The last test takes
 * single floats through float_json, on which short coordinates such as 3.7167 depend. The tests
 * share no state and need no gazetteer file.
 */
#include "places/place_row.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace virelda::places {
namespace {

// The parts go through PlaceParts::make, which puts the country in capitals: "belgium" in the
// first case below comes out as "BELGIUM".
GazetteerPlace place(std::optional<std::string_view> postcode, std::string_view name, std::string_view region,
                     std::string_view country, float lat, float lon) {
  GazetteerPlace p;
  p.parts = gedcom::PlaceParts::make(postcode, name, region, country);
  p.lat = lat;
  p.lon = lon;
  return p;
}

TEST(PlaceRow, WritesTheElevenKeysInOrderWithNullForAbsentValues) {
  struct Case {
    GazetteerPlace place;
    bool exact;
    const char* json;
  };
  // An empty region stays "" but leaves no stray comma in canonical, while an absent postcode is
  // null. A NaN latitude turns null on its own; the longitude 4.5 beside it is kept.
  const Case cases[] = {
      {place("9000", "Gent", "Oost-Vlaanderen", "belgium", 51.05f, 3.7167f), true,
       R"({"canonical":"9000 Gent, Oost-Vlaanderen, BELGIUM","postcode":"9000","name":"Gent","region":"Oost-Vlaanderen","country":"BELGIUM","lat":51.05,"lon":3.7167,"exact":true,"distance_km":null,"former":null,"certain":false})"},
      {place(std::nullopt, "Lille", "", "FRANCE", 50.0f, 3.0f), false,
       R"({"canonical":"Lille, FRANCE","postcode":null,"name":"Lille","region":"","country":"FRANCE","lat":50.0,"lon":3.0,"exact":false,"distance_km":null,"former":null,"certain":false})"},
      {place(std::nullopt, "Nergens", "", "", std::numeric_limits<float>::quiet_NaN(), 4.5f), false,
       R"({"canonical":"Nergens","postcode":null,"name":"Nergens","region":"","country":"","lat":null,"lon":4.5,"exact":false,"distance_km":null,"former":null,"certain":false})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(serialize_place_row(place_row(c.place, c.exact)).dump(), c.json);
  }
}

TEST(PlaceRow, DistanceFormerNameAndCertaintyAreWrittenWhenSet) {
  PlaceRow row = place_row(place(std::nullopt, "Jakarta", "", "INDONESIA", -6.2f, 106.85f), true);
  row.distance_km = 3.0f;
  row.former = "Batavia";
  row.certain = true;
  EXPECT_EQ(
      serialize_place_rows({row, row}).dump(),
      R"([{"canonical":"Jakarta, INDONESIA","postcode":null,"name":"Jakarta","region":"","country":"INDONESIA","lat":-6.2,"lon":106.85,"exact":true,"distance_km":3.0,"former":"Batavia","certain":true},)"
      R"({"canonical":"Jakarta, INDONESIA","postcode":null,"name":"Jakarta","region":"","country":"INDONESIA","lat":-6.2,"lon":106.85,"exact":true,"distance_km":3.0,"former":"Batavia","certain":true}])");
  EXPECT_EQ(serialize_place_rows({}).dump(), "[]");
}

TEST(FloatJson, ShortestTextThatReadsBackAsTheSameFloat) {
  struct Case {
    float value;
    const char* text;
  };
  // Widening 0.1f to a double would print 0.10000000149011612, so the digits must be chosen for
  // the float. Whole numbers keep ".0".
  const Case cases[] = {
      {50.85f, "50.85"},
      {51.0f, "51.0"},
      {-0.5f, "-0.5"},
      {0.1f, "0.1"},
      {1e-7f, "1e-07"},
      {16777216.0f, "16777216.0"},
      {3.4028235e38f, "3.4028235e+38"},
      {std::numeric_limits<float>::infinity(), "null"},
      {std::numeric_limits<float>::quiet_NaN(), "null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const json written = float_json(c.value);
    EXPECT_EQ(written.dump(), c.text);
    // Infinity and NaN are written as null, which holds no number to read back.
    if (std::isfinite(c.value)) {
      EXPECT_EQ(json::parse(written.dump()).get<float>(), c.value);
    }
  }
}

}  // namespace
}  // namespace virelda::places
