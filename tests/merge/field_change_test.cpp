/*
 * Checks that apply_field_change edits a parsed person in place: each test builds the person from
 * GEDCOM text, applies a change and compares the result. A table covers the single writes by
 * turning the whole person back into text, so a line that is lost, moved or added by mistake shows
 * up too. The two other tests repeat a write on one person and look at the nodes that a long note
 * gives.
 */
#include "merge/field_change.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "gedcom/tree_text.hpp"

namespace virelda::merge {
namespace {

using gedcom::testing::node_from_text;
using gedcom::testing::tree_text;

TEST(ApplyFieldChange, WritesTheField) {
  using Part = FieldPath::Part;
  struct Case {
    const char* before;  // the person's lines below "0 @I1@ INDI"
    FieldPath field;
    const char* value;
    // The note fields take their text from here and not from value: "ignored" never reaches the
    // tree, and without a note the call returns false.
    std::optional<std::string_view> note;
    bool applied;
    const char* after;  // the person's lines afterwards
  };
  const Case cases[] = {
      {"1 BIRT\n2 PLAC Leiden", event_date("BIRT"), "3 MAY 1850", std::nullopt, true,
       "1 BIRT\n2 PLAC Leiden\n2 DATE 3 MAY 1850"},
      {"1 SEX M", event_place("BIRT"), " Leiden ", std::nullopt, true, "1 SEX M\n1 BIRT\n2 PLAC Leiden"},
      {"1 DEAT\n2 DATE 1900\n2 PLAC Gouda", event_place("DEAT"), "Delft", std::nullopt, true,
       "1 DEAT\n2 DATE 1900\n2 PLAC Delft"},
      // A date kept only as a phrase stays as it was when the place is written.
      {"1 BURI\n2 DATE\n3 PHRASE na de oorlog", event_place("BURI"), "Ede", std::nullopt, true,
       "1 BURI\n2 DATE\n3 PHRASE na de oorlog\n2 PLAC Ede"},
      {"1 RESI\n2 TYPE adult\n2 DATE 1900\n2 PLAC Gouda", residence_place("Adult"), "Utrecht", std::nullopt, true,
       "1 RESI\n2 TYPE adult\n2 DATE 1900\n2 PLAC Utrecht"},
      {"1 SEX M\n1 NOTE x", residence_place("Youth"), "Ede", std::nullopt, true,
       "1 SEX M\n1 RESI\n2 TYPE Youth\n2 PLAC Ede\n1 NOTE x"},
      {"1 SEX M", note_field(1), "ignored", std::nullopt, false, "1 SEX M"},
      {"1 SEX M", note_field(1), "ignored", "Eerste regel\nTweede regel", true,
       "1 SEX M\n1 NOTE Eerste regel\n2 CONT Tweede regel"},
      {"1 SEX M", plain_field(Part::Sex), "F", std::nullopt, true, "1 SEX F"},
      {"1 SEX M", plain_field(Part::Occupation), "Timmerman", std::nullopt, true, "1 SEX M\n1 OCCU Timmerman"},
      {"1 OCCU Smid\n2 DATE 1900", plain_field(Part::Occupation), "", std::nullopt, true, "1 OCCU\n2 DATE 1900"},
      {"1 _UID AAAABBBBCCCC", plain_field(Part::Uid), "0123456789ABCDEF", std::nullopt, true,
       "1 _UID AAAABBBBCCCC\n1 _UID 0123456789ABCDEF"},
      {"1 NAME Jan /Jansen/\n2 GIVN Jan\n2 SURN Jansen", plain_field(Part::Name), "Jan Pieter /Jansen/", std::nullopt,
       true, "1 NAME Jan Pieter /Jansen/\n2 GIVN Jan Pieter\n2 SURN Jansen"},
      {"1 SEX M", plain_field(Part::Name), "Jan /Jansen/", std::nullopt, true, "1 NAME Jan /Jansen/\n1 SEX M"},
      // Fields the comparison never makes that would write a wrong line.
      {"1 SEX M", residence_place(""), "Ede", std::nullopt, false, "1 SEX M"},
      {"1 SEX M", event_date(""), "1850", std::nullopt, false, "1 SEX M"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(field_text(c.field) + " on " + c.before);
    // Parsed anew for each row, because the call changes the person itself.
    gedcom::Node person = node_from_text(std::string("0 @I1@ INDI\n") + c.before);
    EXPECT_EQ(apply_field_change(person, c.field, c.value, c.note), c.applied);
    // tree_text ends the last line with a newline and the table texts do not, so it is added here.
    // An empty text gets none, since the header line already brings its own.
    EXPECT_EQ(tree_text(person), std::string("0 @I1@ INDI\n") + c.after + (*c.after != '\0' ? "\n" : ""));
  }
}

// A _UID is appended on each call, even when the same value is already there, whereas a second SEX
// would replace the value of the first.
TEST(ApplyFieldChange, UidTwiceGivesTwoLines) {
  gedcom::Node person = node_from_text("0 @I1@ INDI");
  const FieldPath uid = plain_field(FieldPath::Part::Uid);
  EXPECT_TRUE(apply_field_change(person, uid, "0123456789ABCDEF", std::nullopt));
  EXPECT_TRUE(apply_field_change(person, uid, "0123456789ABCDEF", std::nullopt));
  EXPECT_EQ(tree_text(person), "0 @I1@ INDI\n1 _UID 0123456789ABCDEF\n1 _UID 0123456789ABCDEF\n");
}

TEST(ApplyFieldChange, ALongNoteLineIsCutIntoConcPieces) {
  gedcom::Node person = node_from_text("0 @I1@ INDI");
  const std::string text(300, 'a');
  // The text goes in as the note and the value stays empty. An assertion, because children.back()
  // below needs a child to exist.
  ASSERT_TRUE(apply_field_change(person, note_field(0), "", text));
  const gedcom::Node& note = person.children.back();
  EXPECT_EQ(note.level, 1);
  // Equality with the whole text shows that the cuts neither lose a character nor add a line
  // break.
  EXPECT_EQ(note.full_text(), text);
  ASSERT_FALSE(note.children.empty());
  EXPECT_EQ(note.children.front().tag, "CONC");
  EXPECT_EQ(note.children.front().level, 2);
}

}  // namespace
}  // namespace virelda::merge
