/*
 * Checks the conversion of a crop area between two forms: a _RECT line holding
 * "left,top,width,height" and a CROP line with one sub-line per number. parse_rect and format_rect
 * handle the text of the first form, while write_crop and read_crop rewrite the children of a
 * media link in place. The helpers build small links by hand, and the tests compare nodes before
 * and after. What cannot be converted has to stay exactly as it was.
 */
#include "store/crop.hpp"

#include <gtest/gtest.h>

namespace virelda::store {
namespace {

using gedcom::Node;

// Called without a value, this gives a node with no value at all, which the "part without value"
// case relies on.
Node leaf(std::string_view tag, std::optional<std::string_view> value = std::nullopt) { return Node(0, tag, value); }

// The link stands at level 1, so its own lines are expected at level 2 and the parts of a crop at
// level 3.
Node link_with(std::initializer_list<Node> children) {
  Node link(1, "OBJE", "@O1@");
  for (const Node& c : children) link.add_child(c);
  return link;
}

// Keeps the parts in the order given, because read_crop is tested on that order too.
Node crop_of(std::initializer_list<std::pair<std::string_view, std::string_view>> parts) {
  Node crop(0, "CROP");
  for (const auto& [tag, value] : parts) crop.add_child(leaf(tag, value));
  return crop;
}

// Pieces that are empty or no number are dropped first, then exactly four must remain. So
// "10,20,x,30,40" still gives a Rect, but "4294967296,1,2,3" does not: its first piece is past the
// 32-bit maximum, which leaves three.
TEST(ParseRect, ReadsFourNumbersAndSkipsBadPieces) {
  struct Case {
    const char* text;
    std::optional<Rect> expected;
  };
  const Rect r{10, 20, 30, 40};
  const Case cases[] = {
      {"10,20,30,40", r},
      {" 10 , 20 ,30,40 ", r},
      {"10,20,,30,40", r},
      {"10,20,x,30,40", r},
      {"+5,6,7,8", Rect{5, 6, 7, 8}},
      {"0,0,4294967295,1", Rect{0, 0, 4294967295u, 1}},
      {"10,20,30", std::nullopt},
      {"10,20,30,40,50", std::nullopt},
      {"-1,2,3,4", std::nullopt},  // the minus makes the first piece no number
      {"4294967296,1,2,3", std::nullopt},
      {"1 0,2,3,4", std::nullopt},
      {"+,1,2,3", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_rect(c.text), c.expected);
  }
}

// The inverse holds from Rect to text and back. Text with blanks, such as " 10 , 20 ,30,40 ",
// comes back without them.
TEST(ParseRect, FormatIsTheInverse) {
  const Rect r{120, 45, 300, 360};
  EXPECT_EQ(format_rect(r), "120,45,300,360");
  EXPECT_EQ(parse_rect(format_rect(r)), r);
}

// The two forms order the numbers differently: 10,20,30,40 is left, top, width, height, so TOP
// gets 20, LEFT 10, HEIGHT 40 and WIDTH 30.
TEST(WriteCrop, PutsTheCropFirstAndReadingGivesTheRectBack) {
  Node link = link_with({leaf("_PRIM", "Y"), leaf("_RECT", " 10, 20 ,30,40")});
  write_crop(link);

  // Still two children: the CROP has replaced the _RECT line, not joined it.
  ASSERT_EQ(link.children.size(), 2u);
  const Node& crop = link.children[0];
  EXPECT_EQ(crop.tag.view(), "CROP");
  EXPECT_EQ(crop.level, 2);
  EXPECT_FALSE(crop.value.has_value());
  const std::pair<const char*, const char*> expected[] = {
      {"TOP", "20"}, {"LEFT", "10"}, {"HEIGHT", "40"}, {"WIDTH", "30"}};
  ASSERT_EQ(crop.children.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(crop.children[i].tag.view(), expected[i].first);
    EXPECT_EQ(crop.children[i].value.view(), expected[i].second);
    EXPECT_EQ(crop.children[i].level, 3);
  }
  EXPECT_EQ(link.children[1].tag.view(), "_PRIM");

  // Going back also tidies the text: the blanks of the first _RECT value are gone.
  read_crop(link);
  ASSERT_EQ(link.children.size(), 2u);
  EXPECT_EQ(link.children[0], Node(2, "_RECT", "10,20,30,40"));
  EXPECT_EQ(link.children[1].tag.view(), "_PRIM");
}

TEST(WriteCrop, LeavesABadRectAndAnExistingCropAlone) {
  Node bad = link_with({leaf("_RECT", "10,20,30")});
  const Node before = bad;
  write_crop(bad);
  EXPECT_EQ(bad, before);

  // A CROP already there stays beside the new one.
  Node both = link_with({crop_of({{"TOP", "1"}}), leaf("_RECT", "1,2,3,4"), leaf("_RECT", "5,6,7,8")});
  // The first _RECT becomes the new CROP, with TOP 2, and the second is dropped. The older CROP,
  // with TOP 1, moves to second place.
  write_crop(both);
  ASSERT_EQ(both.children.size(), 2u);
  EXPECT_EQ(both.children[0].child_value("TOP"), "2");
  EXPECT_EQ(both.children[1].child_value("TOP"), "1");
}

// A CROP is converted when it has no value of its own and exactly TOP, LEFT, HEIGHT and WIDTH in
// that order, each a number in range without sub-lines. A _RECT has no room for anything more, so
// converting another shape would lose lines.
TEST(ReadCrop, AcceptsOnlyTheWrittenShape) {
  struct Case {
    const char* name;
    Node crop;
    const char* rect;  // nullptr: the link stays unchanged
  };
  // These three are finished by hand, since crop_of can't set a value on the CROP, nest a line or
  // leave out a value.
  Node with_value = crop_of({{"TOP", "1"}, {"LEFT", "2"}, {"HEIGHT", "3"}, {"WIDTH", "4"}});
  with_value.value = "x";
  Node nested = crop_of({{"TOP", "1"}, {"LEFT", "2"}, {"HEIGHT", "3"}, {"WIDTH", "4"}});
  nested.children[1].add_child(leaf("NOTE", "n"));
  Node missing_value = crop_of({{"TOP", "1"}, {"LEFT", "2"}, {"HEIGHT", "3"}});
  missing_value.add_child(leaf("WIDTH"));
  const Case cases[] = {
      {"written order", crop_of({{"TOP", "+20"}, {"LEFT", "10"}, {"HEIGHT", "40"}, {"WIDTH", " 30 "}}), "10,20,30,40"},
      {"other order", crop_of({{"LEFT", "10"}, {"TOP", "20"}, {"WIDTH", "30"}, {"HEIGHT", "40"}}), nullptr},
      {"missing part", crop_of({{"TOP", "1"}, {"LEFT", "2"}, {"HEIGHT", "3"}}), nullptr},
      {"extra part", crop_of({{"TOP", "1"}, {"LEFT", "2"}, {"HEIGHT", "3"}, {"WIDTH", "4"}, {"NOTE", "5"}}), nullptr},
      {"negative", crop_of({{"TOP", "-5"}, {"LEFT", "2"}, {"HEIGHT", "3"}, {"WIDTH", "4"}}), nullptr},
      {"too large", crop_of({{"TOP", "4294967296"}, {"LEFT", "2"}, {"HEIGHT", "3"}, {"WIDTH", "4"}}), nullptr},
      {"value on CROP", with_value, nullptr},
      {"part with lines", nested, nullptr},
      {"part without value", missing_value, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // TITL comes first here, so a converted link also shows that the _RECT is put at the front.
    Node link = link_with({leaf("TITL", "t"), c.crop});
    const Node before = link;
    read_crop(link);
    if (c.rect == nullptr) {
      EXPECT_EQ(link, before);
      continue;
    }
    ASSERT_EQ(link.children.size(), 2u);
    EXPECT_EQ(link.children[0], Node(2, "_RECT", c.rect));
    EXPECT_EQ(link.children[1].tag.view(), "TITL");
  }
}

}  // namespace
}  // namespace virelda::store
