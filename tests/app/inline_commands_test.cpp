/*
 * Runs small edits (notes, media phase, primary photo, merging duplicate families) as commands
 * against one fixed tree and checks three things: the answer, the undo and redo stacks, and the
 * written GEDCOM text. open_tree puts a step on the redo stack first, because a command that
 * changes nothing must leave that step there, while a real edit clears it and adds one undo step.
 * Tables of cases drive most checks, each case on a fresh AppState where the tree matters, so rows
 * can be added or moved freely.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "app_test_support.hpp"
#include "gedcom/writer.hpp"
#include "support/language.hpp"

namespace virelda::app {
namespace {

using testing::call;

// Three families of one couple: @F2@ and @F3@ both duplicate @F1@, which has
// no marriage date, but after @F2@ is merged into it @F1@ carries 1900 and no
// longer matches @F3@'s 1901.
constexpr std::string_view kTree =
    "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Jan /Smit/\n1 SEX M\n1 FAMS @F1@\n1 FAMS @F2@\n1 FAMS @F3@\n"
    "1 OBJE @O1@\n1 OBJE @O2@\n2 _PRIM Y\n1 NOTE Eerste\n"
    "0 @I2@ INDI\n1 NAME Marie /Bos/\n1 SEX F\n1 FAMS @F1@\n1 FAMS @F2@\n1 FAMS @F3@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n"
    "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 1900\n"
    "0 @F3@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 1901\n"
    "0 @O1@ OBJE\n1 FILE a.jpg\n1 _PHASE Youth\n"
    "0 @O2@ OBJE\n1 FILE b.jpg\n"
    "0 TRLR\n";

// The tree opened, unchanged, with one step on the redo stack, so a test can
// see whether a command left the history alone.
void open_tree(AppState& state) {
  // Gtest's fatal assertions work only in functions that return void, so this helper fills `state`
  // and returns nothing.
  auto project = store::project_from_bytes(kTree);
  ASSERT_TRUE(project.has_value()) << project.error();
  // The snapshot is a copy of the current document: only its presence on the stack counts. It has
  // to be pushed before the project is moved into the state.
  project->redo.push_back(store::Snapshot{project->doc, std::nullopt});
  project->dirty = false;
  replace_project(state, std::move(*project));
}

// Compares trees as the text that the writer produces, so a change that would reach a saved file
// shows up.
std::string tree_text(AppState& state) {
  auto project = lock_project(state);
  return gedcom::write_gedcom((*project)->doc);
}

// Gtest finds PrintTo by argument lookup and uses it to show both values when a comparison fails.
struct History {
  std::size_t undo, redo;
  bool dirty;
  friend bool operator==(const History&, const History&) = default;
  friend void PrintTo(const History& h, std::ostream* out) {
    *out << "{undo " << h.undo << ", redo " << h.redo << (h.dirty ? ", changed}" : ", unchanged}");
  }
};

History history(AppState& state) {
  auto project = lock_project(state);
  return {(*project)->undo.size(), (*project)->redo.size(), (*project)->dirty};
}

// The redo step is the one from open_tree. An edit turns {0, 1, false} into {1, 0, true}: one step
// to undo, nothing left to redo, and unsaved changes.
constexpr History kUntouched{0, 1, false};
constexpr History kOneStep{1, 0, true};

// "{status}" in an expected answer stands for the status after the call.
std::string expand_status(std::string expected, AppState& state) {
  // Must run after the command under test, since the status it reads has to include that command's
  // effect.
  const std::string status = call(state, "get_status").substr(3);
  // 8 is the length of "{status}". Only the first one is replaced, and an answer without it comes
  // back as it was.
  if (auto at = expected.find("{status}"); at != std::string::npos) expected.replace(at, 8, status);
  return expected;
}

TEST(InlineCommands, AnswerAndRecordAnUndoStepOnlyWhenTheTreeChanged) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  struct Case {
    const char* command;
    const char* args;
    const char* answer;
    // Whether the call counts as an edit: true expects kOneStep, false expects kUntouched and an
    // identical tree.
    bool changes;
  };
  // Index 0 replaces Jan's only note, and index 1, just past it, adds a second. The order of
  // checks shows in the answers: set_note refuses a bad text even for the unknown owner @I9@,
  // whereas set_media_phase reports the unknown @O9@ before it looks at the phase. For the
  // families direction counts: @F2@ may be merged into @F1@, but not @F1@ into @F2@. A list of
  // pairs skips those that do not match and answers with the number merged, so naming @F1@ and
  // @F2@ twice gives 1.
  const Case cases[] = {
      {"set_note", R"({"owner":"@I1@","index":0,"text":"Nieuw"})", "ok:null", true},
      {"set_note", R"({"owner":"@I1@","index":1,"text":"Tweede"})", "ok:null", true},
      {"set_note", R"({"owner":"@I1@","index":0,"text":"Eerste  "})", "ok:null", false},  // the same text
      {"set_note", R"({"owner":"@I9@","index":0,"text":"Wees"})", "ok:null", false},      // nobody to own it
      // A note keeps its line breaks and tabs, but no other control character.
      {"set_note", R"({"owner":"@I1@","index":0,"text":"Regel een\n\tregel twee\r\n"})", "ok:null", true},
      {"set_note", R"({"owner":"@I1@","index":0,"text":"Jan\u0000Smit"})", "err:stuurteken niet toegestaan in text",
       false},
      {"set_note", R"({"owner":"@I9@","index":0,"text":"\u001b[31m"})", "err:stuurteken niet toegestaan in text",
       false},
      {"get_person_row", R"({"xref":"@I9@"})", "err:@I9@ niet gevonden", false},
      {"get_person_row", R"({"xref":"@F1@"})", "err:@F1@ niet gevonden", false},
      {"set_media_phase", R"({"obje":"@O1@","phase":" Adult "})", "ok:null", true},
      {"set_media_phase", R"({"obje":"@O1@","phase":""})", "ok:null", true},
      {"set_media_phase", R"({"obje":"@O1@","phase":"Youth"})", "ok:null", false},
      {"set_media_phase", R"({"obje":"@O1@","phase":"adult"})", "err:onbekende levensfase: adult", false},
      {"set_media_phase", R"({"obje":"@O1@","phase":"Kind "})", "err:onbekende levensfase: Kind ", false},
      {"set_media_phase", R"({"obje":"@O9@","phase":"Adult"})", "err:media niet gevonden", false},
      {"set_media_phase", R"({"obje":"@I1@","phase":"Adult"})", "err:media niet gevonden", false},
      {"set_media_phase", R"({"obje":"@O9@","phase":"adult"})", "err:media niet gevonden", false},
      {"set_primary_media", R"({"owner":"@I1@","obje":"@O1@"})", "ok:null", true},
      {"set_primary_media", R"({"owner":"@I1@","obje":"@O2@"})", "ok:null", false},  // already primary
      {"set_primary_media", R"({"owner":"@I9@","obje":"@O1@"})", "ok:null", false},
      {"merge_duplicate_family", R"({"keep":"@F1@","gone":"@F2@"})", "ok:{status}", true},
      {"merge_duplicate_family", R"({"keep":"@F2@","gone":"@F1@"})",
       "err:Deze gezinnen zijn intussen niet meer dubbel.", false},
      {"merge_duplicate_family", R"({"keep":"@F2@","gone":"@F3@"})",
       "err:Deze gezinnen zijn intussen niet meer dubbel.", false},
      {"merge_duplicate_families", R"({"pairs":[]})", "ok:[0,{status}]", false},
      {"merge_duplicate_families", R"({"pairs":[["@F2@","@F3@"],["@F1@","@F1@"]]})", "ok:[0,{status}]", false},
      {"merge_duplicate_families", R"({"pairs":[["@F1@","@F2@"],["@F1@","@F2@"]]})", "ok:[1,{status}]", true},
      // After the first merge @F1@ has 1900 and no longer matches @F3@'s 1901.
      {"merge_duplicate_families", R"({"pairs":[["@F1@","@F2@"],["@F1@","@F3@"]]})", "ok:[1,{status}]", true},
      {"merge_duplicate_families", R"({"pairs":[["@F1@","@F3@"],["@F1@","@F2@"]]})", "ok:[1,{status}]", true},
      {"merge_cancel", "{}", "ok:null", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.args);
    AppState state;
    open_tree(state);
    const std::string before = tree_text(state);
    // Kept as a statement of its own: C++ does not fix the order in which arguments are evaluated,
    // so inside EXPECT_EQ the status could be read before the command has run.
    const std::string answer = call(state, c.command, c.args);
    EXPECT_EQ(answer, expand_status(c.answer, state));
    // A list of merges is still a single undo step.
    EXPECT_EQ(history(state), c.changes ? kOneStep : kUntouched);
    // The history alone would miss an edit that was made without recording a step, so the text is
    // compared too.
    if (!c.changes) {
      EXPECT_EQ(tree_text(state), before);
    }
  }
}

TEST(InlineCommands, EditsReachTheTree) {
  // A nullptr in `removed` or `added` skips that half of the check.
  struct Case {
    const char* command;
    const char* args;
    const char* removed;  // a line the edit takes out of the written tree
    const char* added;    // a line it puts in
  };
  // An empty text removes the note, and a first note for Marie becomes a record of its own, @N1@.
  // The primary photo is matched over two lines because "_PRIM Y" occurs before and after the
  // edit; what changes is the OBJE line above it.
  const Case cases[] = {
      {"set_note", R"({"owner":"@I1@","index":0,"text":"Nieuw "})", "1 NOTE Eerste\n", "1 NOTE Nieuw\n"},
      {"set_note", R"({"owner":"@I1@","index":0,"text":""})", "1 NOTE Eerste\n", nullptr},
      {"set_note", R"({"owner":"@I2@","index":0,"text":"Gedeeld"})", nullptr, "0 @N1@ NOTE Gedeeld\n"},
      {"set_media_phase", R"({"obje":"@O1@","phase":" Adult "})", "1 _PHASE Youth\n", "1 _PHASE Adult\n"},
      {"set_media_phase", R"({"obje":"@O1@","phase":""})", "1 _PHASE Youth\n", nullptr},
      {"set_primary_media", R"({"owner":"@I1@","obje":"@O1@"})", "1 OBJE @O2@\n2 _PRIM Y\n",
       "1 OBJE @O1@\n2 _PRIM Y\n"},
      {"merge_duplicate_family", R"({"keep":"@F1@","gone":"@F2@"})", "0 @F2@ FAM\n", "1 MARR\n2 DATE 1900\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.args);
    AppState state;
    open_tree(state);
    const std::string before = tree_text(state);
    ASSERT_EQ(call(state, c.command, c.args).substr(0, 3), "ok:");
    const std::string after = tree_text(state);
    if (c.removed != nullptr) {
      // The line must be there beforehand, or its absence afterwards would prove nothing.
      EXPECT_NE(before.find(c.removed), std::string::npos);
      EXPECT_EQ(after.find(c.removed), std::string::npos) << after;
    }
    // `added` is not looked for in the old text: the marriage of 1900 already stood there under
    // @F2@. With that record gone, finding it again means it moved to @F1@.
    if (c.added != nullptr) {
      EXPECT_NE(after.find(c.added), std::string::npos) << after;
    }
  }
}

TEST(InlineCommands, PersonRowIsTheRowOfTheList) {
  AppState state;
  open_tree(state);
  // The surname is the part of NAME between the slashes. Missing dates are empty texts but missing
  // years are null, and comparing the raw answer fixes the order of the keys as well.
  EXPECT_EQ(call(state, "get_person_row", R"({"xref":"@I1@"})"),
            R"(ok:{"xref":"@I1@","given":"Jan","surname":"Smit","sex":"M","birth":"","death":"",)"
            R"("birth_year":null,"death_year":null,"photo":null})");
}

TEST(InlineCommands, BadArgumentsAreRefusedBeforeAnyMerge) {
  struct Case {
    const char* pairs;
    const char* reason;
  };
  // Four of these lists start with a pair that could be merged. If pairs were merged while the
  // list was still being read, that first merge would show in the history and the tree.
  const Case cases[] = {
      {R"({})", "invalid type: map, expected a sequence"},
      {R"(null)", "invalid type: null, expected a sequence"},
      {R"([["@F1@","@F2@"],"@F3@"])", "invalid type: string \"@F3@\", expected a tuple of size 2"},
      {R"([["@F1@","@F2@"],[]])", "invalid length 0, expected a tuple of size 2"},
      {R"([["@F1@","@F2@"],["@F1@"]])", "invalid length 1, expected a tuple of size 2"},
      {R"([["@F1@","@F2@"],["@F1@","@F3@","@F4@"]])", "invalid length 3, expected fewer elements in array"},
      {R"([["@F1@",2]])", "invalid type: integer `2`, expected a string"},
      {R"([[null,"@F2@"]])", "invalid type: null, expected a string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pairs);
    AppState state;
    open_tree(state);
    const std::string before = tree_text(state);
    EXPECT_EQ(call(state, "merge_duplicate_families", std::string(R"({"pairs":)") + c.pairs + "}"),
              std::string("err:invalid args `pairs` for command `merge_duplicate_families`: ") + c.reason);
    EXPECT_EQ(history(state), kUntouched);
    EXPECT_EQ(tree_text(state), before);
  }
  // The index is unsigned, so -1 is refused while the arguments are read and not taken as a
  // position from the end.
  AppState state;
  open_tree(state);
  EXPECT_EQ(call(state, "set_note", R"({"owner":"@I1@","index":-1,"text":"x"})"),
            "err:invalid args `index` for command `set_note`: invalid value: integer `-1`, expected usize");
}

TEST(InlineCommands, WithoutATree) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  AppState state;
  struct Case {
    const char* command;
    const char* args;
    const char* answer;
  };
  // An empty list of pairs is accepted when a tree is open, yet is an error without one. Only
  // merge_cancel succeeds here, as it works on the pending merge and needs no tree.
  const Case cases[] = {
      {"set_note", R"({"owner":"@I1@","index":0,"text":"x"})", "err:geen bestand geopend"},
      {"get_person_row", R"({"xref":"@I1@"})", "err:geen bestand geopend"},
      {"set_media_phase", R"({"obje":"@O1@","phase":"Adult"})", "err:geen bestand geopend"},
      {"set_primary_media", R"({"owner":"@I1@","obje":"@O1@"})", "err:geen bestand geopend"},
      {"merge_duplicate_family", R"({"keep":"@F1@","gone":"@F2@"})", "err:geen bestand geopend"},
      {"merge_duplicate_families", R"({"pairs":[]})", "err:geen bestand geopend"},
      {"merge_cancel", "{}", "ok:null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(call(state, c.command, c.args), c.answer);
  }
}

TEST(InlineCommands, MergeCancelDropsThePreparedMerge) {
  AppState state;
  // The pending merge sits in the state beside the open project, so it can be set here without
  // opening a tree.
  state.pending_merge = std::make_shared<PreparedMerge>(store::Project{});
  EXPECT_EQ(call(state, "merge_cancel"), "ok:null");
  EXPECT_EQ(state.pending_merge, nullptr);
  // Cancelling again with nothing pending is no error, so a caller need not know whether a merge
  // was prepared.
  EXPECT_EQ(call(state, "merge_cancel"), "ok:null");
}

}  // namespace
}  // namespace virelda::app
