#include "app/note_edits.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "edit_fixture.hpp"

namespace virelda::app {
namespace {

using namespace testing;  // open_tree and the tree and history readers

// The notes one act wrote (the questions wizard's "I asked this") go in as one
// undo step that marks the tree changed, each after its owner's notes.
TEST(AddNotes, AllNotesOfOneActAreOneUndoStep) {
  AppState state;
  open_tree(state, "0 HEAD\n0 @I1@ INDI\n1 NAME Jan /Smit/\n1 NOTE Eerste\n0 @I2@ INDI\n1 NAME Anna /Vos/\n0 TRLR\n");
  const std::string before = tree_of(state);
  const std::vector<NewNote> notes = {
      {"@I1@", "2026-12-18: gevraagd aan Rosa (e-mail): waar Jan werkte."},
      {"@I9@", "nobody owns this"},
      {"@I2@", "   "},
      {"@I2@", "2026-12-18: gevraagd aan Rosa (e-mail): een foto."},
  };
  add_notes(*state.open_project, notes);
  EXPECT_EQ(history_of(state), (History{1, 0, true}));
  const std::string after = tree_of(state);
  EXPECT_NE(after.find("0 @I1@ INDI\n1 NAME Jan /Smit/\n1 NOTE Eerste\n1 NOTE @N1@\n"), std::string::npos) << after;
  EXPECT_NE(after.find("0 @N1@ NOTE 2026-12-18: gevraagd aan Rosa (e-mail): waar Jan werkte.\n"), std::string::npos)
      << after;
  EXPECT_NE(after.find("0 @I2@ INDI\n1 NAME Anna /Vos/\n1 NOTE @N2@\n"), std::string::npos) << after;
  EXPECT_EQ(after.find("nobody"), std::string::npos) << after;

  store::undo_step(*state.open_project);
  EXPECT_EQ(tree_of(state), before);

  // Nothing to write is no step at all.
  AppState untouched;
  open_tree(untouched, "0 HEAD\n0 @I1@ INDI\n0 TRLR\n");
  add_notes(*untouched.open_project, std::vector<NewNote>{{"@I9@", "x"}});
  EXPECT_EQ(history_of(untouched), (History{0, 0, false}));
}

}  // namespace
}  // namespace virelda::app
