#include "app/person_row.hpp"

#include <gtest/gtest.h>

#include "app_test_support.hpp"
#include "edit_fixture.hpp"
#include "support/language.hpp"
#include "support/temp_dir.hpp"
#include "view_fixture.hpp"

namespace virelda::app {
namespace {

using testing::call;
using testing::open_tree;
using testing::project_of;

std::string row_json(const store::Project& project, std::string_view xref) {
  const gedcom::Record* record = gedcom::find_record(project.doc.records, xref);
  return json(person_row(project, **record)).dump();
}

TEST(PersonRow, FillsEveryFieldFromTheRecord) {
  struct Case {
    const char* record;
    const char* row;
  };
  const Case cases[] = {
      {"0 @I1@ INDI\n1 NAME Jan /Jansen/\n1 SEX M\n1 BIRT\n2 DATE 12 JAN 1900\n1 DEAT\n2 DATE 1950",
       R"({"xref":"@I1@","given":"Jan","surname":"Jansen","sex":"M","birth":"12 JAN 1900","death":"1950",)"
       R"("birth_year":1900,"death_year":1950,"photo":null})"},
      {"0 @I1@ INDI", R"({"xref":"@I1@","given":"","surname":"","sex":"","birth":"","death":"",)"
                      R"("birth_year":null,"death_year":null,"photo":null})"},
      // Only the first NAME counts, even when it has no value.
      {"0 @I1@ INDI\n1 NAME\n1 NAME Piet /Smit/\n1 SEX",
       R"({"xref":"@I1@","given":"","surname":"","sex":"",)"
       R"("birth":"","death":"","birth_year":null,"death_year":null,"photo":null})"},
      // A BIRT without date or place gives way to CHR; DEAT likewise to BURI.
      {"0 @I1@ INDI\n1 BIRT\n1 CHR\n2 DATE 1890\n1 DEAT\n1 BURI\n2 DATE ABT 1950",
       R"({"xref":"@I1@","given":"","surname":"","sex":"","birth":"1890","death":"ABT 1950",)"
       R"("birth_year":1890,"death_year":1950,"photo":null})"},
      // A BIRT with only a place is chosen all the same: no date.
      {"0 @I1@ INDI\n1 BIRT\n2 PLAC Utrecht\n1 CHR\n2 DATE 1890",
       R"({"xref":"@I1@","given":"","surname":"","sex":"","birth":"","death":"","birth_year":null,"death_year":null,"photo":null})"},
      {"0 @I1@ INDI\n1 BIRT\n2 DATE \n3 PHRASE kort na de oorlog",
       R"x({"xref":"@I1@","given":"","surname":"","sex":"","birth":"(kort na de oorlog)","death":"",)x"
       R"("birth_year":null,"death_year":null,"photo":null})"},
      // The years of dates in other calendars, on the Gregorian count.
      {"0 @I1@ INDI\n1 BIRT\n2 DATE @#DJULIAN@ 12 MAR 1638\n1 DEAT\n2 DATE @#DFRENCH R@ 2 PLUV 1",
       R"({"xref":"@I1@","given":"","surname":"","sex":"","birth":"@#DJULIAN@ 12 MAR 1638",)"
       R"("death":"@#DFRENCH R@ 2 PLUV 1","birth_year":1638,"death_year":1793,"photo":null})"},
      {"0 @I1@ INDI\n1 NAME Anna\n1 BIRT\n2 DATE BET 1850 AND 1860",
       R"({"xref":"@I1@","given":"Anna","surname":"","sex":"","birth":"BET 1850 AND 1860","death":"",)"
       R"("birth_year":1850,"death_year":null,"photo":null})"},
      // A name suffix, after the surname or in NSFX, follows the surname.
      {"0 @I1@ INDI\n1 NAME Joseph Patrick /Kennedy/ Jr.",
       R"({"xref":"@I1@","given":"Joseph Patrick","surname":"Kennedy","suffix":"Jr.","sex":"","birth":"",)"
       R"("death":"","birth_year":null,"death_year":null,"photo":null})"},
      {"0 @I1@ INDI\n1 NAME Robert /Shriver/\n2 NSFX III",
       R"({"xref":"@I1@","given":"Robert","surname":"Shriver","suffix":"III","sex":"","birth":"","death":"",)"
       R"("birth_year":null,"death_year":null,"photo":null})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    EXPECT_EQ(row_json(project_of(c.record), "@I1@"), c.row);
  }
}

TEST(PrimaryPhotoPath, ChoosesTheMarkedImageElseTheFirstAndNeedsItOnDisk) {
  virelda::testing::TempDir dir;
  for (const char* name : {"a.jpg", "b.PNG", "doc.pdf", "sub/c.jpg"}) dir.write(name, "x");
  const std::string media =
      "0 @PDF@ OBJE\n1 FILE doc.pdf\n"
      "0 @A@ OBJE\n1 FILE a.jpg\n"
      "0 @B@ OBJE\n1 FILE b.PNG\n"
      "0 @GONE@ OBJE\n1 FILE missing.jpg\n"
      "0 @FAM@ OBJE\n1 FILE a.jpg\n1 _KIND FAMILY_PHOTO\n"
      "0 @SUB@ OBJE\n1 FILE sub\\c.jpg\n";
  struct Case {
    const char* links;
    const char* photo;  // a name in the folder, or "" for none
  };
  const Case cases[] = {
      {"1 OBJE @PDF@\n1 OBJE @B@", "b.PNG"},  // a document is never the photo
      {"1 OBJE @A@\n1 OBJE @B@\n2 _PRIM", "b.PNG"},
      {"1 OBJE @PDF@\n2 _PRIM Y\n1 OBJE @A@\n1 OBJE @B@", "a.jpg"},  // a mark on a document does not count
      {"1 OBJE @NONE@\n1 OBJE @A@", "a.jpg"},
      {"1 OBJE @SUB@", "sub/c.jpg"},
      {"1 OBJE @FAM@", ""},
      {"1 OBJE @GONE@", ""},
      // Only the chosen link is looked for on disk.
      {"1 OBJE @GONE@\n1 OBJE @A@", ""},
      {"1 OBJE @PDF@", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.links);
    const store::Project project = project_of("0 @I1@ INDI\n" + std::string(c.links) + "\n" + media, dir.path());
    const std::optional<std::string> photo = primary_photo_path(project, **project.doc.records.begin());
    if (*c.photo == '\0') {
      EXPECT_EQ(photo, std::nullopt);
    } else {
      EXPECT_EQ(photo, (dir.path() / c.photo).string());
    }
  }
}

TEST(PersonMatches, EveryWordInNamesNicknameOrBirth) {
  const store::Project project = project_of(
      "0 @I1@ INDI\n1 NAME Johanna /Jansen/\n2 NICK Hanna\n1 SEX F\n1 BIRT\n2 DATE 12 MAR 1900\n2 PLAC Utrecht\n"
      "1 DEAT\n2 DATE 1980\n2 PLAC Zwolle\n"
      "0 @I2@ INDI\n1 NAME Élodie /Ørsted/\n1 CHR\n2 DATE 1901");
  const gedcom::Node& johanna = *project.doc.records[0];
  const gedcom::Node& elodie = *project.doc.records[1];
  struct Case {
    const gedcom::Node* person;
    const char* query;
    bool matches;
  };
  const Case cases[] = {
      {&johanna, "", true},
      {&johanna, " \t ", true},
      {&johanna, "JANSEN", true},
      {&johanna, "hanna", true},  // the nickname
      {&johanna, "utrecht 1900", true},
      {&johanna, "1900 johanna", true},
      {&johanna, "mar", true},  // a month code finds the birth month
      {&johanna,
       "jan\xC2\xA0"
       "1900",
       true},  // a no-break space separates words
      {&johanna, "johanna 1901", false},
      {&johanna, "zwolle", false},  // death place and date are not searched
      {&johanna, "1980", false},
      {&johanna, "f", false},  // nor is the sex
      {&elodie, "ØRSTED élodie", true},
      {&elodie, "ørsted 1901", true},  // a baptism stands in for a birth
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(person_matches(*c.person, c.query), c.matches);
  }
}

TEST(ListPersons, NamedFirstThenSurnameGivenAndYear) {
  AppState state;
  open_tree(state,
            "0 @N1@ INDI\n1 NAME / /\n"
            "0 @Z@ INDI\n1 NAME Piet /Zwart/\n"
            "0 @E@ INDI\n1 NAME Anna /Éclair/\n"
            "0 @B1@ INDI\n1 NAME Jan /bakker/\n1 BIRT\n2 DATE 1901\n"
            "0 @B2@ INDI\n1 NAME Jan /Bakker/\n"
            "0 @B3@ INDI\n1 NAME Jan /BAKKER/\n1 BIRT\n2 DATE 1890\n"
            "0 @B4@ INDI\n1 NAME Jan /Bakker/\n1 BIRT\n2 DATE ABT 1890\n"
            "0 @N2@ INDI\n"
            "0 @G@ INDI\n1 NAME Karel\n"
            "0 @A@ INDI\n1 NAME Zus /Bakker/\n"
            "0 @F1@ FAM\n");
  const std::string answer = call(state, "list_persons", R"({"query":""})");
  ASSERT_TRUE(answer.starts_with("ok:")) << answer;
  std::vector<std::string> order;
  for (const json& row : json::parse(answer.substr(3))) order.push_back(row["xref"]);
  EXPECT_EQ(order,
            (std::vector<std::string>{"@G@", "@B2@", "@B3@", "@B4@", "@B1@", "@A@", "@Z@", "@E@", "@N1@", "@N2@"}));
}

TEST(ListPersons, Answers) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  AppState state;
  struct Case {
    const char* tree;  // nullptr: the tree of the case before, at first none
    const char* args;
    const char* answer;
  };
  const Case cases[] = {
      {nullptr, R"({"query":""})", "err:geen bestand geopend"},
      {"0 HEAD\n0 TRLR", R"({"query":""})", "ok:[]"},
      {"0 @I1@ INDI\n1 NAME Jan /Smit/\n0 @I2@ INDI\n1 NAME Piet /Smit/", R"({"query":"PIET"})",
       R"(ok:[{"xref":"@I2@","given":"Piet","surname":"Smit","sex":"","birth":"","death":"","birth_year":null,)"
       R"("death_year":null,"photo":null}])"},
      // A screenful first: the first rows of the list, cut after whole rows
      // even where a name holds braces and quotes.
      {"0 @I1@ INDI\n1 NAME Jan \"}{\\\" /Smit/\n0 @I2@ INDI\n1 NAME Piet /Smit/", R"({"query":"","limit":1})",
       R"(ok:[{"xref":"@I1@","given":"Jan \"}{\\\"","surname":"Smit","sex":"","birth":"","death":"","birth_year":null,)"
       R"("death_year":null,"photo":null}])"},
      {nullptr, R"({"query":"smit","limit":0})", "ok:[]"},
      {nullptr, R"({"query":"piet","limit":5})",
       R"(ok:[{"xref":"@I2@","given":"Piet","surname":"Smit","sex":"","birth":"","death":"","birth_year":null,)"
       R"("death_year":null,"photo":null}])"},
      {nullptr, R"({"query":"","limit":-1})",
       "err:invalid args `limit` for command `list_persons`: invalid value: integer `-1`, expected usize"},
      {"0 HEAD", R"({"query":null})",
       "err:invalid args `query` for command `list_persons`: invalid type: null, expected a string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    if (c.tree != nullptr) open_tree(state, c.tree);
    EXPECT_EQ(call(state, "list_persons", c.args), c.answer);
  }
}

}  // namespace
}  // namespace virelda::app
