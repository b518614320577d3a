#include "app/read_snapshot.hpp"

#include <gtest/gtest.h>

#include "app_test_support.hpp"
#include "edit_fixture.hpp"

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
  EXPECT_EQ(call(state, "update_person", R"({"xref":"@I9@","patch":["X","Y","","M",[]]})").substr(0, 4), "err:");
  EXPECT_EQ(given_in(*read_snapshot(state).value(), "@I2@"), "Ans /Smit/");

  open_tree(state, "0 @I2@ INDI\n1 NAME Kees /Bos/\n");
  const auto other = read_snapshot(state).value();
  EXPECT_NE(other, before);
  EXPECT_EQ(given_in(*other, "@I1@"), "(none)");
  EXPECT_EQ(given_in(*other, "@I2@"), "Kees /Bos/");
}

}  // namespace
}  // namespace virelda::app
