#include "gedcom/xref.hpp"

#include <gtest/gtest.h>

#include "tree_text.hpp"

namespace virelda::gedcom {
namespace {

using testing::document_from_text;

TEST(NewXref, ContinuesAboveTheHighestNumberOfThePrefix) {
  struct Case {
    const char* tree;
    const char* prefix;
    const char* expected;
  };
  const Case cases[] = {
      {"", "I", "@I1@"},
      {"0 @I1@ INDI\n0 @I7@ INDI\n0 @I12@ INDI\n0 @I7a@ INDI\n", "I", "@I13@"},
      {"0 @I007@ INDI\n", "I", "@I8@"},                                // leading zeros: 7
      {"0 @I+5@ INDI\n", "I", "@I6@"},                                 // an optional plus sign
      {"0 @I2@ INDI\n0 @i50@ INDI\n", "I", "@I3@"},                    // case-sensitive prefix
      {"0 @F9@ FAM\n0 @I2@ INDI\n", "F", "@F10@"},                     // the tag plays no part, the prefix does
      {"0 @I9@ FAM\n", "I", "@I10@"},                                  // nor for a record of another kind
      {"0 @I@ INDI\n0 @I-4@ INDI\n0 @I 4@ INDI\n", "I", "@I1@"},       // no number in the middle
      {"0 @I18446744073709551616@ INDI\n0 @I3@ INDI\n", "I", "@I4@"},  // beyond 64 bits
      {"0 HEAD\n0 @N4@ NOTE\n", "N", "@N5@"},                          // a record without xref
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tree);
    EXPECT_EQ(new_xref(document_from_text(c.tree), c.prefix), c.expected);
  }
}

TEST(XrefAllocator, HandsOutConsecutiveXrefsAndNeverRepeats) {
  Document doc = document_from_text("0 @I4@ INDI\n");
  XrefAllocator allocator(doc, "I");
  EXPECT_EQ(allocator.next(), "@I5@");
  // It keeps no view of the document: a record added later is not seen...
  doc.records.emplace_back(Node(0, "INDI"));
  EXPECT_EQ(allocator.next(), "@I6@");
  EXPECT_EQ(allocator.next(), "@I7@");
  // ...while a fresh one reads the document again.
  EXPECT_EQ(new_xref(doc, "I"), "@I5@");
}

TEST(XrefAllocator, PastTheLargestNumberSkipsXrefsInUse) {
  const Document doc = document_from_text(
      "0 @I18446744073709551615@ INDI\n"
      "0 @I0@ INDI\n"
      "0 @I1@ INDI\n"
      "0 @I03@ INDI\n");  // not the text of 3, so @I3@ is still free
  XrefAllocator allocator(doc, "I");
  EXPECT_EQ(allocator.next(), "@I2@");
  EXPECT_EQ(allocator.next(), "@I3@");
  EXPECT_EQ(allocator.next(), "@I4@");
}

}  // namespace
}  // namespace virelda::gedcom
