#include "places/place_reading.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "places/place_resolver.hpp"

namespace virelda::places {
namespace {

// The country a text surely lies in, as the tree's own country counts it.
std::string resolver_country(const Gazetteer& gazetteer, std::string_view text) {
  return PlaceResolver(&gazetteer).evident_country(read_place(&gazetteer, text)).value_or("-");
}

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

// British and Irish places with the counties they lie in, and namesakes
// elsewhere: Kings Langley in New South Wales, Suffolk and Boston in
// Massachusetts.
const Gazetteer& county_gazetteer() {
  static const Gazetteer gazetteer =
      build_gazetteer("header\n",
                      "header\n"
                      "Kings Langley\tx\tUNITED KINGDOM\tEngland\t51.71\t-0.45\t7230\tHertfordshire\n"
                      "Kings Langley\tx\tAUSTRALIA\tNew South Wales\t-33.75\t150.94\t9286\t\n"
                      "Leeds\tx\tUNITED KINGDOM\tEngland\t53.8\t-1.55\t455123\tWest Yorkshire;Yorkshire\n"
                      "Kensington\tx\tUNITED KINGDOM\tEngland\t51.5\t-0.19\t0\tGreater London;Middlesex\n"
                      "Youghal\tx\tIRELAND\tMunster\t51.95\t-7.85\t7794\tCork\n"
                      "Cork\tx\tIRELAND\tMunster\t51.9\t-8.47\t125657\tCork\n"
                      "Wexford\tx\tIRELAND\tLeinster\t52.33\t-6.46\t19913\tWexford\n"
                      "Tullamore\tx\tIRELAND\tLeinster\t53.27\t-7.49\t11575\tOffaly;King's County\n"
                      "Boston\tx\tUNITED STATES\tMassachusetts\t42.36\t-71.06\t600000\n"
                      "Bury St Edmunds\tx\tUNITED KINGDOM\tEngland\t52.25\t0.71\t40000\tSuffolk\n");
  return gazetteer;
}

// Counties bind as states do: by name, by the short forms and Chapman codes
// genealogists write, and as "County Cork" or "Co. Cork".
TEST(ReadPlace, TheCountiesATextNames) {
  struct Case {
    const char* text;
    const char* county;  // empty: none
    bool region_only;
  };
  const Case cases[] = {
      {"Kings Langley,Herts", "Hertfordshire", false},
      {"Kings Langley, herts", "Hertfordshire", false},
      {"Kings Langley, HRT, England", "Hertfordshire", false},
      {"Kings Langley, Hertfordshire, England", "Hertfordshire", false},
      {"Leeds, Yorks", "Yorkshire", false},
      {"Leeds, West Yorkshire, England", "West Yorkshire", false},
      {"Kensington, Middx", "Middlesex", false},
      {"Youghal, Co. Cork, Ireland", "Cork", false},
      {"Youghal, County Cork", "Cork", false},
      {"Youghal, Co Cork", "Cork", false},
      {"Tullamore, King's County", "King's County", false},
      {"Cork, Ireland", "", false},  // a city named like its county is the city
      {"Wexford, Ireland", "", false},
      {"Co. Wexford, Ireland", "Wexford", true},
      {"Herts", "Hertfordshire", true},
      // In the United States a county is no county of Britain.
      {"Boston, , Suffolk County, MA, USA", "", false},
      {"Boston, Suffolk, USA", "", false},
      {"Boston, Herts, USA", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const PlaceReading read = read_place(&county_gazetteer(), c.text);
    const auto county =
        std::find_if(read.regions.begin(), read.regions.end(), [](const Region& region) { return region.is_county(); });
    EXPECT_EQ(county == read.regions.end() ? "" : county->name, c.county);
    EXPECT_EQ(read.region_only, c.region_only);
  }
}

TEST(ReadPlace, AKnownCountyBindsItsTownsAndTheirCountry) {
  const Gazetteer& gazetteer = county_gazetteer();
  const auto at = [&](std::string_view text) -> std::string {
    const PlaceResolver resolver(&gazetteer);
    const GazetteerPlace* place = resolver.point_place(resolver.read(text));
    return place == nullptr ? "-" : place->parts.name + "/" + place->parts.country;
  };
  EXPECT_EQ(at("Kings Langley,Herts"), "Kings Langley/UNITED KINGDOM");
  EXPECT_EQ(at("Kings Langley"), "-");  // two of a size, no tree: a choice
  EXPECT_EQ(at("Leeds, Yorkshire"), "Leeds/UNITED KINGDOM");
  EXPECT_EQ(at("Leeds, Herts"), "-");
  EXPECT_EQ(at("Youghal, Co. Cork"), "Youghal/IRELAND");
  EXPECT_EQ(at("Youghal, Co. Wexford"), "-");
  EXPECT_EQ(at("Tullamore, King's County, Ireland"), "Tullamore/IRELAND");
  EXPECT_EQ(at("Bury St Edmunds, Suffolk"), "Bury St Edmunds/UNITED KINGDOM");
  EXPECT_EQ(resolver_country(gazetteer, "Kings Langley,Herts"), "UNITED KINGDOM");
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
