/*
 * Checks the JSON data of a package's site against small GEDCOM trees written inline. plan_of
 * parses a tree into a PlannedPackage, site_data_json turns that plan into text, and site_of
 * parses the text back so that a test can look up single values. Tests of key order or escaping
 * read the raw text instead, because parsing loses both. Event rows and a single family entry are
 * also checked through their own functions. The language flag and the clock are state shared by
 * the whole process, so the fixture sets them before a test and resets them after it.
 */
#include "package/site_data.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <string>
#include <vector>

#include "base/texts.hpp"
#include "gedcom/reader.hpp"
#include "media/image_library.hpp"
#include "store/clock.hpp"
#include "support/temp_dir.hpp"

namespace virelda::package {
namespace {

using nlohmann::json;
using ::testing::ElementsAre;

// A package whose tree is `text`, with the given private persons and media.
PlannedPackage plan_of(std::string_view text, XrefSet private_xrefs = {}, std::vector<PackageMedia> media = {}) {
  auto doc = gedcom::parse_gedcom(text);
  // EXPECT_TRUE does not end the function, which must still return a plan; the test below it then
  // goes on with an empty document, so the value is only taken out when there is one.
  EXPECT_TRUE(doc.has_value()) << "fixture does not parse";
  PlannedPackage plan;
  if (doc) plan.doc = std::move(*doc);
  // Taken from plan.doc and not from *doc, which has just been moved from. The plan and its
  // project must hold the same tree.
  plan.project.doc = plan.doc;
  plan.selection.private_xrefs = std::move(private_xrefs);
  plan.media = std::move(media);
  return plan;
}

// The title is fixed, so a test about the title has to call site_data_json itself. json::parse
// throws on malformed text, which makes every use of this helper a check that the output is valid
// JSON as well.
json site_of(const PlannedPackage& plan, std::optional<std::string> root = std::nullopt) {
  return json::parse(site_data_json(plan, "Stamboom", root));
}

// The object's keys in the order the text wrote them.
std::vector<std::string> keys_as_written(std::string_view object) {
  std::vector<std::string> keys;
  // A plain json object sorts its keys and would hide a wrong order; ordered_json keeps them as
  // read. The result needs a name because items() only refers to the object it is called on, which
  // must outlive the loop.
  const nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(object);
  for (const auto& [key, value] : parsed.items()) keys.push_back(key);
  return keys;
}

std::chrono::system_clock::time_point fixed_now() {
  return std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000));  // 14 NOV 2023
}

// Starts a test in English at a fixed time. A test may set base::DUTCH halfway without cleaning
// up, since TearDown clears the flag even after a failed assertion.
class English : public ::testing::Test {
 protected:
  void SetUp() override {
    base::DUTCH = false;
    // set_clock hands back the clock it replaces; keeping it lets TearDown restore that one for
    // tests elsewhere in the same process.
    previous_clock_ = store::set_clock(fixed_now);
  }
  void TearDown() override {
    base::DUTCH = false;
    store::set_clock(previous_clock_);
  }

 private:
  store::SystemNow previous_clock_ = nullptr;
};

using SiteData = English;

