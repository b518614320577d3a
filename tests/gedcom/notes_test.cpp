/*
 * Follows edit_note through its outcomes, chosen by an index among the owner's NOTE lines and by
 * the new text. An index past the last note adds a shared note record with a link to it, an inline
 * note is rewritten where it stands, and a link passes the new text on to the record it points to.
 * Blank text removes the note, and for a link also the shared record once nothing else needs it.
 */
#include "gedcom/notes.hpp"

#include <gtest/gtest.h>

#include "tree_text.hpp"

namespace virelda::gedcom {
namespace {

using testing::document_from_text;
using testing::tree_text;

TEST(EditNote, PastTheLastNoteAddsASharedNote) {
  Document doc = document_from_text(
      "0 @I1@ INDI\n1 NOTE inline\n1 NAME a\n"
      "0 @N4@ NOTE old\n"
      "0 @S1@ SOUR\n"
      "0 TRLR\n");
  // The owner has one note, at index 0, so index 1 adds one. The new xref is one above the
  // existing @N4@, and the record lands directly after it, before the SOUR. Blanks at the end of a
  // line and empty lines at the end of the text are dropped.
  edit_note(doc, "@I1@", 1, "eerste regel\ntweede regel \n\n");
  edit_note(doc, "@I1@", 7, "   ");  // nothing to add
  edit_note(doc, "@I9@", 0, "los");  // no owner: no note record that nothing points to
  EXPECT_EQ(tree_text(doc),
            "0 @I1@ INDI\n1 NOTE inline\n1 NAME a\n1 NOTE @N5@\n"
            "0 @N4@ NOTE old\n"
            "0 @N5@ NOTE eerste regel\n1 CONT tweede regel\n"
            "0 @S1@ SOUR\n"
            "0 TRLR\n");
}

TEST(EditNote, InlineNotesStayInline) {
  Document doc = document_from_text(
      "0 @I1@ INDI\n"
      "1 NOTE @N1@\n"
      "1 NOTE first\n2 CONT more\n2 SOUR @S1@\n"
      "1 NOTE\n2 CONC x\n");
  // The link to @N1@ counts as index 0, so index 1 is the first inline note. Blanks at the start
  // of its text are kept, and its SOUR stays behind the new CONT line.
  edit_note(doc, "@I1@", 1, "  ingesprongen\nregel twee\t\n");
  // Blank text takes the whole inline note away, along with its CONC.
  edit_note(doc, "@I1@", 2, " \n ");
  EXPECT_EQ(tree_text(doc),
            "0 @I1@ INDI\n"
            "1 NOTE @N1@\n"
            "1 NOTE   ingesprongen\n2 CONT regel twee\n2 SOUR @S1@\n");
}

TEST(EditNote, NewTextOfASharedNoteReachesEveryOwner) {
  Document doc = document_from_text(
      "0 @I1@ INDI\n1 NOTE @N1@\n"
      "0 @I2@ INDI\n1 NOTE @N1@\n1 NOTE @N9@\n"
      "0 @N1@ NOTE oud\n1 CONT oud\n");
  Document missing_target = doc;
  edit_note(missing_target, "@I2@", 1, "tekst");  // no record carries @N9@
  EXPECT_EQ(missing_target, doc);

  // The owner's link line stays as it is; the text changes in @N1@ itself, so @I1@ shows it too.
  edit_note(doc, "@I2@", 0, "nieuw\nook nieuw");
  EXPECT_EQ(tree_text(doc),
            "0 @I1@ INDI\n1 NOTE @N1@\n"
            "0 @I2@ INDI\n1 NOTE @N1@\n1 NOTE @N9@\n"
            "0 @N1@ NOTE nieuw\n1 CONT ook nieuw\n");
}

TEST(EditNote, ClearingASharedNoteDeletesItOnlyWhenNothingPointsToIt) {
  struct Case {
    const char* name;
    const char* owner_rest;  // more lines of the owner
    const char* others;      // more records
    bool note_kept;
  };
  const Case cases[] = {
      {"only link", "", "", false},
      {"the owner's second link", "1 NAME a\n1 NOTE @N1@\n", "", false},  // both of its direct links go
      {"a NOTE under the owner's citation", "1 SOUR @S1@\n2 NOTE @N1@\n", "", true},
      {"a NOTE under the owner's event", "1 BIRT\n2 NOTE @N1@\n", "", true},
      {"another record's link", "", "0 @F1@ FAM\n1 NOTE @N1@\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document doc = document_from_text(std::string("0 @I1@ INDI\n1 NOTE @N1@\n") + c.owner_rest + c.others +
                                      "0 @N1@ NOTE tekst\n1 NOTE @N1@\n");  // its own lines do not keep it
    edit_note(doc, "@I1@", 0, " \t ");
    EXPECT_EQ(find_record(doc.records, "@N1@") != nullptr, c.note_kept);
    // This looks at direct children only, so a link kept at level 2 under SOUR or BIRT does not
    // count here.
    EXPECT_EQ(doc.records.front()->child("NOTE"), nullptr);
  }
}

TEST(EditNote, ClearingNeverDeletesARecordThatIsNoNote) {
  Document doc = document_from_text("0 @I1@ INDI\n1 NOTE @I2@\n0 @I2@ INDI\n1 NAME b\n");
  edit_note(doc, "@I1@", 0, "");
  EXPECT_EQ(tree_text(doc), "0 @I1@ INDI\n0 @I2@ INDI\n1 NAME b\n");
}

TEST(EditNote, ReadsTheOtherRecordsWithoutCopyingThem) {
  Document doc = document_from_text(
      "0 @I1@ INDI\n1 NOTE @N1@\n"
      "0 @I2@ INDI\n1 BIRT\n"
      "0 @N1@ NOTE tekst\n");
  const Document snapshot = doc;
  edit_note(doc, "@I1@", 0, "");
  // The note record is gone, and @I2@ still stands at index 1 in both documents, which the next
  // comparison needs.
  ASSERT_EQ(doc.records.size(), 2u);
  EXPECT_TRUE(doc.records[1].shares_with(snapshot.records[1]));
  // The owner was edited in a copy of its own, so the snapshot still has the old link.
  EXPECT_EQ(tree_text(*snapshot.records[0]), "0 @I1@ INDI\n1 NOTE @N1@\n");
}

}  // namespace
}  // namespace virelda::gedcom
