#include "places/suggestions.hpp"

#include <gtest/gtest.h>

#include <span>

#include "places/gazetteer_fixture.hpp"

namespace virelda::places {
namespace {

struct Shown {
  std::string canonical;
  bool exact;
  std::optional<std::string> former;
  friend bool operator==(const Shown&, const Shown&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Shown& s) {
    return out << s.canonical << (s.exact ? " (exact)" : "") << (s.former ? " former " + *s.former : "");
  }
};

std::vector<Shown> shown(const std::vector<PlaceRow>& rows) {
  std::vector<Shown> out;
  for (const PlaceRow& row : rows) out.push_back({row.canonical, row.exact, row.former});
  return out;
}

struct SuggestionCase {
  const char* query;
  std::optional<std::string> hint;
  std::vector<Shown> rows;
};

// The first twelve suggestions of each query on the fixture gazetteer.
void expect_suggestions(std::span<const SuggestionCase> cases) {
  const Gazetteer& gazetteer = testing::fixture_gazetteer();
  for (const SuggestionCase& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(shown(suggest_places(gazetteer, c.query, c.hint, 12)), c.rows);
  }
}

TEST(Suggestions, ExactThenPrefixThenFuzzyWithForeignAndFormerNames) {
  const SuggestionCase cases[] = {
      {"Gent",
       std::nullopt,
       {{"9000 Gent, Oost-Vlaanderen, BELGIUM", true, {}}, {"9050 Gentbrugge, Oost-Vlaanderen, BELGIUM", false, {}}}},
      // A Dutch name is searched as the place's own name, in its own country first.
      {"rijsel", std::nullopt, {{"59000 Lille, Nord, FRANCE", true, {}}, {"Lille, Flanders, BELGIUM", true, {}}}},
      {"Rijsel", "belgium", {{"Lille, Flanders, BELGIUM", true, {}}, {"59000 Lille, Nord, FRANCE", true, {}}}},
      // The present place of a former name comes first, then the places of the name itself.
      {" Batavia ",
       std::nullopt,
       {{"Jakarta, Jakarta, INDONESIA", true, "Batavia"}, {"Batavia, New York, UNITED STATES", true, {}}}},
      // Longer names: the home countries first, then by population.
      {"Ams",
       std::nullopt,
       {{"Amsterdam, Noord-Holland, NETHERLANDS", false, {}},
        {"Amstelveen, Noord-Holland, NETHERLANDS", false, {}},
        {"Amsterdam, New York, UNITED STATES", false, {}}}},
      // A postcode before a larger population without one.
      {"Kortrijk",
       std::nullopt,
       {{"8500 Kortrijk, West-Vlaanderen, BELGIUM", true, {}}, {"Kortrijk, Flanders, BELGIUM", true, {}}}},
      // Near misses: only in the home countries, unless a hint names another.
      {"Amsterdm", std::nullopt, {{"Amsterdam, Noord-Holland, NETHERLANDS", false, {}}}},
      {"Amsterdm", "united states", {{"Amsterdam, New York, UNITED STATES", false, {}}}},
      {"Amsterdm", " UNITED STATES", {}},  // a hint is not trimmed
      {"Kortryk",
       std::nullopt,
       {{"8500 Kortrijk, West-Vlaanderen, BELGIUM", false, {}}, {"Kortrijk, Flanders, BELGIUM", false, {}}}},
      {"Brugga", std::nullopt, {{"8000 Brugge, West-Vlaanderen, BELGIUM", false, {}}}},
      {"Xmsterdam", std::nullopt, {}},  // the first letter must match
      {"Gnt", std::nullopt, {}},        // too short for near misses
      {"", std::nullopt, {}},
      {" -.' ", std::nullopt, {}},
  };
  expect_suggestions(cases);
}

TEST(Suggestions, ACountryInTheTextAdmitsOnlyItsPlacesAndAHintOnlyRanks) {
  const SuggestionCase cases[] = {
      {"Lille (F)", std::nullopt, {{"59000 Lille, Nord, FRANCE", true, {}}}},
      {"Lille, België", std::nullopt, {{"Lille, Flanders, BELGIUM", true, {}}}},
      {"Lille (F)", "belgium", {{"59000 Lille, Nord, FRANCE", true, {}}}},  // the text's country over the hint
      {"Lille", "belgium", {{"Lille, Flanders, BELGIUM", true, {}}, {"59000 Lille, Nord, FRANCE", true, {}}}},
      {"Bergen, Noorwegen", std::nullopt, {{"Bergen, Vestland, NORWAY", true, {}}}},
      {"Amsterdm, USA", std::nullopt, {{"Amsterdam, New York, UNITED STATES", false, {}}}},
      // A foreign or former name only in the named country.
      {"Rijsel (B)", std::nullopt, {}},
      {"Keulen, Frankrijk", std::nullopt, {}},
      {"Batavia, USA", std::nullopt, {{"Batavia, New York, UNITED STATES", true, {}}}},
      // English names, in their own country or without one; the place keeps its own name.
      {"Cologne", std::nullopt, {{"Köln, North Rhine-Westphalia, GERMANY", true, {}}}},
      {"Ghent, Belgium", std::nullopt, {{"9000 Gent, Oost-Vlaanderen, BELGIUM", true, {}}}},
      {"Antw", std::nullopt, {{"Antwerpen, Antwerpen, BELGIUM", false, {}}}},
      // A country word alone is taken as the beginning of a name; a large
      // city abroad comes first.
      {"Be",
       std::nullopt,
       {{"Bergen, Vestland, NORWAY", false, {}},
        {"1861 Bergen, Noord-Holland, NETHERLANDS", false, {}},
        {"4611 Bergen op Zoom, Noord-Brabant, NETHERLANDS", false, {}}}},
  };
  expect_suggestions(cases);
}

TEST(Suggestions, EachCanonicalTextOnceAndNoMoreThanTheLimit) {
  std::string cities = "header\n";
  for (int i = 0; i < 30; ++i)
    cities += "X\tx\tBELGIUM\tRegion " + std::to_string(i) + "\t1\t1\t" + std::to_string(i) + "\n";
  const Gazetteer many = build_gazetteer("header\n", cities);
  const std::vector<PlaceRow> rows = suggest_places(many, "x", std::nullopt, 12);
  ASSERT_EQ(rows.size(), 12u);
  EXPECT_EQ(rows.front().canonical, "X, Region 29, BELGIUM");  // the largest first
  for (const PlaceRow& row : rows) EXPECT_TRUE(row.exact);

  const Gazetteer twice =
      build_gazetteer("header\nBELGIUM\t1000\tX\tA\t1\t1\nBELGIUM\t1000\tX\tA\t2\t2\n", std::nullopt);
  EXPECT_EQ(shown(suggest_places(twice, "X", std::nullopt, 12)),
            (std::vector<Shown>{{"1000 X, A, BELGIUM", true, {}}}));
}

}  // namespace
}  // namespace virelda::places
