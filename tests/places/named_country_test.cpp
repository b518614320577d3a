// A country that a place text names binds every answer about the text: its
// coordinates, its canonical key, its suggestions and the places view's
// proposal come from that country or from nowhere. A text that names only a
// country names no town.

#include <gtest/gtest.h>

#include "places/gazetteer_fixture.hpp"
#include "places/named_country_checks.hpp"

namespace virelda::places {
namespace {

using testing::CountryCase;
using testing::expect_in_country;
using testing::expect_no_town;
using testing::list_row;

TEST(NamedCountry, EveryAnswerComesFromThatCountry) {
  const CountryCase cases[] = {
      {"Lille, Nederland", "NETHERLANDS", false},
      {"Lille, Frankrijk", "FRANCE", true},
      {"Lille (B)", "BELGIUM", true},
      {"Lille, België", "BELGIUM", true},
      {"Bergen, Noorwegen", "NORWAY", true},
      {"Bergen, Norway", "NORWAY", true},
      {"Bergen, Frankrijk", "FRANCE", false},
      {"Amsterdam, USA", "UNITED STATES", true},
      {"Amsterdam, U.S.A.", "UNITED STATES", true},
      {"Amsterdam, United States", "UNITED STATES", true},
      {"Amsterdam, États-Unis", "UNITED STATES", true},
      {"Amsterdam, Vereinigte Staaten", "UNITED STATES", true},
      {"Amsterdm, USA", "UNITED STATES", false},  // a near miss in that country only
      {"Batavia, USA", "UNITED STATES", true},
      {"Batavia, Indonesië", "INDONESIA", true},  // the former name, in its own country
      {"Keulen, Duitsland", "GERMANY", true},     // the Dutch name, in its own country
      {"Keulen, Frankrijk", "FRANCE", false},
      {"Cologne, Germany", "GERMANY", true},  // the English name
      {"Cologne, Allemagne", "GERMANY", true},
      {"Köln, Deutschland", "GERMANY", true},
      {"Ghent, Belgium", "BELGIUM", true},
      {"Antwerp, Belgique", "BELGIUM", true},
      {"Gent, Nederland", "NETHERLANDS", false},
      {"Kortrijk, Frankreich", "FRANCE", false},
      {"Praha, Czech Republic", "CZECH REPUBLIC", true},
      {"Istanbul, Turkije", "TURKEY", true},
  };
  for (const CountryCase& c : cases) expect_in_country(testing::fixture_gazetteer(), c);
}

TEST(NamedCountry, ACountryAloneIsNoTown) {
  // Towns named like countries, and one a near miss of Ireland.
  const Gazetteer gazetteer = build_gazetteer("header\nFRANCE\t89200\tIsland\tYonne\t47.46\t3.85\n",
                                              "header\n"
                                              "Russia\tx\tUNITED STATES\tOhio\t40.23\t-84.41\t650\n"
                                              "Brazil\tx\tUNITED STATES\tIndiana\t39.52\t-87.13\t8000\n"
                                              "England\tx\tUNITED STATES\tArkansas\t34.54\t-91.97\t2800\n"
                                              "Usa\tx\tJAPAN\tOita\t33.53\t131.35\t3000\n"
                                              "Georgia\tx\tUNITED STATES\tVermont\t44.73\t-73.12\t4500\n"
                                              "Tbilisi\tx\tGEORGIA\tTbilisi\t41.69\t44.83\t1000000\n");
  for (const char* text : {",,,Russia", ",,Brazil", "England", "U.S.A.", ", , , , Ireland", "Georgia", "?, England"})
    expect_no_town(gazetteer, text);
  // While typing, a country's name may still be the beginning of a town's.
  ASSERT_FALSE(suggest_places(gazetteer, "Russia", std::nullopt, 12).empty());
  EXPECT_EQ(suggest_places(gazetteer, "Russia", std::nullopt, 12).front().canonical, "Russia, Ohio, UNITED STATES");
}

TEST(NamedCountry, ACountryThatIsAlsoARegionElsewherePlacesThatRegion) {
  const Gazetteer gazetteer = build_gazetteer("header\n",
                                              "header\n"
                                              "Tbilisi\tx\tGEORGIA\tTbilisi\t41.69\t44.83\t1000000\n"
                                              "Atlanta\tx\tUNITED STATES\tGeorgia\t33.75\t-84.39\t500000\n"
                                              "Atlanta\tx\tUNITED STATES\tIdaho\t43.8\t-115.13\t900000\n"
                                              "Batumi\tx\tGEORGIA\tAdjara\t41.64\t41.63\t150000\n"
                                              "Batumi\tx\tUNITED STATES\tGeorgia\t31.0\t-83.0\t100\n");
  // Not the larger Atlanta of Idaho.
  EXPECT_EQ(place_coordinates(&gazetteer, {}, "Atlanta, Georgia"), (Coordinates{33.75f, -84.39f}));
  EXPECT_EQ(place_coordinates(&gazetteer, {}, "Batumi, Georgia"), (Coordinates{41.64f, 41.63f}));  // the country first
  // No country named, but a region: Idaho has no Tbilisi.
  EXPECT_EQ(place_coordinates(&gazetteer, {}, "Tbilisi, Idaho"), std::nullopt);
  EXPECT_EQ(list_row(gazetteer, "Atlanta, Georgia").status, "ok");
}

}  // namespace
}  // namespace virelda::places
