/*
 * Exercises the operations that tie media records to the records that link to them: detaching a
 * link, marking a link as primary and setting a phase on the medium itself. A test parses a short
 * GEDCOM text into a Document, calls one operation with xrefs, and compares the printed tree or
 * looks the record up again. Because detaching can delete a whole record, the cases vary what else
 * still points to the medium.
 */
#include "gedcom/media_links.hpp"

#include <gtest/gtest.h>

#include "tree_text.hpp"

namespace virelda::gedcom {
namespace {

using testing::document_from_text;
using testing::tree_text;

TEST(DetachMedia, DeletesTheMediumOnlyWhenNothingPointsToIt) {
  struct Case {
    const char* name;
    const char* others;  // lines after the owner's own links
    bool media_kept;
  };
  const Case cases[] = {
      {"only link", "", false},
      {"another person's link", "0 @I2@ INDI\n1 OBJE @O1@\n", true},
      {"the owner's link under an event", "1 BIRT\n2 OBJE @O1@\n", true},
      {"a link under a family event", "0 @F1@ FAM\n1 MARR\n2 OBJE @O1@\n", true},
      {"another medium", "0 @I2@ INDI\n1 OBJE @O2@\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The owner links the same medium twice, with a NAME between, so one detach has to take both
    // lines.
    Document doc = document_from_text(std::string("0 @I1@ INDI\n1 OBJE @O1@\n1 NAME a\n1 OBJE @O1@\n") + c.others +
                                      "0 @O1@ OBJE\n1 FILE a.jpg\n1 NOTE @O1@\n"  // its own lines do not keep it
                                      "0 TRLR\n");
    detach_media(doc, "@I1@", "@O1@");
    EXPECT_EQ(find_record(doc.records, "@O1@") != nullptr, c.media_kept);
    // The search text includes the level, so a remaining "2 OBJE @O1@" under BIRT does not match
    // it.
    EXPECT_EQ(tree_text(*doc.records.front()).find("1 OBJE @O1@"), std::string::npos);
  }
}

TEST(DetachMedia, NeverDeletesARecordThatIsNoMedium) {
  Document doc = document_from_text("0 @I1@ INDI\n1 OBJE @I2@\n0 @I2@ INDI\n1 NAME b\n");
  detach_media(doc, "@I1@", "@I2@");
  EXPECT_EQ(tree_text(doc), "0 @I1@ INDI\n0 @I2@ INDI\n1 NAME b\n");
}

TEST(DetachMedia, ReadsTheOtherRecordsWithoutCopyingThem) {
  Document doc = document_from_text(
      "0 @I1@ INDI\n1 OBJE @O1@\n"
      "0 @I2@ INDI\n1 BIRT\n2 DATE 1900\n"
      "0 @I3@ INDI\n1 OBJE @O1@\n"
      "0 @O1@ OBJE\n");
  // The copy shares its records with doc. The link in @I3@ keeps the medium, so no record is
  // removed and the indexes of both documents still line up in the loop below.
  const Document snapshot = doc;
  detach_media(doc, "@I1@", "@O1@");
  EXPECT_FALSE(doc.records[0].shares_with(snapshot.records[0]));
  for (std::size_t i = 1; i < doc.records.size(); ++i) EXPECT_TRUE(doc.records[i].shares_with(snapshot.records[i]));
}

TEST(MarkPrimaryMedia, LeavesExactlyTheChosenLinksPrimary) {
  Document doc = document_from_text(
      "0 @I1@ INDI\n"
      "1 OBJE @O1@\n2 _PRIM Y\n2 _PRIM N\n"
      "1 OBJE @O2@\n2 TITL t\n"
      "1 OBJE @O3@\n"
      "1 BIRT\n2 OBJE @O2@\n");  // a link under an event is not the owner's to mark
  mark_primary_media(doc, "@I1@", "@O2@");
  EXPECT_EQ(tree_text(doc),
            "0 @I1@ INDI\n"
            "1 OBJE @O1@\n"
            "1 OBJE @O2@\n2 TITL t\n2 _PRIM Y\n"
            "1 OBJE @O3@\n"
            "1 BIRT\n2 OBJE @O2@\n");
  // No link carries @O9@, so the old mark is cleared and no new one is set.
  mark_primary_media(doc, "@I1@", "@O9@");
  EXPECT_EQ(tree_text(doc).find("_PRIM"), std::string::npos);
}

TEST(AssignMediaPhase, AcceptsTheFourPhasesAndNothing) {
  struct Case {
    const char* phase;
    bool accepted;
    const char* expected;
  };
  const char* const before = "0 @O1@ OBJE\n1 FILE a\n1 _ORIG o\n1 _KIND k\n1 NOTE n\n1 FORM f\n1 _PHASE Youth\n";
  // An accepted phase also reorders the children. The input has them out of order on purpose:
  // FILE, FORM, _KIND, _PHASE, _ORIG, NOTE is the order expected back, even when the empty phase
  // only removes _PHASE. Blanks around a phase are ignored but case counts, so "adult" is refused
  // and the old order stays.
  const Case cases[] = {
      {" Adult\t", true, "0 @O1@ OBJE\n1 FILE a\n1 FORM f\n1 _KIND k\n1 _PHASE Adult\n1 _ORIG o\n1 NOTE n\n"},
      {"", true, "0 @O1@ OBJE\n1 FILE a\n1 FORM f\n1 _KIND k\n1 _ORIG o\n1 NOTE n\n"},
      {"adult", false, before},
      {"Old", false, before},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phase);
    Document doc = document_from_text(before);
    EXPECT_EQ(assign_media_phase(doc, "@O1@", c.phase), c.accepted);
    EXPECT_EQ(tree_text(doc), c.expected);
  }
}

TEST(AssignMediaPhase, NeedsAnOBJERecord) {
  Document doc = document_from_text("0 @I1@ INDI\n1 FILE a\n");
  // Both ways to fail: @I1@ exists but is an INDI, and @O1@ has no record at all.
  EXPECT_FALSE(assign_media_phase(doc, "@I1@", "Birth"));
  EXPECT_FALSE(assign_media_phase(doc, "@O1@", "Birth"));
  EXPECT_EQ(tree_text(doc), "0 @I1@ INDI\n1 FILE a\n");
}

}  // namespace
}  // namespace virelda::gedcom
