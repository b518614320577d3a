/*
 * Checks how records are added to a document and how persons and families are linked to each
 * other. A test builds a small tree from text, runs one or more edits and compares the result as
 * text again, so the position of each new line or record is fixed along with its content. A link
 * has two halves, CHIL with FAMC and HUSB or WIFE with FAMS, and the linking tests look at the
 * person as well as the family. The last test keeps a copy of the document to see which records an
 * edit replaces.
 */
#include "gedcom/records.hpp"

#include <gtest/gtest.h>

#include "tree_text.hpp"

namespace virelda::gedcom {
namespace {

using testing::document_from_text;
using testing::tree_text;

// A failed lookup gives "(missing)" instead of a null dereference, so the test shows an ordinary
// mismatch. The first star gives the record handle, the second the node it holds.
std::string record_text(const Document& doc, std::string_view xref) {
  const Record* record = find_record(doc.records, xref);
  return record != nullptr ? tree_text(**record) : "(missing)";
}

TEST(InsertRecord, GoesAfterItsKindElseBeforeTheTrailer) {
  struct Case {
    const char* tree;
    const char* tag;
    const char* expected;
  };
  // In the first case a FAM stands between two INDI records, and the new INDI must follow the last
  // of its kind. A kind not present yet goes before the first of two TRLR records, or at the end
  // when there is no trailer.
  const Case cases[] = {
      {"0 HEAD\n0 @I1@ INDI\n0 @F1@ FAM\n0 @I2@ INDI\n0 TRLR\n", "INDI",
       "0 HEAD\n0 @I1@ INDI\n0 @F1@ FAM\n0 @I2@ INDI\n0 @X@ INDI\n0 TRLR\n"},
      {"0 HEAD\n0 @I1@ INDI\n0 TRLR\n0 TRLR\n", "FAM", "0 HEAD\n0 @I1@ INDI\n0 @X@ FAM\n0 TRLR\n0 TRLR\n"},
      {"0 HEAD\n0 @I1@ INDI\n", "FAM", "0 HEAD\n0 @I1@ INDI\n0 @X@ FAM\n"},
      {"", "NOTE", "0 @X@ NOTE\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tree);
    Document doc = document_from_text(c.tree);
    // Levels 3 and 9 do not fit a record and its direct child, so the 0 and 1 expected below can
    // only come from insert_record.
    Node record(3, c.tag);
    record.xref = "@X@";
    record.add_child(Node(9, "NOTE", "n"));
    insert_record(doc, std::move(record));
    // The table leaves out the child line, which is put in right after the new record's own line.
    // For "0 @X@ NOTE\n" that position is 2 + 4 + 4 + 1 = 11, the end of the string, where insert
    // is still allowed.
    std::string expected = c.expected;
    // The subtree is re-levelled under level 0.
    expected.insert(expected.find("@X@ ") + 4 + std::string_view(c.tag).size() + 1, "1 NOTE n\n");
    EXPECT_EQ(tree_text(doc), expected);
  }
}

TEST(AddPerson, WritesNameAlwaysAndSexOnlyWhenGiven) {
  Document doc = document_from_text("0 HEAD\n0 @I3@ INDI\n0 @F1@ FAM\n0 TRLR\n");
  // Numbering goes on from the number in use: after @I3@ comes @I4@, although @I1@ is free. Blanks
  // around the arguments are cut.
  EXPECT_EQ(add_person(doc, " Jan ", " Smit", " M "), "@I4@");
  // With both names empty the NAME value is still " //", which prints as two blanks after the tag.
  // A sex of blanks only counts as not given.
  EXPECT_EQ(add_person(doc, "", "", "  "), "@I5@");
  EXPECT_EQ(tree_text(doc),
            "0 HEAD\n0 @I3@ INDI\n"
            "0 @I4@ INDI\n1 NAME Jan /Smit/\n1 SEX M\n"
            "0 @I5@ INDI\n1 NAME  //\n"
            "0 @F1@ FAM\n0 TRLR\n");
}

TEST(AddFamily, FirstFamilyGoesBeforeTheTrailer) {
  Document doc = document_from_text("0 HEAD\n0 @I1@ INDI\n0 TRLR\n");
  EXPECT_EQ(add_family(doc), "@F1@");
  // By now there is a FAM, so this one follows it.
  EXPECT_EQ(add_family(doc), "@F2@");
  EXPECT_EQ(tree_text(doc), "0 HEAD\n0 @I1@ INDI\n0 @F1@ FAM\n0 @F2@ FAM\n0 TRLR\n");
}

TEST(AddMediaRecord, WritesTheRecordAndLinksTheOwner) {
  Document doc = document_from_text(
      "0 @I1@ INDI\n"
      "1 OBJE @O4@\n"
      "2 _PRIM Y\n"
      "0 @O4@ OBJE\n"
      "0 TRLR\n");
  EXPECT_EQ(
      add_media_record(doc, {.owner = "@I1@", .file = "a.jpg", .form = "jpg", .title = "Portret", .kind = "photo"}),
      "@O5@");
  // An empty orig still counts as given and writes _ORIG with an empty value, whereas the call
  // above leaves it out and gets no line. FILE and FORM are written even when empty.
  EXPECT_EQ(add_media_record(doc, {.owner = "@I1@", .file = "", .form = "", .primary = true, .orig = ""}), "@O6@");
  EXPECT_EQ(
      add_media_record(doc, {.owner = "@I9@", .file = "c.png", .form = "png", .primary = true, .orig = "orig/c.png"}),
      "@O7@");
  EXPECT_EQ(tree_text(doc),
            "0 @I1@ INDI\n"
            "1 OBJE @O4@\n2 _PRIM Y\n"  // an existing primary link is left alone
            "1 OBJE @O5@\n"
            "1 OBJE @O6@\n2 _PRIM Y\n"
            "0 @O4@ OBJE\n"
            "0 @O5@ OBJE\n1 FILE a.jpg\n1 FORM jpg\n1 TITL Portret\n1 _KIND photo\n"
            "0 @O6@ OBJE\n1 FILE \n1 FORM \n1 _ORIG \n"
            "0 @O7@ OBJE\n1 FILE c.png\n1 FORM png\n1 _ORIG orig/c.png\n"  // no owner: no link anywhere
            "0 TRLR\n");
}

TEST(AddChildToFamily, LinksBothWaysOnce) {
  Document doc = document_from_text(
      "0 @I1@ INDI\n1 NAME a\n"
      "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n1 MARR\n2 DATE 1900\n");
  add_child_to_family(doc, "@F1@", "@I1@");
  // The same call again must not add a second CHIL or FAMC.
  add_child_to_family(doc, "@F1@", "@I1@");
  add_child_to_family(doc, "@F1@", "@I9@");  // a missing child still gets its CHIL
  add_child_to_family(doc, "@F9@", "@I1@");  // a missing family still gets its FAMC
  // With no CHIL to follow, the first child goes after the spouses and before MARR.
  EXPECT_EQ(record_text(doc, "@F1@"),
            "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n1 CHIL @I1@\n1 CHIL @I9@\n1 MARR\n2 DATE 1900\n");
  EXPECT_EQ(record_text(doc, "@I1@"), "0 @I1@ INDI\n1 NAME a\n1 FAMC @F1@\n1 FAMC @F9@\n");
}

TEST(AddChildToFamily, NewChildFollowsTheLastChildLine) {
  Document doc = document_from_text("0 @F1@ FAM\n1 CHIL @I1@\n1 NOTE x\n1 CHIL @I2@\n1 _X\n");
  // The NOTE between the children does not matter: the last CHIL decides the place. There is no
  // @I3@ record, so only the family side is checked.
  add_child_to_family(doc, "@F1@", "@I3@");
  EXPECT_EQ(record_text(doc, "@F1@"), "0 @F1@ FAM\n1 CHIL @I1@\n1 NOTE x\n1 CHIL @I2@\n1 CHIL @I3@\n1 _X\n");
}

TEST(SetSpouse, ReplacesTheHolderAndMovesTheFamsPointer) {
  Document doc = document_from_text(
      "0 @I1@ INDI\n1 FAMS @F1@\n1 FAMS @F2@\n"
      "0 @I2@ INDI\n1 NAME b\n"
      "0 @I3@ INDI\n1 FAMS @F1@\n"
      "0 @F1@ FAM\n1 HUSB @I3@\n1 CHIL @I5@\n1 WIFE @I1@\n1 MARR\n1 WIFE @I4@\n");
  // Both WIFE lines go, not just the first, and the new one comes after HUSB instead of where an
  // old one stood. @I4@ has no record to unlink, which must not stop the change.
  set_spouse(doc, "@F1@", "WIFE", "@I2@");
  EXPECT_EQ(record_text(doc, "@F1@"), "0 @F1@ FAM\n1 HUSB @I3@\n1 WIFE @I2@\n1 CHIL @I5@\n1 MARR\n");
  EXPECT_EQ(record_text(doc, "@I1@"), "0 @I1@ INDI\n1 FAMS @F2@\n");
  EXPECT_EQ(record_text(doc, "@I2@"), "0 @I2@ INDI\n1 NAME b\n1 FAMS @F1@\n");

  // An empty optional clears the role on both sides.
  set_spouse(doc, "@F1@", "HUSB", std::nullopt);
  EXPECT_EQ(record_text(doc, "@F1@"), "0 @F1@ FAM\n1 WIFE @I2@\n1 CHIL @I5@\n1 MARR\n");
  EXPECT_EQ(record_text(doc, "@I3@"), "0 @I3@ INDI\n");
}

TEST(SetSpouse, PlacesTheRoleBeforeChildrenAndEvents) {
  struct Case {
    const char* family;
    const char* expected;
  };
  // The line goes after the other spouse if there is one, else before the first CHIL or MARR,
  // whichever comes first, else at the end.
  const Case cases[] = {
      {"0 @F1@ FAM\n1 WIFE @I2@\n1 CHIL @I3@\n1 MARR\n", "0 @F1@ FAM\n1 WIFE @I2@\n1 HUSB @I1@\n1 CHIL @I3@\n1 MARR\n"},
      {"0 @F1@ FAM\n1 MARR\n1 CHIL @I3@\n", "0 @F1@ FAM\n1 HUSB @I1@\n1 MARR\n1 CHIL @I3@\n"},
      {"0 @F1@ FAM\n1 NOTE n\n", "0 @F1@ FAM\n1 NOTE n\n1 HUSB @I1@\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.family);
    Document doc = document_from_text(std::string("0 @I1@ INDI\n") + c.family);
    set_spouse(doc, "@F1@", "HUSB", "@I1@");
    EXPECT_EQ(record_text(doc, "@F1@"), c.expected);
    EXPECT_EQ(record_text(doc, "@I1@"), "0 @I1@ INDI\n1 FAMS @F1@\n");
  }
}

TEST(SetSpouse, TheSameHolderAgainMovesItsFamsLast) {
  Document doc = document_from_text(
      "0 @I1@ INDI\n1 FAMS @F1@\n1 NAME a\n"
      "0 @F1@ FAM\n1 HUSB @I1@\n");
  // The holder is unlinked and linked again, which moves FAMS behind NAME. A shortcut for an
  // unchanged holder would fail here.
  set_spouse(doc, "@F1@", "HUSB", "@I1@");
  EXPECT_EQ(record_text(doc, "@I1@"), "0 @I1@ INDI\n1 NAME a\n1 FAMS @F1@\n");
  EXPECT_EQ(record_text(doc, "@F1@"), "0 @F1@ FAM\n1 HUSB @I1@\n");
}

TEST(ParentFamilyFor, ReusesTheBirthFamilyOrMakesOne) {
  Document doc = document_from_text(
      "0 @I1@ INDI\n1 FAMC @F6@\n1 FAMC @F7@\n1 FAMC @F8@\n"
      "0 @I2@ INDI\n"
      "0 @I3@ INDI\n1 FAMC @F7@\n2 PEDI adopted\n1 FAMC @F9@\n"
      "0 @F7@ FAM\n1 CHIL @I1@\n1 CHIL @I3@\n"
      "0 @F9@ FAM\n1 CHIL @I3@\n");
  // A FAMC that names no family is passed over.
  EXPECT_EQ(parent_family_for(doc, "@I1@"), "@F7@");
  // The adoptive family listed first is not the birth family.
  EXPECT_EQ(parent_family_for(doc, "@I3@"), "@F9@");
  // Without any FAMC a family is made and linked both ways. Its number follows 9 by value, giving
  // 10.
  EXPECT_EQ(parent_family_for(doc, "@I2@"), "@F10@");
  EXPECT_EQ(record_text(doc, "@F10@"), "0 @F10@ FAM\n1 CHIL @I2@\n");
  EXPECT_EQ(record_text(doc, "@I2@"), "0 @I2@ INDI\n1 FAMC @F10@\n");
}

TEST(FindCoupleFamily, MatchesTheFirstSpouseLinesInEitherOrder) {
  const Document doc = document_from_text(
      "0 @F1@ FAM\n1 HUSB @I1@\n"
      "0 @F2@ FAM\n1 HUSB @I3@\n1 WIFE @I2@\n1 HUSB @I1@\n"
      "0 @F3@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n"
      "0 @F4@ FAM\n1 HUSB @I1@\n1 WIFE\n");
  // @F1@ has no WIFE, and in @F2@ the first HUSB is @I3@, so its second HUSB line is not
  // considered.
  EXPECT_EQ(find_couple_family(doc, "@I1@", "@I2@"), "@F3@");
  EXPECT_EQ(find_couple_family(doc, "@I2@", "@I1@"), "@F3@");
  // An empty partner matches a WIFE line without value, not a family that lacks the line, so @F1@
  // is passed over.
  EXPECT_EQ(find_couple_family(doc, "@I1@", ""), "@F4@");
  EXPECT_EQ(find_couple_family(doc, "@I1@", "@I3@"), std::nullopt);
}

TEST(CoupleFamilyFor, GivesTheRolesBySex) {
  struct Case {
    const char* sex_line;
    const char* expected_family;
  };
  // Only a capital F makes the person the wife; the partner gets the role that is left.
  const Case cases[] = {
      {"1 SEX F\n", "0 @F1@ FAM\n1 WIFE @I1@\n1 HUSB @I2@\n"},  // the person first
      {"1 SEX f\n", "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n"},
      {"", "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sex_line);
    Document doc = document_from_text(std::string("0 @I1@ INDI\n") + c.sex_line + "0 @I2@ INDI\n");
    EXPECT_EQ(couple_family_for(doc, "@I1@", "@I2@"), "@F1@");
    EXPECT_EQ(record_text(doc, "@F1@"), c.expected_family);
    EXPECT_EQ(record_text(doc, "@I2@"), "0 @I2@ INDI\n1 FAMS @F1@\n");
    // Asked again, the couple's family is found instead of made.
    EXPECT_EQ(couple_family_for(doc, "@I2@", "@I1@"), "@F1@");
    EXPECT_EQ(doc.records.size(), 3u);
  }
}

TEST(CoupleFamilyFor, WithoutPartnerMakesAOneParentFamily) {
  Document doc = document_from_text("0 @I1@ INDI\n1 SEX F\n0 @F1@ FAM\n1 WIFE @I1@\n");
  // @F1@ already has @I1@ as its only spouse, yet it is not reused.
  EXPECT_EQ(couple_family_for(doc, "@I1@", std::nullopt), "@F2@");
  EXPECT_EQ(record_text(doc, "@F2@"), "0 @F2@ FAM\n1 WIFE @I1@\n");
}

TEST(Linking, CopiesOnlyTheRecordsItChanges) {
  Document doc = document_from_text(
      "0 @I1@ INDI\n"
      "0 @I2@ INDI\n"
      "0 @I3@ INDI\n"
      "0 @F1@ FAM\n");
  // Copying the document shares its records, so one that still shares after the edits was never
  // copied for writing.
  const Document snapshot = doc;
  add_child_to_family(doc, "@F1@", "@I2@");
  set_spouse(doc, "@F1@", "WIFE", "@I3@");
  EXPECT_TRUE(doc.records[0].shares_with(snapshot.records[0]));
  EXPECT_FALSE(doc.records[1].shares_with(snapshot.records[1]));
  EXPECT_EQ(tree_text(*snapshot.records[3]), "0 @F1@ FAM\n");  // the snapshot keeps the old family
}

}  // namespace
}  // namespace virelda::gedcom
