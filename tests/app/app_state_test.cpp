#include "app/app_state.hpp"

#include <gtest/gtest.h>

#include <string>

#include "app/read_snapshot.hpp"
#include "base/texts.hpp"
#include "edit_fixture.hpp"

namespace virelda::app {
namespace {

using testing::call;
using testing::open_tree;

constexpr std::string_view kTree = "0 @I1@ INDI\n1 NAME Jan /Smit/\n";

// A long command lets go of the tree while it works on a reading. What it
// made may go into the tree as it is when it comes back, edited or not, but
// never into another tree, nor into this one once saved elsewhere: the files
// it wrote lie beside the tree it read.
TEST(LockProjectAgain, ALongCommandCommitsOnlyIntoTheTreeItRead) {
  struct Case {
    const char* meanwhile;
    bool commits;
  };
  const Case cases[] = {
      {"nothing", true},
      {"an edit", true},
      {"the edit undone", true},
      {"another tree opened", false},
      {"saved into another folder", false},
      {"the tree closed", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meanwhile);
    AppState state;
    open_tree(state, kTree);
    state.open_project->path = "/stamboom/smit.ged";
    const TreeMark mark = tree_mark(read_snapshot(state).value()->tree);
    const std::string meanwhile = c.meanwhile;
    if (meanwhile == "an edit" || meanwhile == "the edit undone") {
      ASSERT_EQ(call(state, "update_person", R"({"xref":"@I1@","patch":["Piet","Smit","","M",[]]})").substr(0, 3),
                "ok:");
      if (meanwhile == "the edit undone") {
        ASSERT_EQ(call(state, "undo").substr(0, 3), "ok:");
      }
    } else if (meanwhile == "another tree opened") {
      open_tree(state, kTree);
      state.open_project->path = "/stamboom/smit.ged";
    } else if (meanwhile == "saved into another folder") {
      state.open_project->path = "/elders/smit.ged";
    } else if (meanwhile == "the tree closed") {
      state.open_project.reset();
    }
    const auto again = lock_project_again(state, mark);
    if (c.commits) {
      EXPECT_TRUE(again) << again.error();
    } else {
      ASSERT_FALSE(again);
      EXPECT_EQ(again.error(), meanwhile == "the tree closed" ? std::string(kNoTreeOpen) : base::tr(kTreeReplaced));
    }
  }
}

}  // namespace
}  // namespace virelda::app
