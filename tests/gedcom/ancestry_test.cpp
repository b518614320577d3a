#include "gedcom/ancestry.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "tree_text.hpp"

namespace virelda::gedcom {
namespace {

using testing::document_from_text;

// Kees is the child of Jan and Marie (F1) and, by a second FAMC, of Wim (F2);
// Piet is Kees's son (F3). Els and her family F4 are each other's parent and
// child, a loop a broken file may hold; Ot's FAMC names a source.
constexpr std::string_view kTree =
    "0 @I1@ INDI\n1 NAME Jan\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Marie\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Kees\n1 FAMC @F1@\n1 FAMC @F2@\n1 FAMS @F3@\n"
    "0 @I4@ INDI\n1 NAME Wim\n1 FAMS @F2@\n"
    "0 @I5@ INDI\n1 NAME Piet\n1 FAMC @F3@\n"
    "0 @I6@ INDI\n1 NAME Els\n1 FAMC @F4@\n1 FAMS @F4@\n"
    "0 @I7@ INDI\n1 NAME Ot\n1 FAMC @S1@\n1 FAMC @F9@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n"
    "0 @F2@ FAM\n1 HUSB @I4@\n1 CHIL @I3@\n"
    "0 @F3@ FAM\n1 HUSB @I3@\n1 CHIL @I5@\n"
    "0 @F4@ FAM\n1 WIFE @I6@\n1 CHIL @I6@\n"
    "0 @S1@ SOUR\n1 HUSB @I1@\n";

TEST(MeetsGoingUp, FollowsEveryParentLineAndEndsOnLoops) {
  struct Case {
    const char* why;
    std::vector<std::string_view> from;
    std::vector<std::string_view> goals;
    bool meets;
  };
  const Case cases[] = {
      {"a grandparent", {"@I5@"}, {"@I2@"}, true},
      {"a parent by the second FAMC", {"@I5@"}, {"@I4@"}, true},
      {"a family on the way", {"@I5@"}, {"@F2@"}, true},
      {"a start is met itself", {"@I1@", "@I3@"}, {"@I3@"}, true},
      {"from a family to its parents", {"@F3@"}, {"@I1@"}, true},
      {"never down", {"@I1@"}, {"@I3@", "@F1@"}, false},
      {"a sibling's line is not walked", {"@I5@"}, {"@I6@"}, false},
      {"a loop in the tree ends the walk", {"@I6@"}, {"@I1@"}, false},
      {"only INDI and FAM lead on", {"@I7@"}, {"@I1@"}, false},
      {"an xref without a record", {"@I99@"}, {"@I1@"}, false},
  };
  const Document document = document_from_text(kTree);
  const RecordIndex records(document);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(meets_going_up(records, c.from, c.goals), c.meets);
  }
}

}  // namespace
}  // namespace virelda::gedcom
