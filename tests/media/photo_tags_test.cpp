/*
 * Checks that photo_tags gives one entry for each OBJE line of a person that names the photo, in
 * record order and with repeats, and adds a rectangle if the _RECT below it yields four numbers.
 */
#include "media/photo_tags.hpp"

#include <gtest/gtest.h>

#include "gedcom/tree_text.hpp"

namespace virelda::media {
namespace {

// Exactly four numbers make a rectangle: 10,20,30 and the list of five leave it empty, but the
// link stays listed. The xref match is case-sensitive, so @o1@ drops out. +7 reads as 7, and the
// first of two _RECT lines wins.
TEST(PhotoTags, EveryLinkOfAPersonInRecordOrderWithItsRectangle) {
  const gedcom::Document tree = gedcom::testing::document_from_text(
      "0 @I1@ INDI\n1 OBJE @O1@\n2 _RECT 10, 20, 30, 40\n1 OBJE @O2@\n2 _RECT 1,2,3,4\n"
      "0 @F1@ FAM\n1 OBJE @O1@\n2 _RECT 5,5,5,5\n"  // not a person
      "0 @I2@ INDI\n1 OBJE @O1@\n2 _RECT 10,20,30\n1 OBJE @O1@\n2 _RECT 10,x,20,30,40\n"
      "0 @I3@ INDI\n1 OBJE @O1@\n2 _RECT 10,20,30,40,50\n"
      "0 @I4@ INDI\n1 OBJE @O1@\n2 NOTE plain link\n"
      "0 @I5@ INDI\n1 OBJE @o1@\n2 _RECT 1,1,1,1\n"
      "0 INDI\n1 OBJE @O1@\n2 _RECT +7,8,9,10\n2 _RECT 1,1,1,1\n");
  EXPECT_EQ(photo_tags(tree, "@O1@"), (std::vector<TagLink>{
                                          {"@I1@", Rect{10, 20, 30, 40}},
                                          {"@I2@", std::nullopt},
                                          {"@I2@", Rect{10, 20, 30, 40}},  // a piece that is no number is skipped
                                          {"@I3@", std::nullopt},
                                          {"@I4@", std::nullopt},
                                          {"", Rect{7, 8, 9, 10}},
                                      }));
  EXPECT_EQ(photo_tags(tree, "@O2@"), (std::vector<TagLink>{{"@I1@", Rect{1, 2, 3, 4}}}));
  EXPECT_TRUE(photo_tags(tree, "@O9@").empty());
}

TEST(PhotoTags, ALinkWithoutValueCountsOnlyForTheEmptyXref) {
  const gedcom::Document tree = gedcom::testing::document_from_text("0 @I1@ INDI\n1 OBJE\n1 OBJE @O1@\n");
  // The bare OBJE has an empty value, which equals the empty xref asked for.
  EXPECT_EQ(photo_tags(tree, ""), (std::vector<TagLink>{{"@I1@", std::nullopt}}));
  EXPECT_EQ(photo_tags(tree, "@O1@").size(), 1U);
}

}  // namespace
}  // namespace virelda::media
