/*
 * Pins how JSON arguments become edit patches and how a refusal is worded. The first test calls
 * read_value directly and looks at the filled fields; the others send whole commands through call,
 * so the expected text also names the argument and the command. A patch may be an object matched
 * by key or an array in field order, and reading stops at the first problem.
 */
#include "app/patches.hpp"

#include <gtest/gtest.h>

#include "app_test_support.hpp"

namespace virelda::app {
namespace {

using testing::call;

TEST(Patches, ObjectsArraysAndMixedEventLists) {
  // The null pointer carries no data: its type alone picks the patch to read. Keys may come in any
  // order, and the unknown "extra" and "x" are passed over.
  auto patch = read_value(json::parse(R"({"sex":"F","surname":"Vos","given":"Anna","nick":"","events":)"
                                      R"([["BIRT","1900","Gent"],{"place":"","tag":"DEAT","date":"1950","x":1}],)"
                                      R"("extra":true})"),
                          static_cast<PersonPatch*>(nullptr));
  ASSERT_TRUE(patch.has_value()) << patch.error();
  EXPECT_EQ(patch->given, "Anna");
  EXPECT_EQ(patch->surname, "Vos");
  EXPECT_EQ(patch->sex, "F");
  ASSERT_EQ(patch->events.size(), 2u);
  // An event sent as an array is read as tag, date, place, so the third element is the place. The
  // object after it is matched by key.
  EXPECT_EQ(patch->events[0].place, "Gent");
  EXPECT_EQ(patch->events[1].tag, "DEAT");
  EXPECT_EQ(patch->events[1].date, "1950");

  // Texts are taken as sent: trimming is the edit's business.
  auto family = read_value(json::parse(R"([" 1950 ","Gent","",""])"), static_cast<FamilyPatch*>(nullptr));
  ASSERT_TRUE(family.has_value()) << family.error();
  EXPECT_EQ(family->marriage_date, " 1950 ");
  EXPECT_EQ(family->divorce_place, "");
}

TEST(Patches, RefusalsNameTheFirstProblem) {
  struct Case {
    const char* command;
    const char* args;
    const char* reason;
  };
  // Elements are read before the length is judged: [1,""] is also too short for a person, yet the
  // integer is what gets reported. Keys are case-sensitive, so "Given" counts as unknown and
  // `given` as missing. Too few and too many elements have different wordings.
  const Case cases[] = {
      {"update_person", R"({"xref":"@I1@","patch":{"given":"","surname":"","nick":"","sex":""}})",
       "missing field `events`"},
      {"update_person", R"({"xref":"@I1@","patch":{"Given":"","surname":"","nick":"","sex":"","events":[]}})",
       "missing field `given`"},
      {"update_person", R"({"xref":"@I1@","patch":["","","",""]})",
       "invalid length 4, expected struct PersonPatch with 5 elements"},
      {"update_person", R"({"xref":"@I1@","patch":["","","","",[],""]})",
       "invalid length 6, expected fewer elements in array"},
      {"update_person", R"({"xref":"@I1@","patch":[1,""]})", "invalid type: integer `1`, expected a string"},
      {"update_person", R"({"xref":"@I1@","patch":["","","","",{}]})", "invalid type: map, expected a sequence"},
      {"update_person", R"({"xref":"@I1@","patch":["","","","",[{"tag":"BIRT","date":null,"place":""}]]})",
       "invalid type: null, expected a string"},
      {"update_person", R"({"xref":"@I1@","patch":["","","","",[["BIRT",""]]]})",
       "invalid length 2, expected struct EventPatch with 3 elements"},
      {"update_person", R"({"xref":"@I1@","patch":["","","","",["BIRT"]]})",
       "invalid type: string \"BIRT\", expected struct EventPatch"},
      {"update_family", R"({"fam":"@F1@","patch":null})", "invalid type: null, expected struct FamilyPatch"},
      {"update_family", R"({"fam":"@F1@","patch":["","","",""," "]})",
       "invalid length 5, expected fewer elements in array"},
      {"update_family", R"({"fam":"@F1@","patch":{"marriage_date":"","marriage_place":"","divorce_date":""}})",
       "missing field `divorce_place`"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    AppState state;  // arguments are read before the tree is looked at
    EXPECT_EQ(call(state, c.command, c.args),
              "err:invalid args `patch` for command `" + std::string(c.command) + "`: " + c.reason);
  }
}

TEST(Patches, ABadArgumentBeforeThePatchIsReportedAlone) {
  // Both arguments are wrong here, but fam is read first and its error ends the reading.
  AppState state;
  EXPECT_EQ(call(state, "update_family", R"({"fam":7,"patch":null})"),
            "err:invalid args `fam` for command `update_family`: invalid type: integer `7`, expected a string");
}

}  // namespace
}  // namespace virelda::app
