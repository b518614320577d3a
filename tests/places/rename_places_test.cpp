#include "places/rename_places.hpp"

#include <gtest/gtest.h>

#include <string>

#include "app/edit_fixture.hpp"
#include "place_calls.hpp"
#include "support/language.hpp"

namespace virelda::places {
namespace {

using app::testing::History;
using app::testing::history_of;
using app::testing::open_tree;
using app::testing::tree_of;
using places::testing::call;

// Jan born in Gent (with blanks around it) and died in Gent; Marie born in
// Leopoldstad; they married in Leopoldstad.
constexpr std::string_view kTree =
    "0 @I1@ INDI\n1 NAME Jan /Smit/\n1 BIRT\n2 PLAC  Gent \n1 DEAT\n2 PLAC Gent\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Marie /Bos/\n1 BIRT\n2 PLAC Leopoldstad\n1 FAMS @F1@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 PLAC Leopoldstad\n"
    "0 @S1@ SOUR\n1 PLAC Gent\n";

// The tree after the given text replacements of PLAC lines, as the expected
// trees are written below.
std::string tree_with(std::string_view jan_birth, std::string_view jan_death, std::string_view marie_birth,
                      std::string_view marriage, std::string_view jan_notes = "", std::string_view marie_notes = "") {
  return "0 @I1@ INDI\n1 NAME Jan /Smit/\n1 BIRT\n2 PLAC " + std::string(jan_birth) + "\n1 DEAT\n2 PLAC " +
         std::string(jan_death) + "\n1 FAMS @F1@\n" + std::string(jan_notes) +
         "0 @I2@ INDI\n1 NAME Marie /Bos/\n1 BIRT\n2 PLAC " + std::string(marie_birth) + "\n1 FAMS @F1@\n" +
         std::string(marie_notes) + "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 PLAC " + std::string(marriage) +
         "\n0 @S1@ SOUR\n1 PLAC Gent\n";
}

constexpr std::string_view kKinshasaNote = "1 NOTE originele plaatsnaam: Leopoldstad\n";

TEST(RenamePlaces, EachCallIsOneUndoStep) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  struct Case {
    const char* pairs;
    const char* answer;
    std::string tree;
  };
  const Case cases[] = {
      {"[]", "ok:0", std::string(kTree)},
      // Equal texts are skipped; a change of case alone is applied; no match adds 0.
      {R"([["Gent","Gent",null],["Nergens","Gent",null]])", "ok:0", std::string(kTree)},
      {R"([{"from":"Gent","to":"gent"}])", "ok:2", tree_with("gent", "gent", "Leopoldstad", "Leopoldstad")},
      // The new text is written as sent, blanks and all; the source's PLAC is
      // not a person's or family's and stays.
      {R"([{"from":"Gent","to":" Gent, BELGIUM","former":null}])", "ok:2",
       tree_with(" Gent, BELGIUM", " Gent, BELGIUM", "Leopoldstad", "Leopoldstad")},
      // Later pairs see what earlier ones wrote: the two Gents are counted
      // again by the second pair.
      {R"([["Gent","Leopoldstad",null],["Leopoldstad","Kinshasa",""]])", "ok:6",
       tree_with("Kinshasa", "Kinshasa", "Kinshasa", "Kinshasa")},
      // A former name goes to every person concerned once, the spouses of a
      // changed marriage place included, never to the family record.
      {R"([{"former":" Leopoldstad ","from":"Leopoldstad","to":"Kinshasa"}])", "ok:2",
       tree_with(" Gent ", "Gent", "Kinshasa", "Kinshasa", kKinshasaNote, kKinshasaNote)},
      {R"([["Leopoldstad","Kinshasa","   "]])", "ok:2", tree_with(" Gent ", "Gent", "Kinshasa", "Kinshasa")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pairs);
    app::AppState state;
    open_tree(state, kTree);
    EXPECT_EQ(call(state, "rename_places", std::string(R"({"pairs":)") + c.pairs + "}"), c.answer);
    EXPECT_EQ(tree_of(state), gedcom::testing::tree_text(gedcom::testing::document_from_text(c.tree)));
    EXPECT_EQ(history_of(state), (History{1, 0, true}));
    ASSERT_TRUE(call(state, "undo").starts_with("ok:"));
    EXPECT_EQ(tree_of(state), gedcom::testing::tree_text(gedcom::testing::document_from_text(kTree)));
  }
}

// A place is one line of the file: a line break in any new text refuses the
// whole call, pairs before it included.
TEST(RenamePlaces, ALineBreakInTheNewTextIsRefused) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  const char* const cases[] = {
      R"([["Gent","Gent\nBrugge",null]])",
      R"([["Gent","Kinshasa",null],{"from":"Leopoldstad","to":"Kinshasa\r","former":"Leopoldstad"}])",
  };
  for (const char* pairs : cases) {
    SCOPED_TRACE(pairs);
    app::AppState state;
    open_tree(state, kTree);
    EXPECT_EQ(call(state, "rename_places", std::string(R"({"pairs":)") + pairs + "}"),
              "err:regeleinde niet toegestaan in to");
    EXPECT_EQ(tree_of(state), gedcom::testing::tree_text(gedcom::testing::document_from_text(kTree)));
    EXPECT_EQ(history_of(state), History{});
  }
}

TEST(RenamePlaces, ANoteIsNotAddedTwice) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  app::AppState state;
  open_tree(state, kTree);
  const std::string pairs = R"({"pairs":[["Leopoldstad","Kinshasa","Leopoldstad"]]})";
  EXPECT_EQ(call(state, "rename_places", pairs), "ok:2");
  // Once more: nothing is left to replace, yet the call is still its own step.
  EXPECT_EQ(call(state, "rename_places", pairs), "ok:0");
  EXPECT_EQ(call(state, "rename_places", R"({"pairs":[["Gent","Kinshasa","Leopoldstad"]]})"), "ok:2");
  EXPECT_EQ(tree_of(state), gedcom::testing::tree_text(gedcom::testing::document_from_text(tree_with(
                                "Kinshasa", "Kinshasa", "Kinshasa", "Kinshasa", kKinshasaNote, kKinshasaNote))));
  EXPECT_EQ(history_of(state), (History{3, 0, true}));
}

}  // namespace
}  // namespace virelda::places
