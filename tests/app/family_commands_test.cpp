/*
 * Checks the commands that edit or delete a family and unlink its members, by comparing the whole
 * tree as text and the sizes of the undo and redo stacks. Refused or empty edits go through
 * expect_tree_and_history_kept and edits of a single record through expect_record_edits, while the
 * commands that touch several records compare the full tree here and then undo. Each case starts
 * from a freshly opened tree, so no case depends on the one before it.
 */
#include <gtest/gtest.h>

#include <string>

#include "app_test_support.hpp"
#include "edit_fixture.hpp"
#include "support/language.hpp"

namespace virelda::app {
namespace {

using namespace testing;  // call, open_tree and the tree and history readers

// Jan and Marie, married in Gent, with their children Kees and Lies.
constexpr std::string_view kFamily =
    "0 HEAD\n"
    "0 @I1@ INDI\n1 NAME Jan /Smit/\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Marie /Bos/\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Kees /Smit/\n1 FAMC @F1@\n"
    "0 @I4@ INDI\n1 NAME Lies /Smit/\n1 FAMC @F1@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 CHIL @I4@\n1 MARR\n2 DATE 1950\n2 PLAC Gent\n"
    "0 TRLR\n";

TEST(FamilyCommands, RefusedOrEmptyEditsLeaveTreeAndHistoryAlone) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  // A patch sent as an array holds marriage date, marriage place, divorce date and divorce place,
  // in that order. " 1950 " equals the stored 1950 once trimmed, so it is no edit. An xref that
  // exists but belongs to a person is treated like an unknown family. The \n and \r stand in raw
  // strings, so they reach the command as JSON escapes and become line breaks only when the
  // arguments are parsed.
  const Transcript calls[] = {
      {"update_family", R"({"fam":"@F9@","patch":["","","",""]})", "err:gezin niet gevonden"},
      {"update_family", R"({"fam":"@I1@","patch":["","","",""]})", "err:gezin niet gevonden"},
      {"update_family", R"({"fam":"@F1@","patch":[" 1950 ","Gent","",""]})", "ok:null"},
      {"update_family", R"({"fam":"@F1@","patch":["1950\n1951","Gent","",""]})",
       "err:regeleinde niet toegestaan in marriage_date"},
      {"update_family", R"({"fam":"@F1@","patch":["1950","Gent","","Brugge\r"]})",
       "err:regeleinde niet toegestaan in divorce_place"},
      {"delete_family", R"({"fam":"@F9@"})", "ok:0"},
      {"delete_family", R"({"fam":"@I1@"})", "ok:0"},
      {"unlink_spouse", R"({"fam":"@F9@","person":"@I1@"})", "err:persoon is geen partner in dit gezin"},
      {"unlink_spouse", R"({"fam":"@F1@","person":"@I3@"})", "err:persoon is geen partner in dit gezin"},
      {"unlink_child", R"({"fam":"@F1@","child":"@I1@"})", "ok:null"},
      {"unlink_child", R"({"fam":"@F9@","child":"@I9@"})", "ok:null"},
  };
  expect_tree_and_history_kept(kFamily, calls);
  // A bare MARR (married, date unknown) shows as empty texts; sent back so, it stays.
  const Transcript unchanged[] = {{"update_family", R"({"fam":"@F1@","patch":["","","",""]})", "ok:null"}};
  expect_tree_and_history_kept("0 HEAD\n0 @F1@ FAM\n1 MARR\n0 TRLR\n", unchanged);
}

TEST(FamilyCommands, UpdateWritesMarriageAndDivorce) {
  // Clearing both the date and the place of a marriage takes the MARR line out, while a MARR that
  // had neither to begin with stays. An edited event keeps its other lines, such as SOUR, and a
  // new event goes to the end of the record. The patch may also be an object with named fields.
  const RecordEdit edits[] = {
      {"0 @F1@ FAM\n1 HUSB @I1@\n1 MARR\n2 DATE 1950\n2 PLAC Gent\n", R"(["","","",""])", "0 @F1@ FAM\n1 HUSB @I1@\n"},
      {"0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I3@\n",
       R"({"marriage_date":"","marriage_place":"Gent","divorce_date":"",)"
       R"("divorce_place":""})",
       "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I3@\n1 MARR\n2 PLAC Gent\n"},
      {"0 @F1@ FAM\n1 MARR\n2 DATE 1950\n2 SOUR @S1@\n1 NOTE x\n", R"([" 2 MAR 1951 ","","  1960","Brugge"])",
       "0 @F1@ FAM\n1 MARR\n2 DATE 2 MAR 1951\n2 SOUR @S1@\n1 NOTE x\n1 DIV\n2 DATE 1960\n2 PLAC Brugge\n"},
      // A bare MARR (married, date unknown) is shown with empty texts and
      // sent back so when only the divorce changes.
      {"0 @F1@ FAM\n1 HUSB @I1@\n1 MARR\n", R"(["","","1960",""])",
       "0 @F1@ FAM\n1 HUSB @I1@\n1 MARR\n1 DIV\n2 DATE 1960\n"},
  };
  // The tree holds only the family, so @I1@ and @I3@ point to no record; the update has to work
  // without them.
  expect_record_edits("update_family", "fam", "@F1@", edits, [](const AppState&) { return "ok:null"; });
}

TEST(FamilyCommands, DeleteAndUnlinkKeepThePersons) {
  struct Case {
    const char* command;
    const char* args;
    const char* answer;
    const char* expected;
  };
  // A link is stored on both sides and both must go: unlinking Marie removes the WIFE line from
  // @F1@ and the FAMS line from @I2@. Deleting the family removes its record and the FAMS or FAMC
  // line of all four persons. The unlink commands leave the marriage itself alone.
  const Case cases[] = {
      {"delete_family", R"({"fam":"@F1@"})", "ok:2",
       "0 HEAD\n0 @I1@ INDI\n1 NAME Jan /Smit/\n0 @I2@ INDI\n1 NAME Marie /Bos/\n0 @I3@ INDI\n1 NAME Kees /Smit/\n"
       "0 @I4@ INDI\n1 NAME Lies /Smit/\n0 TRLR\n"},
      {"unlink_spouse", R"({"fam":"@F1@","person":"@I2@"})", "ok:null",
       "0 HEAD\n0 @I1@ INDI\n1 NAME Jan /Smit/\n1 FAMS @F1@\n0 @I2@ INDI\n1 NAME Marie /Bos/\n"
       "0 @I3@ INDI\n1 NAME Kees /Smit/\n1 FAMC @F1@\n0 @I4@ INDI\n1 NAME Lies /Smit/\n1 FAMC @F1@\n"
       "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I3@\n1 CHIL @I4@\n1 MARR\n2 DATE 1950\n2 PLAC Gent\n0 TRLR\n"},
      {"unlink_child", R"({"fam":"@F1@","child":"@I3@"})", "ok:null",
       "0 HEAD\n0 @I1@ INDI\n1 NAME Jan /Smit/\n1 FAMS @F1@\n0 @I2@ INDI\n1 NAME Marie /Bos/\n1 FAMS @F1@\n"
       "0 @I3@ INDI\n1 NAME Kees /Smit/\n0 @I4@ INDI\n1 NAME Lies /Smit/\n1 FAMC @F1@\n"
       "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I4@\n1 MARR\n2 DATE 1950\n2 PLAC Gent\n0 TRLR\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    AppState state;
    open_tree(state, kFamily);
    EXPECT_EQ(call(state, c.command, c.args), c.answer);
    EXPECT_EQ(tree_of(state), c.expected);
    // One command is one undo step, however many records it changed: delete_family touches five
    // here.
    EXPECT_EQ(history_of(state), (History{1, 0, true}));
    // The undo has to bring back every side of the links at once, down to the order of the lines,
    // since the whole text is compared.
    ASSERT_TRUE(call(state, "undo").starts_with("ok:"));
    EXPECT_EQ(tree_of(state), kFamily);
  }
}

TEST(FamilyCommands, WithoutATree) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  AppState state;
  EXPECT_EQ(call(state, "delete_family", R"({"fam":"@F1@"})"), "err:geen bestand geopend");
  // The patch is well formed, so the error can only come from the missing tree.
  EXPECT_EQ(call(state, "update_family", R"({"fam":"@F1@","patch":["","","",""]})"), "err:geen bestand geopend");
}

}  // namespace
}  // namespace virelda::app
