#include "merge/record_takeover.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "merge/merge_fixture.hpp"
#include "support/language.hpp"

namespace virelda::merge {
namespace {

using gedcom::testing::document_from_text;
using gedcom::testing::node_from_text;
using gedcom::testing::tree_text;
using testing::session_for;
using testing::tree_of;

using SourceMap = std::map<std::string, std::optional<std::string>, std::less<>>;

constexpr std::string_view kIncoming =
    "0 @S7@ SOUR\n1 TITL Doopboek Leiden\n"
    "0 @N3@ NOTE Eerste regel\n1 CONT Tweede regel\n";

TEST(RemapIncomingPointers, FitsTheLinesToMyTree) {
  struct Case {
    const char* name;
    SourceMap sources;
    const char* node;
    const char* expected;
  };
  const Case cases[] = {
      {"an equal source of mine is cited instead",
       {{"@S7@", "@S2@"}},
       "0 @I1@ INDI\n1 BIRT\n2 SOUR @S7@\n3 PAGE 12",
       "0 @I1@ INDI\n1 BIRT\n2 SOUR @S2@\n3 PAGE 12\n"},
      {"blanks around a pointer are looked past and dropped",
       {{"@S7@", "@S2@"}},
       "0 @I1@ INDI\n1 SOUR  @S7@ ",
       "0 @I1@ INDI\n1 SOUR @S2@\n"},
      {"a source without key is not in the map: its citation goes",
       {},
       "0 @I1@ INDI\n1 BIRT\n2 SOUR @S7@\n3 PAGE 12\n2 DATE 1850",
       "0 @I1@ INDI\n1 BIRT\n2 DATE 1850\n"},
      {"a source to copy that the other file lacks: its citation goes",
       {{"@S8@", std::nullopt}},
       "0 @I1@ INDI\n1 SOUR @S8@\n1 SEX M",
       "0 @I1@ INDI\n1 SEX M\n"},
      {"a shared note becomes inline, its other lines kept",
       {},
       "0 @I1@ INDI\n1 BIRT\n2 NOTE @N3@\n3 _X y",
       "0 @I1@ INDI\n1 BIRT\n2 NOTE Eerste regel\n3 CONT Tweede regel\n3 _X y\n"},
      {"a note pointing at nothing becomes an empty note", {}, "0 @I1@ INDI\n1 NOTE @N9@", "0 @I1@ INDI\n1 NOTE \n"},
      {"a media link under an event goes, one under the record stays",
       {},
       "0 @I1@ INDI\n1 OBJE @O1@\n1 BIRT\n2 OBJE @O2@\n3 _PRIM Y",
       "0 @I1@ INDI\n1 OBJE @O1@\n1 BIRT\n"},
      {"a citation in words stays and is walked",
       {},
       "0 @I1@ INDI\n1 SOUR Doopboek\n2 NOTE @N3@",
       "0 @I1@ INDI\n1 SOUR Doopboek\n2 NOTE Eerste regel\n3 CONT Tweede regel\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const store::Project mine = tree_of("0 @S2@ SOUR\n1 TITL Doopboek\n");
    const auto session = session_for(mine, kIncoming);
    session->side.sources = c.sources;
    gedcom::Document doc = mine.doc;
    gedcom::RecordBatch edits(doc);
    TextMap copied;
    std::vector<std::string> lines;
    gedcom::Node node = node_from_text(c.node);
    remap_incoming_pointers(node, edits, *session, {copied, lines});
    edits.finish();
    EXPECT_EQ(tree_text(node), c.expected);
    EXPECT_EQ(doc, mine.doc);
    EXPECT_TRUE(lines.empty());
  }
}

TEST(RemapIncomingPointers, ASourceMyTreeLacksIsCopiedOnceForAllItsCitations) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  const store::Project mine = tree_of("0 @S1@ SOUR\n1 TITL A\n0 @S4@ SOUR\n1 TITL B\n0 TRLR\n");
  const auto session = session_for(mine, kIncoming);
  session->side.sources = {{"@S7@", std::nullopt}};
  gedcom::Document doc = mine.doc;
  gedcom::RecordBatch edits(doc);
  TextMap copied;
  std::vector<std::string> lines;
  gedcom::Node first = node_from_text("0 @I1@ INDI\n1 SOUR @S7@");
  gedcom::Node second = node_from_text("0 @I2@ INDI\n1 BIRT\n2 SOUR @S7@\n3 PAGE 4");
  remap_incoming_pointers(first, edits, *session, {copied, lines});
  remap_incoming_pointers(second, edits, *session, {copied, lines});
  edits.finish();
  EXPECT_EQ(tree_text(first), "0 @I1@ INDI\n1 SOUR @S5@\n");
  EXPECT_EQ(tree_text(second), "0 @I2@ INDI\n1 BIRT\n2 SOUR @S5@\n3 PAGE 4\n");
  EXPECT_EQ(tree_text(doc),
            "0 @S1@ SOUR\n1 TITL A\n0 @S4@ SOUR\n1 TITL B\n0 @S5@ SOUR\n1 TITL Doopboek Leiden\n0 TRLR\n");
  EXPECT_EQ(copied, (TextMap{{"@S7@", "@S5@"}}));
  EXPECT_EQ(lines, std::vector<std::string>{"+ bron Doopboek Leiden -> @S5@"});
}

TEST(RemapIncomingPointers, ACopiedSourceLeavesWhatTiesItToTheOtherFile) {
  const store::Project mine = tree_of("");
  const auto session = session_for(mine,
                                   "0 @S7@ SOUR\n1 TITL Doopboek\n1 AUTH Kerk\n1 PUBL Leiden\n1 REPO @R1@\n"
                                   "1 REPO Archief Leiden\n1 CHAN\n2 DATE 1 JAN 2000\n1 RIN 12\n1 OBJE @O1@\n"
                                   "1 NOTE @N3@\n2 _X weg\n1 DATA\n2 NOTE @N3@\n"
                                   "0 @N3@ NOTE Eerste regel\n1 CONT Tweede regel\n");
  session->side.sources = {{"@S7@", std::nullopt}};
  gedcom::Document doc = mine.doc;
  gedcom::RecordBatch edits(doc);
  TextMap copied;
  std::vector<std::string> lines;
  gedcom::Node node = node_from_text("0 @I1@ INDI\n1 SOUR @S7@");
  remap_incoming_pointers(node, edits, *session, {copied, lines});
  edits.finish();
  EXPECT_EQ(tree_text(doc),
            "0 @S1@ SOUR\n1 TITL Doopboek\n1 AUTH Kerk\n1 PUBL Leiden\n1 REPO Archief Leiden\n"
            "1 NOTE Eerste regel\n2 CONT Tweede regel\n1 DATA\n2 NOTE @N3@\n");
}

TEST(ApplySourceChange, AttachesTheCitationWhereItsFactIs) {
  struct Case {
    const char* name;
    const char* fact;
    const char* target;
    const char* id;
    const char* person;
    bool attached;
    const char* expected;
  };
  const Case cases[] = {
      {"a fact my person lacks is added for it", "BIRT", "@I1@", "P|SOUR:x", "0 @I1@ INDI\n1 NAME Jan /Smit/", true,
       "0 @I1@ INDI\n1 NAME Jan /Smit/\n1 BIRT\n2 SOUR @S1@\n3 PAGE 4\n"},
      {"of two births the first gets it", "BIRT", "@I1@", "P|SOUR:x",
       "0 @I1@ INDI\n1 BIRT\n2 DATE 1850\n1 BIRT\n2 DATE 1851", true,
       "0 @I1@ INDI\n1 BIRT\n2 DATE 1850\n2 SOUR @S1@\n3 PAGE 4\n1 BIRT\n2 DATE 1851\n"},
      {"without a fact it becomes the last line", "", "@I1@", "P|SOUR:x", "0 @I1@ INDI\n1 BIRT\n2 DATE 1850\n1 SEX M",
       true, "0 @I1@ INDI\n1 BIRT\n2 DATE 1850\n1 SEX M\n1 SOUR @S1@\n2 PAGE 4\n"},
      {"an equal citation already there does not stop it", "", "@I1@", "P|SOUR:x", "0 @I1@ INDI\n1 SOUR @S1@\n2 PAGE 4",
       true, "0 @I1@ INDI\n1 SOUR @S1@\n2 PAGE 4\n1 SOUR @S1@\n2 PAGE 4\n"},
      {"a family gets it too", "MARR", "@F1@", "P|SOUR:x", "0 @F1@ FAM\n1 HUSB @I1@", true,
       "0 @F1@ FAM\n1 HUSB @I1@\n1 MARR\n2 SOUR @S1@\n3 PAGE 4\n"},
      {"an id the session keeps no citation for", "", "@I1@", "P|SOUR:other", "0 @I1@ INDI\n1 SEX M", false,
       "0 @I1@ INDI\n1 SEX M\n"},
      {"a record that is not there", "", "@I9@", "P|SOUR:x", "0 @I1@ INDI\n1 SEX M", false, "0 @I1@ INDI\n1 SEX M\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store::Project mine = tree_of(std::string("0 @S1@ SOUR\n1 TITL Doopboek\n") + c.person);
    const auto session = session_for(mine, "0 @S2@ SOUR\n1 TITL Doopboek\n");
    session->side.sources = {{"@S2@", "@S1@"}};
    session->side.citations.emplace("P|SOUR:x", TakenCitation{c.fact, node_from_text("2 SOUR @S2@\n3 PAGE 4")});
    TextMap copied;
    std::vector<std::string> lines;
    gedcom::RecordBatch edits(mine.doc);
    EXPECT_EQ(apply_source_change(edits, *session, c.target, c.id, {copied, lines}), c.attached);
    edits.finish();
    EXPECT_EQ(tree_text(*mine.doc.records.at(1)), c.expected);
    EXPECT_EQ(session->side.citations.size(), 1u);
  }
}

TEST(ApplySourceChange, ACitationWhoseSourceCannotBeKeptIsNotAttached) {
  store::Project mine = tree_of("0 @I1@ INDI\n1 SEX M\n");
  const auto session = session_for(mine, "");
  session->side.citations.emplace("P|SOUR:x", TakenCitation{"", node_from_text("1 SOUR @S2@")});
  TextMap copied;
  std::vector<std::string> lines;
  gedcom::RecordBatch edits(mine.doc);
  EXPECT_FALSE(apply_source_change(edits, *session, "@I1@", "P|SOUR:x", {copied, lines}));
  edits.finish();
  EXPECT_EQ(tree_text(mine.doc), "0 @I1@ INDI\n1 SEX M\n");
}

TEST(TagTakenOver, LeavesTheLinesThatTieAPersonIntoTheOtherFile) {
  for (const char* tag : {"RIN", "FAMC", "FAMS", "OBJE", "NOTE", "CHAN", "ALIA", "ASSO"})
    EXPECT_FALSE(tag_taken_over(tag)) << tag;
  for (const char* tag : {"NAME", "SEX", "BIRT", "SOUR", "_UID", "RESI", "note", "FAM"})
    EXPECT_TRUE(tag_taken_over(tag)) << tag;
}

TEST(KeepsPointer, RefusesOnlyPointersToNoRecordOfMine) {
  struct Case {
    const char* line;
    bool kept;
  };
  const Case cases[] = {
      {"1 SOUR @S1@", true}, {"1 SOUR @S9@", false}, {"1 ASSO @VOID@", true}, {"1 NOTE @@", true},
      {"1 SOUR @I1", true},  {"1 NOTE tekst", true}, {"1 BIRT", true},        {"1 SOUR  @S9@", true},
  };
  const XrefSet known = {"@S1@", "@I1@"};
  for (const Case& c : cases) EXPECT_EQ(keeps_pointer(known, node_from_text(c.line)), c.kept) << c.line;
  EXPECT_FALSE(keeps_pointer({}, node_from_text("1 SOUR @I1@")));
  EXPECT_TRUE(keeps_pointer({}, node_from_text("1 SOUR @VOID@")));
}

TEST(DropDanglingPointers, RemovesPointersToAbsentRecordsAtEveryDepth) {
  gedcom::Node person =
      node_from_text("0 @I1@ INDI\n1 SOUR @S9@\n2 PAGE 3\n1 BIRT\n2 SOUR @S1@\n3 NOTE @N4@\n2 _AGNT @I7@\n1 FAMS @F1@");
  drop_dangling_pointers(person, XrefSet{"@S1@", "@F1@", "@I1@"});
  EXPECT_EQ(tree_text(person), "0 @I1@ INDI\n1 BIRT\n2 SOUR @S1@\n1 FAMS @F1@\n");
}

}  // namespace
}  // namespace virelda::merge
