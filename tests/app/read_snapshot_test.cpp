/*
 * Checks when read_snapshot hands back the reading it already made and when it makes another.
 * Commands run through call on an AppState, and each test then compares the reading before with
 * the one after, by handle, by the NAME values given_in looks up, or by how many persons the list
 * had to read. With no tree open, read_snapshot gives an error instead of a reading.
 */
#include "app/read_snapshot.hpp"

#include <gtest/gtest.h>

#include "app_test_support.hpp"
#include "edit_fixture.hpp"
#include "support/temp_dir.hpp"

namespace virelda::app {
namespace {

using testing::call;
using testing::open_tree;

constexpr std::string_view kTree = R"(
0 @I1@ INDI
1 NAME Jan /Smit/
0 @I2@ INDI
1 NAME Ans /Smit/
)";

// Returns the raw NAME value with its slashes, such as "Jan /Smit/", or "(none)" when the reading
// has no person under that xref, so a missing person fails a comparison rather than dereferencing
// null.
std::string given_in(const ReadSnapshot& reading, std::string_view xref) {
  const gedcom::Node* person = reading.records.find_person(xref);
  return person != nullptr ? std::string(person->child_value("NAME")) : "(none)";
}

TEST(ReadSnapshot, IsKeptUntilTheTreeChangesAndThenShowsTheChange) {
  AppState state;
  EXPECT_EQ(read_snapshot(state).error(), "geen bestand geopend");
  open_tree(state, kTree);
  const auto first = read_snapshot(state).value();
  EXPECT_EQ(read_snapshot(state).value(), first) << "an unchanged tree is read once";

  // Only the prefix is compared, since an answer may carry a payload after "ok:".
  ASSERT_EQ(call(state, "update_person", R"({"xref":"@I1@","patch":["Piet","Smit","","M",[]]})").substr(0, 3), "ok:");
  const auto edited = read_snapshot(state).value();
  EXPECT_NE(edited, first);
  EXPECT_EQ(given_in(*edited, "@I1@"), "Piet /Smit/");
  // A reader that still holds the older reading keeps seeing the tree it read.
  EXPECT_EQ(given_in(*first, "@I1@"), "Jan /Smit/");

  ASSERT_EQ(call(state, "undo").substr(0, 3), "ok:");
  EXPECT_EQ(given_in(*read_snapshot(state).value(), "@I1@"), "Jan /Smit/");
  ASSERT_EQ(call(state, "redo").substr(0, 3), "ok:");
  EXPECT_EQ(given_in(*read_snapshot(state).value(), "@I1@"), "Piet /Smit/");
}

TEST(ReadSnapshot, ARefusedEditAndAnotherTreeAreNeverTakenForTheKeptReading) {
  AppState state;
  open_tree(state, kTree);
  const auto before = read_snapshot(state).value();
  // The tree has no @I9@, so the command answers with an error and the next reading must still
  // show the tree as it was.
  EXPECT_EQ(call(state, "update_person", R"({"xref":"@I9@","patch":["X","Y","","M",[]]})").substr(0, 4), "err:");
  EXPECT_EQ(given_in(*read_snapshot(state).value(), "@I2@"), "Ans /Smit/");

  // The new tree reuses @I2@ for someone else and lacks @I1@, so a reading left over from the
  // first tree would show in both lookups.
  open_tree(state, "0 @I2@ INDI\n1 NAME Kees /Bos/\n");
  const auto other = read_snapshot(state).value();
  EXPECT_NE(other, before);
  EXPECT_EQ(given_in(*other, "@I1@"), "(none)");
  EXPECT_EQ(given_in(*other, "@I2@"), "Kees /Bos/");
}

// The person list outlives a save, which changes no person, and after an
// edit reads only the person edited: the edited row is in its new place, the
// others as they were.
TEST(ReadSnapshot, ThePersonListIsKeptAcrossASaveAndAnEdit) {
  virelda::testing::TempDir dir;
  AppState state;
  const auto path = dir.write("tree.ged",
                              "0 HEAD\n1 GEDC\n2 VERS 7.0\n0 @I1@ INDI\n1 NAME Jan /Smit/\n"
                              "0 @I2@ INDI\n1 NAME Ans /Smit/\n0 @I3@ INDI\n1 NAME Kees /Bos/\n0 TRLR\n");
  ASSERT_EQ(call(state, "open_gedcom", json{{"path", path.string()}}.dump()).substr(0, 3), "ok:");
  const std::string listed = call(state, "list_persons", R"({"query":""})");
  EXPECT_EQ(read_snapshot(state).value()->person_list().persons_read(), 3U);

  ASSERT_EQ(call(state, "save_gedcom", R"({"path":null})").substr(0, 3), "ok:");
  EXPECT_EQ(call(state, "list_persons", R"({"query":""})"), listed);
  EXPECT_EQ(read_snapshot(state).value()->person_list().persons_read(), 0U);

  // Jan Smit sorted last, after Kees Bos and Ans Smit; as Piet Aarts he moves to the front, so the
  // old rows 0 and 1 become rows 1 and 2.
  ASSERT_EQ(call(state, "update_person", R"({"xref":"@I1@","patch":["Piet","Aarts","","M",[]]})").substr(0, 3), "ok:");
  const json rows = json::parse(call(state, "list_persons", R"({"query":""})").substr(3));
  EXPECT_EQ(read_snapshot(state).value()->person_list().persons_read(), 1U);
  const json before = json::parse(listed.substr(3));
  ASSERT_EQ(rows.size(), 3U);
  EXPECT_EQ(rows[0]["xref"], "@I1@");
  EXPECT_EQ(rows[0]["surname"], "Aarts");
  EXPECT_EQ(rows[0]["sex"], "M");
  // Kees Bos and Ans Smit, unchanged and in their order.
  EXPECT_EQ(rows[1], before[0]);
  EXPECT_EQ(rows[2], before[1]);
}

}  // namespace
}  // namespace virelda::app
