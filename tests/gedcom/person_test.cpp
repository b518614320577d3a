/*
 * Checks the reading and writing of persons and families: lookup by xref, spouse links and sex,
 * splitting and formatting of names, and the text of notes. The name tests build on each other:
 * split_name and format_name convert between a NAME value and its parts, name_parts_of and
 * name_suffix read them from a record, and set_name writes them back. Where a tag is repeated, the
 * first line decides, even if it has no value.
 */
#include "gedcom/person.hpp"

#include <gtest/gtest.h>

#include "tree_text.hpp"

namespace virelda::gedcom {
namespace {

using testing::document_from_text;
using testing::node_from_text;
using testing::tree_text;

TEST(FindPerson, OnlyTheFirstRecordWithTheXrefDecides) {
  const Document doc = document_from_text(
      "0 @F1@ FAM\n"
      "0 @I1@ INDI\n"
      "0 @F1@ INDI\n");
  EXPECT_EQ(find_person(doc, "@F1@"), nullptr);  // the FAM comes first and hides the INDI
  EXPECT_EQ(find_family(doc, "@I1@"), nullptr);
  EXPECT_EQ(find_person(doc, "I1"), nullptr);  // at-signs are part of the xref
  ASSERT_NE(find_person(doc, "@I1@"), nullptr);
  // The lookup returns a pointer to the record holder, hence the dereference before the arrow.
  EXPECT_EQ((*find_person(doc, "@I1@"))->tag, "INDI");
  ASSERT_NE(find_family(doc, "@F1@"), nullptr);
  EXPECT_EQ((*find_family(doc, "@F1@"))->tag, "FAM");
}

TEST(FamilyRoles, TellAMissingLineFromOneWithoutValue) {
  const Node family = node_from_text(
      "0 @F1@ FAM\n"
      "1 HUSB\n"
      "1 WIFE @I2@\n"
      "1 WIFE @I3@\n");
  // A HUSB line without a value gives an empty string and a family without the line gives nullopt,
  // so callers must test for both. With two WIFE lines the first one counts.
  EXPECT_EQ(husband_of(family), std::optional<std::string>(""));
  EXPECT_EQ(wife_of(family), std::optional<std::string>("@I2@"));
  EXPECT_EQ(husband_of(node_from_text("0 @F2@ FAM\n")), std::nullopt);
}

TEST(SexOf, ReadsTheFirstSexLine) {
  EXPECT_EQ(sex_of(node_from_text("0 @I1@ INDI\n1 SEX F\n1 SEX M\n")), "F");
  // Unlike the family roles, a SEX line without a value and a missing one both give "". The later
  // "M" is not used instead.
  EXPECT_EQ(sex_of(node_from_text("0 @I1@ INDI\n1 SEX\n1 SEX M\n")), "");
  EXPECT_EQ(sex_of(node_from_text("0 @I1@ INDI\n")), "");
}

TEST(SplitName, DividesGivenSurnameAndSuffix) {
  struct Case {
    const char* value;
    NameParts expected;
  };
  // The given name ends at the first slash and the surname at the second; whatever follows is the
  // suffix, further slashes included. Given name and surname are trimmed, but the suffix keeps its
  // leading blank, as in " Jr.". Without a slash the whole text is the given name.
  const Case cases[] = {
      {"Jan Pieter /de Vries/", {"Jan Pieter", "de Vries", ""}},
      {"/Smit/ Jan", {"", "Smit", " Jan"}},
      {"  Jan Smit ", {"Jan Smit", "", ""}},
      {"Jan /Smit/ Jr.", {"Jan", "Smit", " Jr."}},
      {"Jan / Smit ", {"Jan", "Smit", ""}},  // one slash: the rest is the surname
      {"Jan /Smit/Jr./x", {"Jan", "Smit", "Jr./x"}},
      {"", {"", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(split_name(c.value), c.expected);
  }
}

TEST(FormatName, TrimsThePartsAndAlwaysWritesTheSlashes) {
  EXPECT_EQ(format_name("  Jan Pieter ", " de Vries\t"), "Jan Pieter /de Vries/");
  // The blank before the first slash is written even when the given name is empty.
  EXPECT_EQ(format_name("", ""), " //");
  // The suffix is appended as it is, so it has to bring its own blank. That matches what
  // split_name returns: "Jan /Smit/ Jr." splits into "Jan", "Smit" and " Jr.", which format back
  // to the same text.
  EXPECT_EQ(format_name("Jan", "Smit", " Jr."), "Jan /Smit/ Jr.");
}

TEST(NamePartsOf, ReadsOnlyTheFirstName) {
  EXPECT_EQ(name_parts_of(node_from_text("0 @I1@ INDI\n1 NAME Jan /Smit/\n1 NAME Piet /Bos/\n")),
            (NameParts{"Jan", "Smit", ""}));
  EXPECT_EQ(name_parts_of(node_from_text("0 @I1@ INDI\n1 NAME\n1 NAME Piet /Bos/\n")), NameParts{});
  EXPECT_EQ(name_parts_of(node_from_text("0 @I1@ INDI\n1 SEX M\n")), NameParts{});
}

TEST(NameSuffix, TakesTheTextAfterTheSurnameElseTheNsfxOfTheFirstName) {
  // The result is trimmed here, unlike the suffix in NameParts. Text after the surname wins over
  // NSFX, so "Jr." beats "Sr.". In the fourth case the "Jr." belongs to a second NAME and is
  // ignored.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"0 @I1@ INDI\n1 NAME Joseph Patrick /Kennedy/ Jr.\n2 NSFX Sr.\n", "Jr."},
      {"0 @I1@ INDI\n1 NAME Robert Sargent /Shriver/\n2 NSFX  III \n", "III"},
      {"0 @I1@ INDI\n1 NAME Jan /Smit/  \n", ""},
      {"0 @I1@ INDI\n1 NAME Jan /Smit/\n1 NAME Jan /Smit/ Jr.\n", ""},
      {"0 @I1@ INDI\n1 SEX M\n", ""},
  };
  for (const auto& [text, suffix] : cases) EXPECT_EQ(name_suffix(node_from_text(text)), suffix) << text;
}

TEST(SetName, KeepsTheSuffixAndKeepsGivnAndSurnInStep) {
  struct Case {
    const char* why;
    const char* before;
    const char* given;
    const char* surname;
    const char* after;
  };
  // The trimmed arguments are compared with the stored parts first. In the first case " Jan" and
  // "Smit " match, so the double blank and the differing GIVN both survive. GIVN and SURN are
  // updated only where they already exist. The emptied given name prints two blanks after NAME:
  // one ends the tag, the other belongs to the value " /Smit/". A NAME without a value is still
  // written when both arguments are empty, so it does not pass as unchanged.
  const Case cases[] = {
      {"an unchanged name stays exactly as stored", "0 @I1@ INDI\n1 NAME Jan  /Smit/ Jr.\n2 GIVN Johannes\n", " Jan",
       "Smit ", "0 @I1@ INDI\n1 NAME Jan  /Smit/ Jr.\n2 GIVN Johannes\n"},
      {"a new given name keeps the suffix and moves GIVN, not SURN",
       "0 @I1@ INDI\n1 NAME Jan /Smit/ Jr.\n2 GIVN Jan\n2 SURN Smit\n", "Piet", "Smit",
       "0 @I1@ INDI\n1 NAME Piet /Smit/ Jr.\n2 GIVN Piet\n2 SURN Smit\n"},
      {"a new surname moves SURN and adds no GIVN", "0 @I1@ INDI\n1 NAME Jan /Smit/\n2 SURN Smit\n2 NICK Jantje\n",
       "Jan", "Bos", "0 @I1@ INDI\n1 NAME Jan /Bos/\n2 SURN Bos\n2 NICK Jantje\n"},
      {"an emptied given name takes its GIVN along", "0 @I1@ INDI\n1 NAME Jan /Smit/\n2 GIVN Jan\n", "", "Smit",
       "0 @I1@ INDI\n1 NAME  /Smit/\n"},
      {"a person without NAME gets one as first line", "0 @I1@ INDI\n1 SEX M\n", "Jan", "Smit",
       "0 @I1@ INDI\n1 NAME Jan /Smit/\n1 SEX M\n"},
      {"a NAME without value gets the formatted name", "0 @I1@ INDI\n1 NAME\n2 NICK Jan\n", "", "",
       "0 @I1@ INDI\n1 NAME  //\n2 NICK Jan\n"},
      {"only the first NAME is written", "0 @I1@ INDI\n1 NAME Jan /Smit/\n1 NAME Jan /Smid/\n", "Jan", "Smith",
       "0 @I1@ INDI\n1 NAME Jan /Smith/\n1 NAME Jan /Smid/\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Node person = node_from_text(c.before);
    // The returned reference points into person, whether the NAME was already there or has just
    // been added.
    Node& name = set_name(person, c.given, c.surname);
    EXPECT_EQ(name.tag, "NAME");
    EXPECT_EQ(name.level, 1);
    EXPECT_EQ(tree_text(person), c.after);
  }
}

TEST(NoteChildren, ListsNoteLinesInOrder) {
  Node person = node_from_text("0 @I1@ INDI\n1 NOTE a\n1 SEX M\n1 NOTE @N1@\n");
  // The pointers refer to the children of person, so it must outlive the list and keep its
  // children in place.
  const std::vector<const Node*> notes = note_children(std::as_const(person));
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0]->value, "a");
  EXPECT_EQ(notes[1]->value, "@N1@");
  EXPECT_TRUE(note_children(node_from_text("0 @I1@ INDI\n1 SEX M\n")).empty());
}

TEST(NoteText, FollowsPointersAndJoinsContinuations) {
  const Document doc = document_from_text(
      "0 @N1@ NOTE Eerste\n"
      "1 CONT tweede\n"
      "1 CONC regel\n"
      "0 @I1@ INDI\n");
  struct Case {
    const char* note;
    const char* expected;
  };
  // CONT starts a new line and CONC joins without a blank, so "tweede" and "regel" become
  // "tweederegel". For a link, the text comes from the lines under the record; for an inline note,
  // from the lines under the note itself.
  const Case cases[] = {
      {"1 NOTE @N1@", "Eerste\ntweederegel"},
      {"1 NOTE @N9@", ""},  // a pointer nobody carries
      {"1 NOTE @", ""},     // a lone at-sign is a pointer too
      {"1 NOTE @I1@", ""},  // any record's text counts, here an INDI without value
      {"1 NOTE Inline\n2 CONT rest", "Inline\nrest"},
      {"1 NOTE", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    EXPECT_EQ(note_text(doc, node_from_text(c.note)), c.expected);
  }
}

}  // namespace
}  // namespace virelda::gedcom
