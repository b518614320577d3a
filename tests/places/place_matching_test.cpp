#include "places/place_matching.hpp"

#include <gtest/gtest.h>

#include "places/country_words.hpp"
#include "places/gazetteer_fixture.hpp"
#include "places/place_reading.hpp"

namespace virelda::places {
namespace {

using testing::fixture_gazetteer;
using testing::fixture_place;

TEST(PlaceQuery, StripsQuestionMarksBracketsAndATrailingCountryWord) {
  struct Case {
    const char* text;
    const char* query;
    std::optional<std::string_view> country;
  };
  const Case cases[] = {
      {"Brugge?", "Brugge", std::nullopt},
      {"Brugge ??", "Brugge", std::nullopt},
      {"Kortrijk (West-Vlaanderen)", "Kortrijk", std::nullopt},  // removed though it names no country
      {"Rijsel (F)", "Rijsel", "FRANCE"},
      {"Lille (Frankrijk.)", "Lille", "FRANCE"},
      {"Lille (Nord) (F)", "Lille", "FRANCE"},
      {"Gent (B", "Gent", "BELGIUM"},  // an unclosed bracket runs to the end
      {"Lille - F", "Lille", "FRANCE"},
      {"Aken, Duitsland", "Aken", "GERMANY"},
      {"Maastricht NL", "Maastricht", "NETHERLANDS"},
      {"Saint-Omer", "Saint-Omer", std::nullopt},
      {"Gent (B), België", "Gent", "BELGIUM"},
      {"Lille (F), Belgique", "Lille", "FRANCE"},  // the bracket was found first
      {"Bergen op  Zoom", "Bergen op Zoom", std::nullopt},
      {"Frankrijk", "Frankrijk", std::nullopt},  // without a separator never a country word
      {"", "", std::nullopt},
      {"???", "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(place_query(c.text), (PlaceQuery{c.query, c.country}));
  }
}

TEST(CountryWords, AWordInAnyLanguageNamesItsCountry) {
  struct Case {
    const char* text;
    std::optional<std::string_view> country;
    const char* part;  // country_of_part of the same text
  };
  const Case cases[] = {
      {"Belgisch Congo", "DEMOCRATIC REPUBLIC OF THE CONGO", "DEMOCRATIC REPUBLIC OF THE CONGO"},
      {"BELGKONGO", "DEMOCRATIC REPUBLIC OF THE CONGO", "DEMOCRATIC REPUBLIC OF THE CONGO"},
      {"Nieuw-Zeeland", "NEW ZEALAND", "NEW ZEALAND"},
      {"D", "GERMANY", "GERMANY"},
      {"Nederland", "NETHERLANDS", "NETHERLANDS"},
      {"België", "BELGIUM", "BELGIUM"},
      {" belgium ", "BELGIUM", "BELGIUM"},
      {"Groot-Brittannië", "UNITED KINGDOM", "UNITED KINGDOM"},
      {"U.S.A.", "UNITED STATES", "UNITED STATES"},
      {"United States", "UNITED STATES", "UNITED STATES"},
      {"Wales", "UNITED KINGDOM", "UNITED KINGDOM"},
      {"Angleterre", "UNITED KINGDOM", "UNITED KINGDOM"},
      {"Großbritannien", "UNITED KINGDOM", "UNITED KINGDOM"},
      {"Österreich", "AUSTRIA", "AUSTRIA"},
      {"Autriche", "AUSTRIA", "AUSTRIA"},
      {"Dänemark", "DENMARK", "DENMARK"},
      {"Italië", "ITALY", "ITALY"},
      {"Russie", "RUSSIA", "RUSSIA"},
      {"West Germany", "GERMANY", "GERMANY"},
      {".", std::nullopt, "."},
      {"Czechia", std::nullopt, "CZECHIA"},  // not a country word: upper-cased as it stands
      {"Oost-Vlaanderen", std::nullopt, "OOST-VLAANDEREN"},
      {"", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(country_for_word(c.text), c.country);
    EXPECT_EQ(country_of_part(c.text), c.part);
  }
}

TEST(CountryWords, OnlyCodesAndCommonNamesEndATownsName) {
  struct Case {
    const char* word;
    std::optional<std::string_view> country;
  };
  const Case cases[] = {
      {"NL", "NETHERLANDS"},         {"Belgie", "BELGIUM"},
      {"England", "UNITED KINGDOM"}, {"Wales", std::nullopt},  // "New South Wales"
      {"Ireland", std::nullopt},     {"Österreich", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(country_for_trailing_word(c.word), c.country);
  }
}

TEST(CountryWords, TheGazetteerNamesItsOwnCountries) {
  const Gazetteer gazetteer = build_gazetteer("header\n", "header\nTbilisi\tx\tGEORGIA\tT\t41.7\t44.8\t1\n");
  EXPECT_EQ(named_country(&gazetteer, " georgia "), "GEORGIA");
  EXPECT_EQ(named_country(&gazetteer, "Oostenrijk"), "AUSTRIA");  // the words count as well
  EXPECT_EQ(named_country(&gazetteer, "Tbilisi"), std::nullopt);
  EXPECT_EQ(named_country(nullptr, "Georgia"), std::nullopt);
}

Coordinates at(const GazetteerPlace& place) { return {place.lat, place.lon}; }

TEST(PlaceCoordinates, OverridesThenPostcodesThenNames) {
  const Gazetteer& gazetteer = fixture_gazetteer();
  const OverrideMap overrides{{"Gent", {1.0f, 2.0f}}, {"Brugge ", {3.0f, 4.0f}}};
  const Coordinates gent = at(fixture_place("Gent", "BELGIUM"));
  const Coordinates lille = at(fixture_place("Lille", "FRANCE"));
  struct Case {
    const char* text;
    std::optional<Coordinates> found;
  };
  const Case cases[] = {
      {"  Gent ", Coordinates{1.0f, 2.0f}},  // the trimmed text is the key
      {"Brugge ", std::nullopt},  // a key with a blank is never found; a small town without a tree is a guess
      {"9000 Gent, BELGIUM", gent},
      {"9000 Elders, BELGIUM", gent},                                   // the first place of the postcode
      {"1011 Amsterdam, NETHERLANDS", Coordinates{52.3731f, 4.9003f}},  // a combined town's own postcode point
      {"1011 Amsterdam, Nederland", Coordinates{52.3731f, 4.9003f}},    // the country word is mapped first
      {"9000 Gent, België", gent},
      {"Gent, België", gent},
      {"Lille", lille},  // a large city: the Belgian Lille, not a tenth its size, is no namesake
      {"Lille (F)", lille},
      {"Lille, BELGIUM", at(fixture_place("Lille", "BELGIUM"))},
      {"Lille, België", at(fixture_place("Lille", "BELGIUM"))},
      {"Lille, Nederland", std::nullopt},  // no Lille in that country: none of another
      {"Amsterdam", at(fixture_place("Amsterdam", "NETHERLANDS"))},
      {"Nergenshuizen", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(place_coordinates(&gazetteer, overrides, c.text), c.found);
  }
}

TEST(PlaceCoordinates, WithoutAGazetteerOnlyOverridesAreFound) {
  const OverrideMap overrides{{"Gent", {1.0f, 2.0f}}};
  EXPECT_EQ(place_coordinates(nullptr, overrides, "Gent"), (Coordinates{1.0f, 2.0f}));
  EXPECT_EQ(place_coordinates(nullptr, overrides, "Brugge"), std::nullopt);
}

// The point is the place that the places view proposes first: among equals
// the first in the list; a text that names no country and could mean three
// towns has none.
TEST(PlaceCoordinates, ThePointIsTheFirstProposal) {
  const Gazetteer gazetteer = build_gazetteer("header\n",
                                              "header\n"
                                              "X\tx\tBELGIUM\tA\t1\t1\t5\n"
                                              "X\tx\tBELGIUM\tB\t2\t2\t5\n"
                                              "X\tx\tFRANCE\tC\t3\t3\t9\n");
  EXPECT_EQ(place_coordinates(&gazetteer, {}, "X, BELGIUM"), (Coordinates{1.0f, 1.0f}));
  EXPECT_EQ(place_coordinates(&gazetteer, {}, "X"), std::nullopt);
  EXPECT_EQ(place_coordinates(&gazetteer, {}, "X, France"), (Coordinates{3.0f, 3.0f}));
}

// The name of a point the user set: the text's first part, without its
// house number or postcode.
TEST(WrittenTown, TheFirstPartWithoutItsNumber) {
  const std::pair<const char*, const char*> cases[] = {
      {"8200 Sint-Michiels, West-Vlaanderen, BELGIUM", "Sint-Michiels"},
      {"75001 Paris, FRANCE", "Paris"},
      {"Amsterdam, Noord-Holland", "Amsterdam"},
      {"Sint-Niklaas,Oost-Vlaanderen", "Sint-Niklaas"},
      {"12 Kerkstraat, Gent", "Kerkstraat"},
      {" Gent , België", "Gent"},
      {", Gent", "Gent"},
      {", , , , Vietnam", "Vietnam"},
      {"12", ""},
      {"Rijn & <Maas>", "Rijn & <Maas>"},
  };
  for (const auto& [text, name] : cases) EXPECT_EQ(written_town(text), name) << text;
  const OverrideMap overrides{{"Buckingham,Palace,London,England", {51.5f, -0.14f}}};
  EXPECT_EQ(place_point(PlaceResolver(nullptr), overrides, "Buckingham,Palace,London,England"),
            (PlacePoint{{51.5f, -0.14f}, "Buckingham"}));
}

}  // namespace
}  // namespace virelda::places
