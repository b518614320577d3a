/*
 * Checks how persons, families and child links are taken out of a document. Each test builds a
 * tree from text, runs a removal and compares what is left, and where the call returns reports or
 * a count, those too. Taking out a record must also take out the lines elsewhere that point at it,
 * so no half of a link stays behind. Removing a person or family that cannot be found changes
 * nothing, and records that need no change stay shared with earlier copies.
 */
#include "gedcom/removal.hpp"

#include <gtest/gtest.h>

#include "support/language.hpp"
#include "tree_text.hpp"

namespace virelda::gedcom {
namespace {

using testing::document_from_text;
using testing::tree_text;

using Reports = std::vector<std::string>;

TEST(RemovePerson, KeepsFamiliesWithMembersAndDeletesEmptiedOnes) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  // Only HUSB, WIFE and CHIL lines count as members: @F2@ keeps a MARR and a NOTE but is empty
  // once its husband goes. @F3@ lists @I1@ twice, and both lines must go before it is empty. @I3@
  // points at @F2@ without being listed there.
  Document doc = document_from_text(
      "0 HEAD\n"
      "0 @I1@ INDI\n1 FAMS @F1@\n1 FAMS @F2@\n1 FAMC @F3@\n"
      "0 @I2@ INDI\n1 FAMS @F1@\n"
      "0 @I3@ INDI\n1 FAMC @F2@\n1 FAMS @F2@\n1 FAMC @F1@\n"
      "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n"
      "0 @F2@ FAM\n1 HUSB @I1@\n1 MARR\n2 DATE 1900\n1 NOTE n\n"
      "0 @F3@ FAM\n1 CHIL @I1@\n1 CHIL @I1@\n"
      "0 @F4@ FAM\n1 MARR\n"  // empty before: not this removal's doing
      "0 TRLR\n");
  EXPECT_EQ(remove_person(doc, "@I1@"), (Reports{"leeg gezin @F2@ verwijderd", "leeg gezin @F3@ verwijderd"}));
  EXPECT_EQ(tree_text(doc),
            "0 HEAD\n"
            "0 @I2@ INDI\n1 FAMS @F1@\n"
            "0 @I3@ INDI\n1 FAMC @F1@\n"  // pointers to the deleted families go, from any INDI
            "0 @F1@ FAM\n1 WIFE @I2@\n"
            "0 @F4@ FAM\n1 MARR\n"
            "0 TRLR\n");
}

TEST(RemovePerson, AMissingPersonChangesNothing) {
  const Document before = document_from_text("0 @I1@ INDI\n0 @F1@ FAM\n1 HUSB @I2@\n");
  Document doc = before;
  // @F1@ names @I2@, but no such record exists, so the HUSB line has to stay.
  EXPECT_EQ(remove_person(doc, "@I2@"), Reports{});
  // Xrefs are compared with their at-signs, so this does not reach @I1@.
  EXPECT_EQ(remove_person(doc, "I1"), Reports{});
  EXPECT_EQ(doc, before);
  // Equal content is not enough here: the family must still be the same shared record, not a
  // rewritten copy.
  EXPECT_TRUE(doc.records[1].shares_with(before.records[1]));
}

TEST(RemovePerson, CopiesOnlyTheRecordsItChanges) {
  Document doc = document_from_text(
      "0 @I1@ INDI\n"
      "0 @I2@ INDI\n1 FAMS @F1@\n"
      "0 @I3@ INDI\n1 FAMS @F1@\n"
      "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n"
      "0 @F2@ FAM\n1 CHIL @I1@\n");
  const Document snapshot = doc;
  EXPECT_EQ(remove_person(doc, "@I2@"), Reports{});
  // The lines below index up to 3, so a wrong size has to stop the test here. With @I2@ gone,
  // later records move up by one: index 1 is the old 2, and 3 the old 4.
  ASSERT_EQ(doc.records.size(), 4u);
  EXPECT_TRUE(doc.records[0].shares_with(snapshot.records[0]));
  EXPECT_TRUE(doc.records[1].shares_with(snapshot.records[2]));  // I3 keeps its FAMS: F1 still has a wife
  EXPECT_TRUE(doc.records[3].shares_with(snapshot.records[4]));
  EXPECT_EQ(tree_text(*snapshot.records[3]), "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n");
}

TEST(RemoveFamily, UnlinksMembersAndCountsChildren) {
  Document doc = document_from_text(
      "0 @I1@ INDI\n1 FAMS @F1@\n"
      "0 @I2@ INDI\n1 FAMS @F1@\n1 FAMS @F2@\n"
      "0 @I3@ INDI\n1 FAMC @F1@\n"
      "0 @I4@ INDI\n1 FAMC @F1@\n"
      "0 @I5@ INDI\n1 FAMC @F2@\n1 FAMC @F1@\n"
      "0 @I6@ INDI\n1 FAMS @F1@\n"
      "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 CHIL @I4@\n1 CHIL @I5@\n1 HUSB @I6@\n"
      "0 @F2@ FAM\n");
  // The result counts the three children and leaves out the spouses. @I5@ loses only its pointer
  // to @F1@.
  EXPECT_EQ(remove_family(doc, "@F1@"), 3u);
  EXPECT_EQ(tree_text(doc),
            "0 @I1@ INDI\n"
            "0 @I2@ INDI\n1 FAMS @F2@\n"
            "0 @I3@ INDI\n"
            "0 @I4@ INDI\n"
            "0 @I5@ INDI\n1 FAMC @F2@\n"
            "0 @I6@ INDI\n"  // a second HUSB line is unlinked too
            "0 @F2@ FAM\n");
}

TEST(RemoveFamily, RefusesAnythingButAFamily) {
  const Document before = document_from_text("0 @I1@ INDI\n1 FAMS @F1@\n0 @F1@ FAM\n1 HUSB @I1@\n");
  Document doc = before;
  // This xref exists but names a person, so finding a record is not enough to remove it.
  EXPECT_EQ(remove_family(doc, "@I1@"), 0u);
  EXPECT_EQ(remove_family(doc, "@F9@"), 0u);
  EXPECT_EQ(doc, before);
}

TEST(DetachChild, RemovesBothHalvesEvenWhenOneIsMissing) {
  Document doc = document_from_text(
      "0 @I1@ INDI\n1 FAMC @F1@\n1 FAMC @F2@\n1 FAMC @F1@\n"
      "0 @F1@ FAM\n1 CHIL @I1@\n1 CHIL @I2@\n1 CHIL @I1@\n");
  // One call clears repeated lines as well: both FAMC lines to @F1@ and both CHIL lines for @I1@.
  detach_child(doc, "@F1@", "@I1@");
  detach_child(doc, "@F2@", "@I1@");  // no such family: the FAMC goes all the same
  EXPECT_EQ(tree_text(doc), "0 @I1@ INDI\n0 @F1@ FAM\n1 CHIL @I2@\n");
}

}  // namespace
}  // namespace virelda::gedcom
