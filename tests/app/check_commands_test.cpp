/*
 * Drives the commands that check and tidy a tree the way the program calls them: by name, with
 * JSON text in and "ok:" or "err:" text out. Each test fills its own AppState, from GEDCOM text in
 * memory or from a file in a temporary folder, makes its calls, and then reads the records and the
 * history back to see what was really stored. The language of the texts is shared by the whole
 * process, so a test that expects Dutch sets it for its own duration only.
 */
#include <gtest/gtest.h>

#include <string>

#include "app_test_support.hpp"
#include "base/texts.hpp"
#include "edit_fixture.hpp"
#include "support/language.hpp"
#include "support/temp_dir.hpp"

namespace virelda::app {
namespace {

using testing::call;
using testing::History;
using testing::history_of;
using testing::open_tree;
using testing::record_of;
using testing::tree_of;

// Jan with a youth residence, Marie without any, and a family.
constexpr std::string_view kResidences =
    "0 HEAD\n"
    "0 @I1@ INDI\n1 NAME Jan /Smit/\n1 SEX M\n1 RESI\n2 TYPE youth\n2 PLAC Delft\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Marie /Bos/\n1 SEX F\n1 FAMS @F1@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n"
    "0 TRLR\n";

// Opens a 5.5.1 file with these records, so that the status counts and the
// media paths are those of a real file; answers open_gedcom's reply.
std::string open_file(AppState& state, const virelda::testing::TempDir& dir, const std::string& records) {
  // `records` holds whole level-0 records, each line ended with a newline, and brings no HEAD or
  // TRLR of its own, as both are added here.
  const auto path = dir.write("tree.ged", "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n" + records + "0 TRLR\n");
  // The path goes through the JSON library rather than into a literal, so that a backslash or
  // quote in it is escaped.
  return call(state, "open_gedcom", json{{"path", path.string()}}.dump());
}

TEST(CheckCommands, EveryTreeCommandNeedsAnOpenTree) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  AppState state;
  // The arguments are complete and of the right types, with a known phase where one is asked, so
  // that the missing tree is the one thing left to refuse.
  const char* const commands[][2] = {
      {"validate", "{}"},
      {"scope_persons", R"({"mode":"all","xref":"","gens":0})"},
      {"strip_ages", "{}"},
      {"set_residences", R"({"xrefs":[],"phase":"Adult","place":"","date":""})"},
      {"set_residence", R"({"xref":"@I1@","phase":"Adult","place":"","date":""})"},
      {"remove_unused", R"({"xrefs":[]})"},
      {"unlink_media", R"({"owner":"@I1@","obje":"@O1@"})"},
  };
  for (const auto& [command, args] : commands) {
    SCOPED_TRACE(command);
    EXPECT_EQ(call(state, command, args), "err:geen bestand geopend");
  }
  // This command asks about the disk and not about the tree, so it answers without one; an empty
  // list gives an empty list.
  EXPECT_EQ(call(state, "paths_exist", R"({"paths":[]})"), "ok:[]");
}

// A phase is compared without regard to ASCII case, as the residences are
// read: "youth" is Youth. Jan's residence of that phase is changed where it
// is; Marie's new one is written in the phase's own spelling.
TEST(CheckCommands, APhaseInAnyCaseIsThatPhase) {
  // A fresh state for each spelling, because the calls below change the residences that the next
  // pass starts from.
  for (const char* phase : {"youth", "YOUTH", "Youth"}) {
    SCOPED_TRACE(phase);
    AppState state;
    open_tree(state, kResidences);
    EXPECT_EQ(call(state, "set_residences",
                   json{{"xrefs", {"@I1@", "@I2@"}}, {"phase", phase}, {"place", "Leiden"}, {"date", ""}}.dump()),
              "ok:2");
    // Only the PLAC line differs from the input: the TYPE line keeps the lower-case "youth" of the
    // file, even when the command was sent "YOUTH".
    EXPECT_EQ(record_of(state, "@I1@"),
              "0 @I1@ INDI\n1 NAME Jan /Smit/\n1 SEX M\n1 RESI\n2 TYPE youth\n2 PLAC Leiden\n1 FAMS @F1@\n");
    // The new residence goes in before the FAMS line, not at the end of the record.
    EXPECT_EQ(record_of(state, "@I2@"),
              "0 @I2@ INDI\n1 NAME Marie /Bos/\n1 SEX F\n1 RESI\n2 TYPE Youth\n2 PLAC Leiden\n1 FAMS @F1@\n");
    // An empty place with an empty date removes the residence, again whatever the case of the
    // phase, and the RESI line goes together with its TYPE line.
    EXPECT_EQ(
        call(state, "set_residence", json{{"xref", "@I2@"}, {"phase", phase}, {"place", ""}, {"date", ""}}.dump()),
        "ok:null");
    EXPECT_EQ(record_of(state, "@I2@"), "0 @I2@ INDI\n1 NAME Marie /Bos/\n1 SEX F\n1 FAMS @F1@\n");
  }
}

TEST(CheckCommands, SetResidenceWritesOneUndoStep) {
  AppState state;
  open_tree(state, kResidences);
  // The blanks around " Leiden " are trimmed before it is written, and DATE comes before PLAC
  // although the arguments name the place first.
  EXPECT_EQ(call(state, "set_residence", R"({"xref":"@I2@","phase":"Adult","place":" Leiden ","date":"1900"})"),
            "ok:null");
  EXPECT_EQ(record_of(state, "@I2@"),
            "0 @I2@ INDI\n1 NAME Marie /Bos/\n1 SEX F\n1 RESI\n2 TYPE Adult\n2 DATE 1900\n2 PLAC Leiden\n"
            "1 FAMS @F1@\n");
  // The first number counts the undo steps: one command, one step, though it wrote four lines.
  EXPECT_EQ(history_of(state), (History{1, 0, true}));

  // The phase is found without regard to case; both texts empty remove it.
  EXPECT_EQ(call(state, "set_residence", R"({"xref":"@I1@","phase":"Youth","place":"","date":" "})"), "ok:null");
  // A date of one blank is empty once trimmed, so this call removes the residence instead of
  // writing a blank DATE.
  EXPECT_EQ(record_of(state, "@I1@"), "0 @I1@ INDI\n1 NAME Jan /Smit/\n1 SEX M\n1 FAMS @F1@\n");
  EXPECT_EQ(history_of(state), (History{2, 0, true}));
  // One undo takes back the removal alone and brings Jan's residence in Delft back.
  ASSERT_TRUE(call(state, "undo").starts_with("ok:"));
  EXPECT_NE(record_of(state, "@I1@").find("2 PLAC Delft"), std::string::npos);
}

TEST(CheckCommands, RefusedOrEmptyResidenceEditsLeaveTreeAndHistoryAlone) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  struct Case {
    const char* command;
    const char* args;
    const char* answer;
  };
  // The cases also fix the order of the checks. An unknown phase is reported before an unknown
  // person ("@I9@" with an empty phase) and even when the list of persons is empty ("Birth"). The
  // phase is not trimmed as a place is, so "youth " is unknown. A line end is refused because
  // GEDCOM is read line by line: the text after "Adult\n" would start a record of its own. The
  // answer of `set_residences` counts the persons found, not those changed: "Senior" with empty
  // texts answers 2 and alters nobody.
  const Case cases[] = {
      {"set_residence", R"({"xref":"@I9@","phase":"Adult","place":"Leiden","date":""})", "err:persoon niet gevonden"},
      // Nothing to remove: Marie has no adult residence.
      {"set_residence", R"({"xref":"@I2@","phase":"Adult","place":"","date":""})", "ok:null"},
      // The same place again changes nothing.
      {"set_residence", R"({"xref":"@I1@","phase":"Youth","place":"Delft","date":""})", "ok:null"},
      {"set_residences", R"({"xrefs":[],"phase":"Adult","place":"Leiden","date":""})", "ok:0"},
      {"set_residences", R"({"xrefs":["@I8@","@I9@"],"phase":"Adult","place":"Leiden","date":""})", "ok:0"},
      {"set_residences", R"({"xrefs":["@I1@","@I2@"],"phase":"Senior","place":"","date":""})", "ok:2"},
      {"set_residence", R"({"xref":"@I1@","phase":"Adult","place":"Leiden\nDelft","date":""})",
       "err:regeleinde niet toegestaan in place"},
      {"set_residences", R"({"xrefs":["@I1@"],"phase":"Adult","place":"","date":"1900\r"})",
       "err:regeleinde niet toegestaan in date"},
      {"set_residences", R"({"xrefs":["@I1@"],"phase":"Adult\n0 @X@ NOTE","place":"Leiden","date":""})",
       "err:regeleinde niet toegestaan in phase"},
      // Only the three phases the editor and the map show.
      {"set_residence", R"({"xref":"@I1@","phase":"Nope","place":"Leiden","date":""})",
       "err:onbekende levensfase: Nope"},
      {"set_residence", R"({"xref":"@I9@","phase":"","place":"","date":""})", "err:onbekende levensfase: "},
      {"set_residences", R"({"xrefs":["@I1@","@I2@"],"phase":"youth ","place":"Leiden","date":null})",
       "err:onbekende levensfase: youth "},
      {"set_residences", R"({"xrefs":[],"phase":"Birth","place":"Leiden","date":""})",
       "err:onbekende levensfase: Birth"},
      {"set_residences", R"({"xrefs":"@I1@","phase":"Adult","place":"","date":""})",
       "err:invalid args `xrefs` for command `set_residences`: invalid type: string \"@I1@\", expected a sequence"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    AppState state;
    open_tree(state, kResidences);
    EXPECT_EQ(call(state, c.command, c.args), c.answer);
    // Both sides are compared as `tree_text` writes them, so the expected tree passes through the
    // same parser and writer as the stored one.
    EXPECT_EQ(tree_of(state), gedcom::testing::tree_text(gedcom::testing::document_from_text(kResidences)));
    // No undo step may appear even where the answer was "ok:", or the user would have to undo an
    // edit that did nothing.
    EXPECT_EQ(history_of(state), (History{0, 0, false}));
  }
}

// A place chosen on the map for many persons keeps each one's own date: Jan's
// youth residence has a date, Marie has none, Piet's has a date but no place.
TEST(CheckCommands, SetResidencesWithoutDateKeepsEachPersonsDate) {
  constexpr std::string_view kDated =
      "0 @I1@ INDI\n1 NAME Jan /Smit/\n1 RESI\n2 TYPE Youth\n2 DATE 1901\n2 PLAC Delft\n"
      "0 @I2@ INDI\n1 NAME Marie /Bos/\n"
      "0 @I3@ INDI\n1 NAME Piet /Smit/\n1 RESI\n2 TYPE youth\n2 DATE ABT 1920\n";
  // The two ways to send no date: an explicit null, and the key left out, for which the empty
  // string stands here.
  for (const char* date : {R"("date":null)", ""}) {
    SCOPED_TRACE(date);
    AppState state;
    open_tree(state, kDated);
    // A non-empty `date` is added with its comma before the closing brace; an empty one leaves
    // just the three keys.
    const std::string args = std::string(R"({"xrefs":["@I1@","@I2@","@I3@"],"phase":"Youth","place":"Leiden")") +
                             (*date != '\0' ? std::string(",") + date : std::string()) + "}";
    EXPECT_EQ(call(state, "set_residences", args), "ok:3");
    // Jan's 1901 and Piet's ABT 1920 stay, Piet gets a PLAC line after his date, and Marie's new
    // residence has no DATE line at all.
    EXPECT_EQ(tree_of(state),
              "0 @I1@ INDI\n1 NAME Jan /Smit/\n1 RESI\n2 TYPE Youth\n2 DATE 1901\n2 PLAC Leiden\n"
              "0 @I2@ INDI\n1 NAME Marie /Bos/\n1 RESI\n2 TYPE Youth\n2 PLAC Leiden\n"
              "0 @I3@ INDI\n1 NAME Piet /Smit/\n1 RESI\n2 TYPE youth\n2 DATE ABT 1920\n2 PLAC Leiden\n");
    EXPECT_EQ(history_of(state), (History{1, 0, true}));
  }
  // A date that is sent is written for everybody, as before.
  AppState state;
  // The loop's states are gone, so this part starts again from the dated tree.
  open_tree(state, kDated);
  // An empty string is a date that was sent, unlike null: it clears the one that was there.
  EXPECT_EQ(call(state, "set_residences", R"({"xrefs":["@I1@","@I2@"],"phase":"Youth","place":"Leiden","date":""})"),
            "ok:2");
  // The DATE 1901 line is gone, where the null above kept it.
  EXPECT_EQ(record_of(state, "@I1@"), "0 @I1@ INDI\n1 NAME Jan /Smit/\n1 RESI\n2 TYPE Youth\n2 PLAC Leiden\n");
}

TEST(CheckCommands, SetResidencesAppliesEveryListedRecord) {
  AppState state;
  open_tree(state, kResidences);
  // A name twice counts twice; an unknown one is passed over; any record
  // with the xref is written, whatever its tag.
  EXPECT_EQ(call(state, "set_residences",
                 R"({"xrefs":["@I2@","@I9@","@I2@","@F1@"],"phase":"Senior","place":"Gouda","date":""})"),
            "ok:3");
  // Listed twice, yet there is one residence: the second pass finds what the first wrote and sets
  // the same place again.
  EXPECT_EQ(record_of(state, "@I2@"),
            "0 @I2@ INDI\n1 NAME Marie /Bos/\n1 SEX F\n1 RESI\n2 TYPE Senior\n2 PLAC Gouda\n1 FAMS @F1@\n");
  // A family has no FAMS line to go before, so here the residence ends the record.
  EXPECT_EQ(record_of(state, "@F1@"), "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 RESI\n2 TYPE Senior\n2 PLAC Gouda\n");
  // The whole list is one step, however many records it touched, so the single undo below restores
  // the person and the family together.
  EXPECT_EQ(history_of(state), (History{1, 0, true}));
  ASSERT_TRUE(call(state, "undo").starts_with("ok:"));
  EXPECT_EQ(tree_of(state), gedcom::testing::tree_text(gedcom::testing::document_from_text(kResidences)));
}

TEST(CheckCommands, ScopePersonsListsRowsInScopeOrder) {
  AppState state;
  open_tree(state, kResidences);
  // Reduces an answer to its xrefs, each followed by a blank, so that an empty string means no
  // rows. An error is returned whole, which lets the same helper check a refusal.
  const auto xrefs_of = [&](const char* args) {
    const std::string answer = call(state, "scope_persons", args);
    if (!answer.starts_with("ok:")) return answer;
    std::string xrefs;
    // The first three characters are "ok:"; the rest is the JSON array.
    for (const json& row : json::parse(answer.substr(3))) xrefs += row["xref"].get<std::string>() + " ";
    return xrefs;
  };
  EXPECT_EQ(xrefs_of(R"({"mode":"all","xref":"","gens":0})"), "@I1@ @I2@ ");
  // The family scope starts with the person asked for, so Marie comes before Jan here, while "all"
  // above follows the order of the file.
  EXPECT_EQ(xrefs_of(R"({"mode":"family","xref":"@I2@","gens":0})"), "@I2@ @I1@ ");
  EXPECT_EQ(xrefs_of(R"({"mode":"","xref":"@I1@","gens":0})"), "@I1@ ");
  // An xref that exists but belongs to a family gives no row and no error.
  EXPECT_EQ(xrefs_of(R"({"mode":"","xref":"@F1@","gens":0})"), "");
  // The number of generations is unsigned, so -1 is refused while the arguments are read, before a
  // scope is worked out.
  EXPECT_EQ(xrefs_of(R"({"mode":"all","xref":"","gens":-1})"),
            "err:invalid args `gens` for command `scope_persons`: invalid value: integer `-1`, expected usize");
}

TEST(CheckCommands, StripAgesRemovesTheLeftoversAndZeroesTheCount) {
  virelda::testing::TempDir dir;
  AppState state;
  const std::string opened = open_file(state, dir,
                                       "0 @I1@ INDI\n1 NAME Jan /Smit/\n1 FAMC @F1@\n2 _MREL Natural\n2 _FREL Natural\n"
                                       "0 @F1@ FAM\n1 CHIL @I1@\n0 @T1@ _TASK\n1 NOTE check\n");
  // A file just opened has nothing to save or undo, so the flags seen after the command come from
  // the command itself.
  ASSERT_NE(opened.find(R"("dirty":false,"can_undo":false)"), std::string::npos) << opened;
  // Three leftovers: the _MREL line, the _FREL line and the _TASK record, which counts once
  // together with its NOTE line.
  ASSERT_NE(opened.find(R"("ages":3)"), std::string::npos) << opened;

  const std::string stripped = call(state, "strip_ages");
  EXPECT_NE(stripped.find(R"("dirty":true,"can_undo":true)"), std::string::npos) << stripped;
  EXPECT_NE(stripped.find(R"("ages":0)"), std::string::npos) << stripped;
  // The FAMC link itself stays; just the two lines below it are taken out.
  EXPECT_EQ(record_of(state, "@I1@"), "0 @I1@ INDI\n1 NAME Jan /Smit/\n1 FAMC @F1@\n");
  // `record_of` answers an empty text for a record that is not in the tree.
  EXPECT_EQ(record_of(state, "@T1@"), "");

  // Nothing left to strip: no second undo step, the same status but for the
  // revision, which any edit step moves on.
  const auto without_revision = [](const std::string& answer) {
    // Parsed rather than compared as text, so that the one changing key can be dropped and the
    // rest compared as a whole.
    json status = json::parse(answer.substr(3));
    status.erase("revision");
    return status;
  };
  EXPECT_EQ(without_revision(call(state, "strip_ages")), without_revision(stripped));
  EXPECT_EQ(history_of(state), (History{1, 0, true}));
}

TEST(CheckCommands, RemoveUnusedRemovesOnlyRecordsStillUnused) {
  AppState state;
  open_tree(state,
            "0 HEAD\n0 @I1@ INDI\n1 NAME Jan /Smit/\n1 SOUR @S1@\n"
            "0 @N1@ NOTE vergeten\n0 @S1@ SOUR\n1 TITL Doopboek\n0 TRLR\n");
  // One xref of each kind: a note that nothing refers to, a source that Jan cites, and a record
  // that does not exist. Only the note may go, so a list made before a later edit cannot take away
  // a record that is in use by now.
  const std::string removed = call(state, "remove_unused", R"({"xrefs":["@N1@","@S1@","@X9@"]})");
  // The answer is a pair: the number of records removed, then the new status.
  ASSERT_TRUE(removed.starts_with("ok:[1,{")) << removed;
  EXPECT_NE(removed.find(R"("dirty":true,"can_undo":true)"), std::string::npos) << removed;
  EXPECT_EQ(record_of(state, "@N1@"), "");
  EXPECT_NE(record_of(state, "@S1@"), "");

  for (const char* args : {R"({"xrefs":["@S1@"]})", R"({"xrefs":[]})"}) {
    SCOPED_TRACE(args);
    EXPECT_TRUE(call(state, "remove_unused", args).starts_with("ok:[0,{")) << args;
    // Still the one step of the first call: a removal that removes nothing adds none.
    EXPECT_EQ(history_of(state), (History{1, 0, true}));
  }
}

TEST(CheckCommands, UnlinkMediaDropsTheLastLinkAndItsRecord) {
  virelda::testing::TempDir dir;
  AppState state;
  ASSERT_TRUE(
      open_file(state, dir, "0 @I1@ INDI\n1 NAME Jan /Smit/\n1 SEX M\n1 OBJE @O1@\n0 @O1@ OBJE\n1 FILE gone.jpg\n")
          .starts_with("ok:"));
  // gone.jpg is never written to the folder, so the check reports it under the person who links to
  // it.
  const std::string before = call(state, "validate");
  EXPECT_NE(before.find(R"("code":"missing_media","xref":"@I1@","name":"SMIT Jan")"), std::string::npos) << before;

  // An owner or link that is not there changes nothing and takes no step.
  EXPECT_EQ(call(state, "unlink_media", R"({"owner":"@I9@","obje":"@O1@"})"), "ok:null");
  EXPECT_EQ(call(state, "unlink_media", R"({"owner":"@I1@","obje":"@O9@"})"), "ok:null");
  EXPECT_EQ(history_of(state), (History{0, 0, false}));

  EXPECT_EQ(call(state, "unlink_media", R"({"owner":"@I1@","obje":"@O1@"})"), "ok:null");
  EXPECT_EQ(record_of(state, "@I1@"), "0 @I1@ INDI\n1 NAME Jan /Smit/\n1 SEX M\n");
  // Jan's was the only link to the record, so the record goes with it.
  EXPECT_EQ(record_of(state, "@O1@"), "");
  // The link and the record go in one step, so one undo brings back both.
  EXPECT_EQ(history_of(state), (History{1, 0, true}));
  // The list is empty because the record gives Jan's sex; without that line a "sex missing" row
  // would remain.
  EXPECT_EQ(call(state, "validate"), "ok:[]");
}

TEST(CheckCommands, ValidateAnswersRowsInTheChosenLanguage) {
  AppState state;
  open_tree(state, "0 HEAD\n0 @I1@ INDI\n1 NAME Jan /de Vries/\n0 @S1@ SOUR\n1 TITL Doopboek\n0 TRLR\n");
  const std::string english = call(state, "validate");
  // The name puts the surname first in capitals, prefix included. A row about a source has an
  // empty name, and the quotes around the title arrive escaped as JSON needs.
  EXPECT_EQ(
      english,
      R"(ok:[{"code":"","xref":"@I1@","name":"DE VRIES Jan","severity":"info","message":"sex missing","refs":[]},)"
      R"({"code":"unused","xref":"@S1@","name":"","severity":"info",)"
      R"("message":"source is not used anywhere: \"Doopboek\"","refs":[]}])");
  // The same tree is checked again with the shared language switch turned, which shows that the
  // texts are made for each call. It is turned back straight after, since other tests in the
  // process count on English.
  base::DUTCH.store(true);
  const std::string dutch = call(state, "validate");
  base::DUTCH.store(false);
  EXPECT_NE(dutch.find(R"("message":"bron wordt nergens gebruikt: \"Doopboek\"")"), std::string::npos) << dutch;
}

TEST(CheckCommands, PathsExistNamesRegularFilesOnly) {
  virelda::testing::TempDir dir;
  const std::string file = dir.write("a.jpg", "x").string();
  std::filesystem::create_directories(dir / "folder");
  AppState state;
  const json paths = {file, (dir / "folder").string(), (dir / "none.jpg").string(), file, ""};
  // The answers follow the paths by position, a path named twice is answered twice, and a folder,
  // a missing file and an empty path are each false.
  EXPECT_EQ(call(state, "paths_exist", json{{"paths", paths}}.dump()), "ok:[true,false,false,true,false]");
}

}  // namespace
}  // namespace virelda::app
