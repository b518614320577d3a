#include "places/place_reading.hpp"

#include <gtest/gtest.h>

namespace virelda::places {
namespace {

// A gazetteer whose countries include one that no country word names.
const Gazetteer& georgian_gazetteer() {
  static const Gazetteer gazetteer = build_gazetteer("header\n",
                                                     "header\n"
                                                     "Tbilisi\tx\tGEORGIA\tTbilisi\t41.69\t44.83\t1000000\n"
                                                     "Atlanta\tx\tUNITED STATES\tGeorgia\t33.75\t-84.39\t500000\n"
                                                     "Arlon\tx\tBELGIUM\tLuxembourg\t49.68\t5.81\t30000\n");
  return gazetteer;
}

struct Reading {
  std::string name;
  std::optional<std::string> postcode;
  std::string region;
  std::optional<std::string> country;
  std::string country_part;
  bool country_only;
};

PlaceReading reading(const Reading& r) {
  PlaceReading out;
  out.name = r.name;
  out.postcode = r.postcode;
  out.region = r.region;
  out.country = r.country;
  out.country_part = r.country_part;
  out.country_only = r.country_only;
  return out;
}

TEST(ReadPlace, TheTownAndTheCountryTheTextNames) {
  struct Case {
    const char* text;
    Reading expected;
  };
  const Case cases[] = {
      {"Vienna, Austria", {"Vienna", {}, "", "AUSTRIA", "Austria", false}},
      {"Vienna,Austria", {"Vienna", {}, "", "AUSTRIA", "Austria", false}},
      {"Wien, Österreich", {"Wien", {}, "", "AUSTRIA", "Österreich", false}},
      {"Vienne, Autriche", {"Vienne", {}, "", "AUSTRIA", "Autriche", false}},
      {"Wenen, Oostenrijk", {"Wenen", {}, "", "AUSTRIA", "Oostenrijk", false}},
      {"Copenhagen,,,Denmark", {"Copenhagen", {}, "", "DENMARK", "Denmark", false}},
      {"Sandringham,Norfolk,England", {"Sandringham", {}, "Norfolk", "UNITED KINGDOM", "England", false}},
      {"Boston, , Suffolk County, MA, USA", {"Boston", {}, "Suffolk County, MA", "UNITED STATES", "USA", false}},
      {"Washington D.C.,U.S.A.", {"Washington D.C.", {}, "", "UNITED STATES", "U.S.A.", false}},
      // A postcode is read under the country named in another language.
      {"1011 Amsterdam, Nederland", {"Amsterdam", "1011", "", "NETHERLANDS", "Nederland", false}},
      // Brackets and trailing words name a country too, but no country part.
      {"Lille (F)", {"Lille", {}, "", "FRANCE", "", false}},
      {"Maastricht NL", {"Maastricht", {}, "", "NETHERLANDS", "", false}},
      // Only codes and a few names may end a town's name.
      {"New South Wales", {"New South Wales", {}, "", {}, "", false}},
      // A last part that names no country belongs to the region.
      {"Westminster,Palace,London", {"Westminster", {}, "Palace, London", {}, "", false}},
      {"Tbilisi, Georgia", {"Tbilisi", {}, "Georgia", {}, "", false}},  // without the gazetteer: no country
      // A country alone names no town.
      {",,,Russia", {"", {}, "", "RUSSIA", "", true}},
      {"England", {"", {}, "", "UNITED KINGDOM", "", true}},
      {"U.S.A.", {"", {}, "", "UNITED STATES", "", true}},
      {", , , , Ireland", {"", {}, "", "IRELAND", "", true}},
      {"?, England", {"", {}, "", "UNITED KINGDOM", "England", true}},
      {"Nergenshuizen", {"Nergenshuizen", {}, "", {}, "", false}},
      {"", {"", {}, "", {}, "", false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(read_place(nullptr, c.text), reading(c.expected));
  }
}

TEST(ReadPlace, TheGazetteerKnowsEveryCountryInItsOwnSpelling) {
  const Gazetteer& gazetteer = georgian_gazetteer();
  EXPECT_EQ(read_place(&gazetteer, "Tbilisi, Georgia"), reading({"Tbilisi", {}, "", "GEORGIA", "Georgia", false}));
  EXPECT_EQ(read_place(&gazetteer, "Tbilisi (Georgia)"), reading({"Tbilisi", {}, "", "GEORGIA", "", false}));
  EXPECT_EQ(read_place(&gazetteer, ",,GEORGIA"), reading({"", {}, "", "GEORGIA", "", true}));
  // A country's name ends no town's name after a blank: "Tbilisi Georgia" stays one name.
  EXPECT_EQ(read_place(&gazetteer, "Tbilisi Georgia"), reading({"Tbilisi Georgia", {}, "", {}, "", false}));
}

// A gazetteer with regions of the United States, Canada and the Netherlands.
const Gazetteer& regional_gazetteer() {
  static const Gazetteer gazetteer = build_gazetteer("header\n",
                                                     "header\n"
                                                     "Boston\tx\tUNITED STATES\tMassachusetts\t42.36\t-71.06\t600000\n"
                                                     "Riverdale\tx\tUNITED STATES\tNew York\t40.9\t-73.91\t9174\n"
                                                     "New York\tx\tUNITED STATES\tNew York\t40.71\t-74.01\t8800000\n"
                                                     "Delaware\tx\tUNITED STATES\tOhio\t40.3\t-83.07\t41000\n"
                                                     "Washington\tx\tUNITED STATES\tDistrict of Columbia\t38.9\t-77.04"
                                                     "\t689545\n"
                                                     "Seattle\tx\tUNITED STATES\tWashington\t47.61\t-122.33\t750000\n"
                                                     "Dover\tx\tUNITED STATES\tDelaware\t39.16\t-75.52\t38000\n"
                                                     "St. John's\tx\tCANADA\tNewfoundland and Labrador\t47.56\t-52.71"
                                                     "\t110000\n"
                                                     "Epe\tx\tNETHERLANDS\tGelderland\t52.35\t5.98\t33000\n");
  return gazetteer;
}

TEST(ReadPlace, TheRegionsATextNames) {
  const Region massachusetts{"UNITED STATES", "Massachusetts"};
  const Region new_york{"UNITED STATES", "New York"};
  const Region newfoundland{"CANADA", "Newfoundland and Labrador"};
  struct Case {
    const char* text;
    std::vector<Region> regions;
    bool region_only;
    const char* name;
  };
  const Case cases[] = {
      // By abbreviation, in the part nearest the country that names a region.
      {"Boston, , Suffolk County, MA, USA", {massachusetts}, false, "Boston"},
      {"Boston, MA", {massachusetts}, false, "Boston"},
      {"Boston, Mass.", {massachusetts}, false, "Boston"},
      {"Boston, Massachusetts", {massachusetts}, false, "Boston"},
      {"Boston, Ma", {}, false, "Boston"},  // not written as an abbreviation
      {"Riverdale, N.Y.", {new_york}, false, "Riverdale"},
      {"Epe, Gelderland", {{"NETHERLANDS", "Gelderland"}}, false, "Epe"},
      // A part names a region only of the country the text names.
      {"Boston, MA, Canada", {}, false, "Boston"},
      {"St. John's, NL, Canada", {newfoundland}, false, "St. John's"},
      {"Dover, DE, USA", {{"UNITED STATES", "Delaware"}}, false, "Dover"},
      // As the last part, a country word is a country.
      {"Maastricht, NL", {}, false, "Maastricht"},
      {"Dover, DE", {}, false, "Dover"},
      // A region and no town.
      {", , , NY, USA", {new_york}, true, ""},
      {", , , New York, USA", {new_york}, true, ""},
      {"NY", {new_york}, true, ""},
      {"MA, USA", {massachusetts}, true, ""},
      // A region of the named country where the town stands, when no place of
      // its name lies in it: Delaware, Ohio is not in Delaware.
      {"Delaware, USA", {{"UNITED STATES", "Delaware"}}, true, ""},
      {"Massachusetts, USA", {massachusetts}, true, ""},
      {"Gelderland, Nederland", {{"NETHERLANDS", "Gelderland"}}, true, ""},
      // A town named like its region stays a town, and so do a large city
      // named like another region and a town whose text names no country.
      {"New York, USA", {}, false, "New York"},
      {"Washington, USA", {}, false, "Washington"},
      {"Delaware", {}, false, "Delaware"},
      {"Delaware, Delaware, USA", {{"UNITED STATES", "Delaware"}}, false, "Delaware"},
      {",,London,England", {}, false, "London"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const PlaceReading read = read_place(&regional_gazetteer(), c.text);
    EXPECT_EQ(read.regions, c.regions);
    EXPECT_EQ(read.region_only, c.region_only);
    EXPECT_EQ(read.names_no_town(), c.region_only);
    EXPECT_EQ(read.name, c.name);
  }
  // Regions are known only through a gazetteer.
  EXPECT_TRUE(read_place(nullptr, "Boston, MA, USA").regions.empty());
}

TEST(CountryFit, InsideTheNamedCountryOrInARegionWrittenLikeIt) {
  const Gazetteer& gazetteer = georgian_gazetteer();
  const GazetteerPlace& tbilisi = gazetteer.places[0];
  const GazetteerPlace& atlanta = gazetteer.places[1];
  const GazetteerPlace& arlon = gazetteer.places[2];
  struct Case {
    const char* text;
    const GazetteerPlace& place;
    CountryFit fit;
  };
  const Case cases[] = {
      {"Atlanta", atlanta, CountryFit::inside},  // no country named: every place fits
      {"Tbilisi, Georgia", tbilisi, CountryFit::inside},
      {"Atlanta, Georgia", atlanta, CountryFit::region},
      {"Atlanta, GEORGIA", atlanta, CountryFit::region},
      {"Arlon, Luxembourg", arlon, CountryFit::region},
      {"Arlon, Belgium", arlon, CountryFit::inside},
      {"Atlanta, France", atlanta, CountryFit::outside},
      {"Atlanta (Georgia)", atlanta, CountryFit::outside},  // a bracket is no region
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(country_fit(read_place(&gazetteer, c.text), c.place), c.fit);
  }
}

}  // namespace
}  // namespace virelda::places
