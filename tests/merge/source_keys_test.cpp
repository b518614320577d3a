#include "merge/source_keys.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gedcom/tree_text.hpp"

namespace virelda::merge {
namespace {

using gedcom::testing::document_from_text;

const gedcom::Document kTree = document_from_text(R"(0 @S1@ SOUR
1 TITL Parish register Leiden
0 @S2@ SOUR
1 TITL PARISH REGISTER, LEIDEN.
0 @S3@ SOUR
1 REPO @R1@
0 @S4@ SOUR
1 TITL ?!
1 AUTH --
0 @S5@ SOUR
1 TITL Doop
1 AUTH Jan de Vries
1 PUBL Leiden
1 PUBL Delft
1 NOTE Eerste
2 CONT deel
1 NOTE @N1@
1 NOTE @N9@
1 NOTE ...
0 @S6@ SOUR
1 NOTE Eerste deel
0 @S7@ SOUR
1 NOTE @N2@
0 @N1@ NOTE Tweede
0 @N2@ NOTE Eerste
1 CONC deel
0 @I1@ INDI
1 SOUR @S1@
2 PAGE p. 12
1 SOUR  @S2@ 
1 SOUR @S3@
1 SOUR @S99@
1 SOUR Burgerlijke stand
1 SOUR ...
1 SOUR
2 PAGE p. 3
1 BIRT
2 SOUR Akte 12,
3 CONT Leiden
0 @S0056@ SOUR
1 TITL @S56@
0 @S0057@ SOUR
1 TITL @S57@
1 AUTH Jan de Vries
)");

const gedcom::Node& person() { return kTree.records[9].get(); }

TEST(SourceKey, TheSameSourceUnderOtherXrefsAndSpellingsHasTheSameKey) {
  EXPECT_EQ(source_key(kTree.records, "@S1@"), "parishregisterleiden|||||");
  EXPECT_EQ(source_key(kTree.records, "@S2@"), source_key(kTree.records, "@S1@"));
}

TEST(SourceKey, EmptyWithoutContentsOrRecord) {
  EXPECT_EQ(source_key(kTree.records, "@S3@"), "");  // only a REPO line
  EXPECT_EQ(source_key(kTree.records, "@S4@"), "");  // lines that fold to nothing
  EXPECT_EQ(source_key(kTree.records, "@S99@"), "");
  EXPECT_EQ(source_key(kTree.records, "S1"), "");  // looked up with its at-signs
  EXPECT_EQ(source_key(kTree.records, ""), "");
}

// Gramps gives a source without a title its former xref as the title; that
// title says nothing, so the source is as empty as it was.
TEST(SourceKey, ATitleThatIsOnlyAnXrefIsNoTitle) {
  EXPECT_EQ(source_key(kTree.records, "@S0056@"), "");
  EXPECT_EQ(source_key(kTree.records, "@S0057@"), "||jandevries|||");
}

// The first line of each tag counts; notes in order, pointer notes by the text
// of their record, notes that fold to nothing (or point to nothing) left out.
TEST(SourceKey, SixPartsWithTheNotesJoinedByBlanks) {
  EXPECT_EQ(source_key(kTree.records, "@S5@"), "doop||jandevries|leiden||eerstedeel tweede");
  EXPECT_EQ(source_note_keys(kTree.records, kTree.records[4].get()),
            (std::vector<std::string>{"eerstedeel", "tweede"}));
}

TEST(SourceKey, AnInlineNoteAndTheSameNoteAsARecordGiveTheSameKey) {
  EXPECT_EQ(source_key(kTree.records, "@S6@"), "|||||eerstedeel");
  EXPECT_EQ(source_key(kTree.records, "@S7@"), source_key(kTree.records, "@S6@"));
}

TEST(CollectCitation, KeysAndPagesOfEachCitation) {
  std::vector<Citation> citations;
  for (const gedcom::Node& line : person().children) {
    if (line.tag == "SOUR") collect_citation(kTree.records, citations, "", line);
  }
  const gedcom::Node& birth = *person().child("BIRT");
  collect_citation(kTree.records, citations, "BIRT", *birth.child("SOUR"));

  const std::vector<gedcom::Node>& lines = person().children;
  const std::vector<Citation> expected = {
      {"", "parishregisterleiden|||||", "p12", &lines[0]},
      {"", "parishregisterleiden|||||", "", &lines[1]},  // blanks around the pointer trimmed
      // @S3@ has no key, @S99@ no record, "..." folds to nothing, the empty line too
      {"", "TEXT:burgerlijkestand", "", &lines[4]},
      {"BIRT", "TEXT:akte12leiden", "", birth.child("SOUR")},
  };
  EXPECT_EQ(citations, expected);
}

}  // namespace
}  // namespace virelda::merge
