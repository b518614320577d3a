/*
 * Checks the copy made of an open tree and the later question whether the tree is still as it was
 * when copied. The copy shares its records with the tree and takes over path, identity and edit
 * count, but not the undo history. Each case then changes the tree in one way and compares it with
 * the copy.
 */
#include "app/tree_copy.hpp"

#include <gtest/gtest.h>

#include "app/app_state.hpp"
#include "gedcom/tree_text.hpp"
#include "store/save.hpp"
#include "support/temp_dir.hpp"

namespace virelda::app {
namespace {

constexpr std::string_view kTree =
    "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Jan /Jansen/\n0 TRLR\n";

TEST(TreeCopy, IsTheTreeWithoutItsHistory) {
  store::Project tree;
  tree.doc = gedcom::testing::document_from_text(kTree);
  tree.path = "/stamboom/mijn.ged";
  // Gives the tree a history, as the empty undo list expected below would otherwise prove nothing.
  store::push_undo_snapshot(tree);
  const store::Project copy = copy_of_tree(tree);
  EXPECT_EQ(copy.doc, tree.doc);
  EXPECT_TRUE(copy.doc.records.front().shares_with(tree.doc.records.front()));
  EXPECT_EQ(copy.path, tree.path);
  EXPECT_TRUE(copy.undo.empty());
  EXPECT_TRUE(copy.dirty);
  EXPECT_EQ(copy.identity, tree.identity);
  EXPECT_EQ(copy.edits, tree.edits);
}

TEST(TreeCopy, IsStillAsCopiedUntilTheTreeChanges) {
  const virelda::testing::TempDir dir;
  struct Case {
    const char* name;
    void (*since)(store::Project&);
    bool still;
  };
  const Case cases[] = {
      {"nothing", [](store::Project&) {}, true},
      {"an edit put back",
       [](store::Project& tree) {
         // Without commit() the step puts the tree back when it goes out of scope, so this does
         // not count as a change.
         EditStep step(tree);
         tree.doc.records[1].edit().set_child_value("SEX", "M");
       },
       true},
      {"an edit",
       [](store::Project& tree) {
         EditStep step(tree);
         tree.doc.records[1].edit().set_child_value("SEX", "M");
         step.commit();
       },
       false},
      {"an undo",
       [](store::Project& tree) {
         // The snapshot holds the current document, so the undo brings back equal content and must
         // still count as a change.
         tree.undo.push_back(store::Snapshot{tree.doc, std::nullopt});
         store::undo_step(tree);
       },
       false},
      {"a save", [](store::Project& tree) { ASSERT_TRUE(store::save_document(tree).has_value()); }, false},
      {"a save elsewhere", [](store::Project& tree) { tree.path = tree.path->parent_path() / "ander.ged"; }, false},
      {"another tree",
       [](store::Project& tree) {
         // Document and path are the same as before, so comparing those two would not notice the
         // swap.
         store::Project other;
         other.doc = tree.doc;
         other.path = tree.path;
         tree = std::move(other);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store::Project tree;
    tree.doc = gedcom::testing::document_from_text(kTree);
    tree.path = dir.write("mijn.ged", kTree);
    const store::Project copy = copy_of_tree(tree);
    c.since(tree);
    EXPECT_EQ(still_as_copied(tree, copy), c.still);
  }
}

}  // namespace
}  // namespace virelda::app