TEST_F(SiteData, EmptyPackageWritesEveryKeyInByteOrder) {
  // A tree with only a header and trailer has no persons or families, so what remains is the fixed
  // frame of the data. The whole text is compared, which pins the byte order of the keys:
  // "notExported" comes before "notes" because a capital E sorts before a small e. The title comes
  // through with its & and < unchanged.
  const std::string text = site_data_json(plan_of("0 HEAD\n0 TRLR\n"), "A & <B>", std::nullopt);
  EXPECT_EQ(text, R"j({"fams":[],"generated":"14 November 2023","groups":[],"labels":{"families":["{n} family",)j"
                  R"j("{n} families"],"family":"Family","familyPhoto":"Family photo",)j"
                  R"j("familyPhotos":["{n} family photograph","{n} family photographs"],)j"
                  R"j("grandparents":"Grandparents","kind":{"GRAVESTONE":"gravestone",)j"
                  R"j("HISTORICAL_DOCUMENT":"historical document","MEMORIAL_CARD":"memorial card",)j"
                  R"j("PORTRAIT":"portrait"},"living":"Living — details withheld.","made":"made on",)j"
                  R"j("media":"Photographs and documents","nameless":"(no name)",)j"
                  R"j("notExported":"(not in this export)","notes":"Notes","nothing":"Nothing found",)j"
                  R"j("parents":"Parents","partner":"Partner","partnerMissing":"(partner not in this export)",)j"
                  R"j("people":["{n} person","{n} people"],"photos":"Family photographs",)j"
                  R"j("pick":"Pick a name on the left, or search at the top.","search":"Search a name…",)j"
                  R"j("siblings":"Brothers and sisters","start":"Starting point:","surnames":"Surnames",)j"
                  R"j("with":"with"},"lang":"en","persons":[],"product":"Quillmar Virelda","root":null,)j"
                  R"j("site":"https://virelda.example","title":"A & <B>","watermark":"virelda.example"})j");
}

TEST_F(SiteData, RootIsTheIdOfTheXrefAndLanguageFollowsTheFlag) {
  const PlannedPackage plan = plan_of("0 @I1@ INDI\n");
  // The at signs around the xref are dropped, so @I1@ becomes I1, the same form that the id of a
  // person entry has.
  EXPECT_EQ(site_of(plan, "@I1@")["root"], "I1");
  base::DUTCH = true;
  EXPECT_EQ(site_of(plan)["lang"], "nl");
  // The date of the export in the page's words.
  EXPECT_EQ(site_of(plan)["generated"], "14 november 2023");
}

TEST_F(SiteData, PersonEntryKeysNamesYearsAndLinks) {
  // The fixture mixes good lines with odd ones. The FAMC without a value stays in "c" as an empty
  // string, and F1 and F2 are listed although the tree has no such families. Of the four notes two
  // remain: the inline one, trimmed at both ends and joined to its CONT by a line break, and the
  // text of @N1@. The pointer to the absent @N9@ and the blank note give nothing.
  const PlannedPackage plan = plan_of(
      "0 @I1@ INDI\n1 NAME Jan Pieter /de Vries/\n1 SEX M\n1 BIRT\n2 DATE ABT 1850\n1 DEAT\n2 PLAC Delft\n"
      "1 BURI\n2 DATE 3 MAR 1921\n1 FAMC @F1@\n1 FAMC\n1 FAMS @F2@\n"
      "1 NOTE  Eerste regel\n2 CONT tweede  \n1 NOTE @N1@\n1 NOTE @N9@\n1 NOTE   \n"
      "0 @N1@ NOTE Gedeeld\n0 @I2@ INDI\n");
  const std::string text = site_data_json(plan, "", std::nullopt);
  const json site = json::parse(text);
  const std::string first = site["persons"][0].dump();
  // Cuts the first person out of the raw text to see its keys as written. "by" is the first key of
  // a person entry, so the search finds its start; the length comes from dumping the parsed entry
  // again, which has the same length because both texts are compact and escape these values alike.
  EXPECT_THAT(keys_as_written(text.substr(text.find("{\"by\""), first.size())),
              ElementsAre("by", "c", "dy", "ev", "f", "g", "id", "m", "n", "p", "ph", "s", "x"));
  const json& jan = site["persons"][0];
  EXPECT_EQ(jan["g"], "Jan Pieter");
  EXPECT_EQ(jan["s"], "de Vries");
  EXPECT_EQ(jan["x"], "M");
  EXPECT_EQ(jan["id"], "I1");
  EXPECT_EQ(jan["by"], 1850);
  EXPECT_EQ(jan["dy"], nullptr);  // the DEAT line has a place, so BURI is not read; no date, no year
  EXPECT_EQ(jan["c"], json::parse(R"(["F1",""])"));
  EXPECT_EQ(jan["f"], json::parse(R"(["F2"])"));
  EXPECT_EQ(jan["n"], json::parse(R"(["Eerste regel\ntweede","Gedeeld"])"));
  EXPECT_EQ(jan["p"], false);
  EXPECT_EQ(jan["ph"], nullptr);
  EXPECT_EQ(jan["m"], json::array());
  const json& nameless = site["persons"][1];
  EXPECT_EQ(nameless["g"], "");
  EXPECT_EQ(nameless["s"], "");
  EXPECT_EQ(nameless["x"], "");
  EXPECT_EQ(nameless["by"], nullptr);
}

TEST_F(SiteData, PrivatePersonKeepsNamesSexAndLinksOnly) {
  // The person is private through the set passed to plan_of, which fills the plan's selection
  // directly; no rule for who counts as living runs here.
  const PlannedPackage plan =
      plan_of("0 @I1@ INDI\n1 NAME Els /Bos/\n1 SEX F\n1 FAMC @F1@\n1 _UID 12\n1 RESN PRIVACY\n", XrefSet{"@I1@"});
  const json els = site_of(plan)["persons"][0];
  EXPECT_EQ(els["p"], true);
  EXPECT_EQ(els["g"], "Els");
  EXPECT_EQ(els["x"], "F");
  EXPECT_EQ(els["c"], json::parse(R"(["F1"])"));
  EXPECT_EQ(els["ev"], json::array());
  EXPECT_EQ(els["n"], json::array());
  EXPECT_EQ(els["by"], nullptr);
}

TEST_F(SiteData, FamilyEntryHoldsFirstPartnersChildrenAndEvents) {
  // The first HUSB wins, so I9 is not used. A WIFE line without a value gives an empty string,
  // while a family with no such line, like F2, gives null. The Y of MARR is not printed as a
  // value, and the MARC line gives no row.
  const json fams =
      site_of(plan_of("0 @F1@ FAM\n1 HUSB @I1@\n1 HUSB @I9@\n1 WIFE\n1 CHIL @I3@\n1 CHIL @I4@\n"
                      "1 MARR Y\n2 DATE 1 MAY 1900\n1 MARC\n2 DATE 1899\n0 @F2@ FAM\n"))["fams"];
  EXPECT_EQ(fams, json::parse(R"([{"c":["I3","I4"],"ev":[["Married","1 May 1900","",""]],"h":"I1","id":"F1","w":""},)"
                              R"({"c":[],"ev":[],"h":null,"id":"F2","w":null}])"));
  EXPECT_EQ(site_family_entry(*plan_of("0 @F3@ FAM\n").doc.records[0]),
            R"({"c":[],"ev":[],"h":null,"id":"F3","w":null})");
}

// One person's event lines and the rows expected from them. A row holds the label, the date, the
// place and the value, in that order.
struct EventCase {
  std::string lines;  // the direct lines of one person, at level 1
  bool dutch;
  std::vector<SiteEventRow> rows;
};

TEST_F(SiteData, EventRows) {
  // A row needs something to show: "MARR Y" alone gives none, but with a date it does. EVEN takes
  // its label from TYPE and falls back to "Event" when that is empty. The RESI types match by
  // exact case, so "Youth" changes the label and "youth" does not. With two DATE lines the first
  // counts even when empty, which is why the BIRT case shows a place and no date.
  const std::vector<EventCase> cases = {
      {"1 OCCU  Bakker \n", false, {{"Occupation", "", "", "Bakker"}}},
      {"1 OCCU Bakker\n", true, {{"Beroep", "", "", "Bakker"}}},
      {"1 MARR Y\n", false, {}},
      {"1 MARR Y\n2 DATE 1900\n", true, {{"Gehuwd", "1900", "", ""}}},
      {"1 EVEN Eigen waarde\n2 TYPE Doop in Rome\n2 DATE 1901\n", true, {{"Doop in Rome", "1901", "", ""}}},
      {"1 EVEN Eigen waarde\n2 TYPE Doop in Rome\n2 DATE 1901\n", false, {{"Doop in Rome", "1901", "", ""}}},
      {"1 EVEN Alleen een waarde\n", false, {}},
      {"1 EVEN\n2 TYPE\n2 PLAC Gent\n", false, {{"Event", "", "Gent", ""}}},
      {"1 RESI\n2 TYPE youth\n2 PLAC Utrecht\n", true, {{"Woonplaats", "", "Utrecht", ""}}},
      {"1 RESI\n2 TYPE Youth\n2 PLAC Utrecht\n", true, {{"Woonplaats (jeugd)", "", "Utrecht", ""}}},
      {"1 RESI\n2 TYPE Senior\n2 PLAC Utrecht\n", false, {{"Residence (senior)", "", "Utrecht", ""}}},
      {"1 CHR\n2 DATE 1850\n1 BAPM\n2 DATE 1851\n", true, {{"Gedoopt", "1850", "", ""}, {"Gedoopt", "1851", "", ""}}},
      // The place as it is printed: trimmed, its empty parts left out.
      {"1 BIRT\n2 DATE\n2 DATE 1850\n2 PLAC  Leiden \n", false, {{"Born", "", "Leiden", ""}}},
      {"1 BIRT\n2 PLAC ,,Richmond Palace,,England\n", false, {{"Born", "", "Richmond Palace, England", ""}}},
      {"1 DEAT\n2 PLAC , ,\n", false, {}},
      {"1 TITL Jonkheer\n2 CONC  van Hall\n", false, {{"Title", "", "", "Jonkheer van Hall"}}},
      {"1 NAME Jan\n1 SEX M\n1 NOTE Hoi\n1 CHAN\n2 DATE 1 JAN 2000\n1 FACT x\n", false, {}},
      {"1 MARC\n2 DATE 1899\n1 DIVF\n2 DATE 1910\n1 ANUL Y\n2 DATE 1911\n", true, {}},
      // "DIV N" (royal92.ged: Elizabeth II and Philip) says they never divorced.
      {"1 DIV N\n1 MARR\n2 DATE 20 NOV 1947\n", false, {{"Married", "20 November 1947", "", ""}}},
      // The date worded in the page's language; what is no date as it stands.
      {"1 DEAT\n2 DATE ABT    1969\n2 PLAC Buckingham,Palace\n",
       true,
       {{"Overleden", "omstreeks 1969", "Buckingham, Palace", ""}}},
      {"1 DEAT\n2 DATE ABT    1969\n", false, {{"Death", "about 1969", "", ""}}},
      {"1 OCCU President\n2 DATE FROM 20 JAN 1961 TO 22 NOV 1963\n",
       true,
       {{"Beroep", "van 20 januari 1961 tot 22 november 1963", "", "President"}}},
      {"1 BURI\n2 DATE in de lente\n", false, {{"Buried", "in de lente", "", ""}}},
      {"1 DIV Y\n2 DATE 1996\n", false, {{"Divorced", "1996", "", ""}}},
  };
  for (const EventCase& c : cases) {
    // Set before the rows are made, because labels and date words are chosen from the flag at that
    // moment. The loop leaves it at the last case's value.
    base::DUTCH = c.dutch;
    const PlannedPackage plan = plan_of("0 @I1@ INDI\n" + c.lines);
    EXPECT_EQ(site_event_rows(*plan.doc.records.at(0)), c.rows) << c.lines << (c.dutch ? "(nl)" : "(en)");
  }
}

// A media item of the plan as the media selection makes it.
PackageMedia item(std::string xref, std::string kind, std::string name, bool exists = true,
                  std::filesystem::path path = {}) {
  // The fields are filled by position, and the path comes before the name here although the
  // parameters have them the other way round. On POSIX, paths and strings convert to each other
  // silently, so a swap would still compile.
  return PackageMedia{std::move(xref), std::move(kind), std::move(path), std::move(name),
                      std::nullopt,    exists,          false,           {}};
}

TEST_F(SiteData, PersonMediaAndPortrait) {
  // The links of I1 cover the ways an item can drop out: @M3@ is planned but its file does not
  // exist, @M9@ is not in the plan, @G1@ is a family photo, and the last OBJE has no value. @M2@
  // is linked twice and listed twice. For I3 the _PRIM mark beats the order of the links, so its
  // portrait is a.jpg and not b.png.
  const std::string tree =
      "0 @I1@ INDI\n1 OBJE @M1@\n1 OBJE @M2@\n1 OBJE @M3@\n1 OBJE @M2@\n1 OBJE @M9@\n1 OBJE @G1@\n1 OBJE\n"
      "0 @I2@ INDI\n1 OBJE @M4@\n"
      "0 @I3@ INDI\n1 OBJE @M5@\n1 OBJE @M1@\n2 _PRIM Y\n"
      "0 @M1@ OBJE\n1 FILE a.jpg\n1 TITL Jan jong\n"
      "0 @M2@ OBJE\n1 FILE akte.pdf\n1 _KIND DOCUMENT\n"
      "0 @M3@ OBJE\n1 FILE weg.jpg\n"
      "0 @M4@ OBJE\n1 FILE scan.pdf\n"
      "0 @M5@ OBJE\n1 FILE b.png\n"
      "0 @G1@ OBJE\n1 FILE groep.jpg\n1 _KIND FAMILY_PHOTO\n";
  const PlannedPackage plan =
      plan_of(tree, {},
              {item("@M1@", "PORTRAIT", "media/a.jpg"), item("@M2@", "HISTORICAL_DOCUMENT", "media/akte.pdf"),
               item("@M3@", "PORTRAIT", "media/weg.jpg", false), item("@M4@", "PORTRAIT", "media/scan.pdf"),
               item("@M5@", "PORTRAIT", "media/b.png"), item("@G1@", "FAMILY_PHOTO", "media/groep.jpg")});
  const json persons = site_of(plan)["persons"];
  EXPECT_EQ(persons[0]["m"], json::parse(R"([{"f":"media/a.jpg","img":true,"k":"PORTRAIT","t":"Jan jong"},)"
                                         R"({"f":"media/akte.pdf","img":false,"k":"HISTORICAL_DOCUMENT","t":""},)"
                                         R"({"f":"media/akte.pdf","img":false,"k":"HISTORICAL_DOCUMENT","t":""}])"));
  EXPECT_EQ(persons[0]["ph"], "media/a.jpg");
  EXPECT_EQ(persons[1]["ph"], nullptr);  // a document is no portrait
  EXPECT_EQ(persons[1]["m"][0]["img"], false);
  EXPECT_EQ(persons[2]["ph"], "media/a.jpg");  // the link marked _PRIM
  EXPECT_EQ(persons[2]["m"].size(), 2U);
}

TEST_F(SiteData, MissingPrimaryPhotoGivesNoPortraitAndEmptyMediaListNothing) {
  const std::string tree = "0 @I1@ INDI\n1 OBJE @M1@\n0 @M1@ OBJE\n1 FILE a.jpg\n";
  // The link and the record are sound, but the item is marked as not existing. In the second half
  // the plan has no media at all; both cases must give the same empty result.
  const json missing = site_of(plan_of(tree, {}, {item("@M1@", "PORTRAIT", "media/a.jpg", false)}))["persons"][0];
  EXPECT_EQ(missing["ph"], nullptr);
  EXPECT_EQ(missing["m"], json::array());
  const json none = site_of(plan_of(tree))["persons"][0];
  EXPECT_EQ(none["ph"], nullptr);
  EXPECT_EQ(none["m"], json::array());
}

TEST_F(SiteData, FamilyPhotoGroupsWithHeaderSizesAndTags) {
  // Must live until the end of the test: the plan only stores paths into this directory, and the
  // picture sizes are read when the site data is written.
  const testing::TempDir dir;
  media::start_image_library();
  vips::VImage::black(40, 30).write_to_file((dir / "wide.png").c_str());
  // The orientation is set on a copy, because libvips may share an image between operations and
  // its metadata should not be changed in place.
  vips::VImage turned = vips::VImage::black(40, 30).copy();
  turned.set("orientation", 6);  // shown a quarter turned: 30 wide, 40 high
  turned.write_to_file((dir / "turned.jpg").c_str());
  dir.write("photo.xyz", "not an image");
  // The length is given because the bytes contain zeros, at which a plain C string would end. The
  // 16 bytes are the 8 of the PNG signature, 4 of chunk length and the 4 letters IHDR, so the file
  // looks like a PNG but stops before its width and height.
  dir.write("broken.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16));
  const std::string tree =
      "0 @I1@ INDI\n1 OBJE @G1@\n2 _RECT 1,2,3,4\n1 OBJE @G1@\n2 _RECT 5,6,7,8\n1 OBJE @G2@\n"
      "0 @I2@ INDI\n1 OBJE @G1@\n2 _RECT 9, 10, 11, 12\n1 OBJE @G3@\n2 _RECT 1,1,1\n"
      "0 @G1@ OBJE\n1 FILE wide.png\n1 _KIND FAMILY_PHOTO\n1 TITL Bruiloft\n1 _DATE 1930\n"
      "0 @G2@ OBJE\n1 FILE turned.jpg\n1 _KIND FAMILY_PHOTO\n1 _DATE ABT  AUG 1925\n"
      "0 @G3@ OBJE\n1 FILE photo.xyz\n1 _KIND FAMILY_PHOTO\n"
      "0 @G4@ OBJE\n1 FILE broken.png\n1 _KIND FAMILY_PHOTO\n";
  // Unreadable pictures keep their group with size 0 by 0. @G5@ has a real file but no record in
  // the tree, and the second @G1@ item does not exist, so neither gives a group. Two _RECT links
  // from I1 to @G1@ make two tags, spaces after the commas are accepted, and the three numbers on
  // @G3@ are too few for a tag.
  const PlannedPackage plan = plan_of(tree, {},
                                      {item("@G1@", "FAMILY_PHOTO", "media/wide.png", true, dir / "wide.png"),
                                       item("@G2@", "FAMILY_PHOTO", "media/turned.jpg", true, dir / "turned.jpg"),
                                       item("@G3@", "FAMILY_PHOTO", "media/photo.xyz", true, dir / "photo.xyz"),
                                       item("@G4@", "FAMILY_PHOTO", "media/broken.png", true, dir / "broken.png"),
                                       item("@G5@", "FAMILY_PHOTO", "media/gone.png", true, dir / "wide.png"),
                                       item("@G1@", "FAMILY_PHOTO", "media/none.png", false, dir / "none.png")});
  const json groups = site_of(plan)["groups"];
  EXPECT_EQ(groups,
            json::parse(R"([)"
                        R"({"d":"1930","f":"media/wide.png","h":30,"id":"G1","t":"Bruiloft",)"
                        R"("tags":[["I1",1,2,3,4],["I1",5,6,7,8],["I2",9,10,11,12]],"w":40},)"
                        R"({"d":"about August 1925","f":"media/turned.jpg","h":40,"id":"G2","t":"","tags":[],"w":30},)"
                        R"({"d":"","f":"media/photo.xyz","h":0,"id":"G3","t":"","tags":[],"w":0},)"
                        R"({"d":"","f":"media/broken.png","h":0,"id":"G4","t":"","tags":[],"w":0}])"));
  // A family photo is never one of a person's media.
  EXPECT_EQ(site_of(plan)["persons"][0]["m"], json::array());
}

TEST_F(SiteData, TextsAreEscapedAsJsonWithoutEscapingSlashOrNonAscii) {
  const std::string text = site_data_json(
      plan_of("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Zoë \"Zus\" /a\\b/\n1 NOTE x/y\x01\t\n2 CONT z\n"), "",
      std::nullopt);
  EXPECT_NE(text.find(R"("g":"Zoë \"Zus\"")"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("s":"a\\b")"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("n":["x/y\u0001\t\nz"])"), std::string::npos) << text;
}

}  // namespace
}  // namespace virelda::package
