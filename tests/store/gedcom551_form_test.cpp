#include "store/gedcom551_form.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "gedcom/reader.hpp"
#include "gedcom/writer.hpp"
#include "store/gedcom_text.hpp"
#include "store/project.hpp"

namespace virelda::store {
namespace {

using gedcom::Node;
using testing::record_from;
using testing::text_of;

std::string to_551(std::string_view text) {
  Node record = record_from(text);
  node_to_551(record);
  return text_of(record);
}

TEST(NodeTo551, RewritesLinesForA551File) {
  struct Case {
    const char* name;
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"interpreted date", "0 @I1@ INDI\n1 BIRT\n2 DATE 1850\n3 PHRASE zomer\n",
       "0 @I1@ INDI\n1 BIRT\n2 DATE INT 1850 (zomer)\n"},
      {"date phrase alone", "0 @I1@ INDI\n1 BIRT\n2 DATE\n3 PHRASE onbekend\n",
       "0 @I1@ INDI\n1 BIRT\n2 DATE (onbekend)\n"},
      {"phrase with lines stays", "0 @I1@ INDI\n1 BIRT\n2 DATE 1850\n3 PHRASE zomer\n4 NOTE n\n",
       "0 @I1@ INDI\n1 BIRT\n2 DATE 1850\n3 PHRASE zomer\n4 NOTE n\n"},
      {"second phrase stays", "0 @I1@ INDI\n1 BIRT\n2 DATE  1850 \n3 PHRASE a\n3 PHRASE b\n",
       "0 @I1@ INDI\n1 BIRT\n2 DATE INT 1850 (a)\n3 PHRASE b\n"},
      {"FORM under FILE goes", "0 @O1@ OBJE\n1 FILE a.jpg\n2 FORM image/jpeg\n3 MEDI PHOTO\n1 FORM JPEG\n",
       "0 @O1@ OBJE\n1 FILE a.jpg\n1 FORM JPEG\n"},
      {"void pointers", "0 @I1@ INDI\n1 ASSO @VOID@\n1 FAMC @VOID@\n1 SOUR @VOID@\n2 PAGE 12\n1 FAMS @F1@\n",
       "0 @I1@ INDI\n1 SOUR\n2 PAGE 12\n1 FAMS @F1@\n"},
      {"escape is text", "0 @I1@ INDI\n1 BIRT\n2 DATE @#DJULIAN@ 1700\n",
       "0 @I1@ INDI\n1 BIRT\n2 DATE @#DJULIAN@ 1700\n"},
      {"calendar word", "0 @I1@ INDI\n1 BIRT\n2 DATE JULIAN 1700\n3 PHRASE zomer\n",
       "0 @I1@ INDI\n1 BIRT\n2 DATE INT @#DJULIAN@ 1700 (zomer)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(to_551(c.in), c.out);
  }
}

// 5.5.1 has no link without a pointer, and other programs stop at one: a void
// link goes, and what its sub-lines say stays with the record as a note.
TEST(NodeTo551, AVoidLinkWithSubLinesBecomesANoteOfTheRecord) {
  EXPECT_EQ(to_551("0 @I1@ INDI\n1 NAME Jan /Smit/\n1 FAMS @VOID@\n2 NOTE Tweede vrouw onbekend.\n1 FAMS @F1@\n"
                   "1 FAMC @VOID@\n2 PEDI ADOPTED\n1 ADOP\n2 FAMC @VOID@\n3 ADOP BOTH\n"
                   "1 ASSO @VOID@\n2 ROLE GODP\n2 NOTE @N1@\n"),
            "0 @I1@ INDI\n1 NAME Jan /Smit/\n1 FAMS @F1@\n1 ADOP\n"
            "1 NOTE 1 FAMS\n2 CONT 2 NOTE Tweede vrouw onbekend.\n"
            "1 NOTE 1 FAMC\n2 CONT 2 PEDI ADOPTED\n"
            "1 NOTE 1 ASSO\n2 CONT 2 ROLE GODP\n2 CONT 2 NOTE @@N1@@\n"
            "1 NOTE 2 FAMC\n2 CONT 3 ADOP BOTH\n");
  EXPECT_EQ(to_551("0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @VOID@\n2 PHRASE Doodgeboren zoon\n1 CHIL @VOID@\n"),
            "0 @F1@ FAM\n1 HUSB @I1@\n1 NOTE 1 CHIL\n2 CONT 2 PHRASE Doodgeboren zoon\n");
}

TEST(NodeTo551, CutsLongValuesIntoConcLines) {
  const std::string a240(240, 'a'), b240(240, 'b'), c120(120, 'c');
  EXPECT_EQ(to_551("0 @N1@ NOTE " + a240 + b240 + c120 + "\n"),
            "0 @N1@ NOTE " + a240 + "\n1 CONC " + b240 + "\n1 CONC " + c120 + "\n");

  // Cuts fall before a blank, which then starts the next piece.
  const std::string x200(200, 'x'), y100(100, 'y');
  EXPECT_EQ(to_551("0 @N1@ NOTE " + x200 + " " + y100 + "\n"), "0 @N1@ NOTE " + x200 + "\n1 CONC  " + y100 + "\n");

  // The note's own CONC lines come first, each CONT is followed by its own.
  const std::string long_note = a240 + b240;
  const std::string long_cont = c120 + c120 + "d";
  EXPECT_EQ(to_551("0 @N1@ NOTE " + long_note + "\n1 CONT " + long_cont + "\n1 CONC " + long_note + "\n"),
            "0 @N1@ NOTE " + a240 + "\n1 CONC " + b240 + "\n1 CONT " + c120 + c120 + "\n1 CONC d\n1 CONC " + long_note +
                "\n");

  EXPECT_EQ(to_551("0 @I1@ INDI\n1 FAMS @F1@\n"), "0 @I1@ INDI\n1 FAMS @F1@\n");
}

// A value with a line break (from an edit, or a line the reader joined into
// it) must not reach the file raw: the break would start a line of its own,
// which could be read as a new record.
TEST(NodeTo551, LineBreaksBecomeContLines) {
  struct Case {
    const char* name;
    std::string value;
    const char* out;
  };
  const Case cases[] = {
      {"LF", "Regel 1\n0 @I9@ INDI", "0 @N1@ NOTE Regel 1\n1 CONT 0 @I9@ INDI\n"},
      {"CR LF", "a\r\nb", "0 @N1@ NOTE a\n1 CONT b\n"},
      {"lone CR", "a\rb", "0 @N1@ NOTE a\n1 CONT b\n"},
      {"empty line kept", "a\n\nb\n", "0 @N1@ NOTE a\n1 CONT \n1 CONT b\n1 CONT \n"},
      {"pointer shape", "@a\nb@", "0 @N1@ NOTE @a\n1 CONT b@\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Node note(0, "NOTE", c.value);
    note.xref = "@N1@";
    node_to_551(note);
    EXPECT_EQ(text_of(note), c.out);
  }

  Node note(0, "NOTE", "a");
  note.xref = "@N1@";
  note.add_child(Node(1, "CONT", "b\nc"));
  note.add_child(Node(1, "CONC", "d\ne"));
  note.add_child(Node(1, "SOUR", "x\n1 @S9@ SOUR"));
  node_to_551(note);
  EXPECT_EQ(text_of(note), "0 @N1@ NOTE a\n1 CONT b\n1 CONT c\n1 CONC d\n1 CONT e\n1 SOUR x\n2 CONT 1 @S9@ SOUR\n");
}

TEST(NodeTo551, InjectedLinesDoNotSurviveAWriteAndRead) {
  gedcom::Document doc;
  Node person(0, "INDI");
  person.xref = "@I1@";
  person.add_child(Node(1, "NAME", "Jan\n0 @I2@ INDI\n1 NAME Nep\r0 TRLR"));
  doc.records.emplace_back(std::move(person));
  doc.records.emplace_back(Node(0, "TRLR"));
  node_to_551(doc.records.front().edit());

  auto back = gedcom::parse_gedcom(gedcom::write_gedcom(doc));
  ASSERT_TRUE(back.has_value());
  ASSERT_EQ(back->records.size(), 2u);
  EXPECT_EQ(back->records[0]->child("NAME")->full_text(), "Jan\n0 @I2@ INDI\n1 NAME Nep\n0 TRLR");
}

// The export passes over the records may_change_in_551 is sure of. Each of
// these is one rule's case: a record the form changes is never passed over,
// and a record it leaves alone is.
TEST(MayChangeIn551, NamesEveryRecordTheFormChanges) {
  const std::string long_text(241, 'x');
  const std::string longest(240, 'x');
  const std::string cases[] = {
      "0 @I1@ INDI\n1 NAME Jan /Smit/\n1 BIRT\n2 DATE 1 JAN 1850\n2 PLAC Gent\n1 FAMS @F1@\n",
      "0 @I1@ INDI\n1 BIRT\n2 DATE 1850\n3 PHRASE zomer\n",
      "0 @I1@ INDI\n1 BIRT\n2 DATE JULIAN 1700\n",
      "0 @I1@ INDI\n1 BIRT\n2 DATE @#DJULIAN@ 1700\n",
      "0 @O1@ OBJE\n1 FILE a.jpg\n2 FORM image/jpeg\n",
      "0 @O1@ OBJE\n1 FILE a.jpg\n1 FORM JPEG\n",
      "0 @I1@ INDI\n1 ASSO @VOID@\n",
      "0 @I1@ INDI\n1 SOUR @VOID@\n2 PAGE 12\n",
      "0 @I1@ INDI\n1 FAMC @VOID@\n2 PEDI ADOPTED\n",
      "0 @I1@ INDI\n1 ADOP\n2 FAMC @VOID@\n3 ADOP BOTH\n",
      "0 @N1@ NOTE " + long_text + "\n",
      "0 @N1@ NOTE " + longest + "\n",
      "0 @N1@ NOTE kort\n1 CONT " + long_text + "\n",
      "0 @N1@ NOTE kort\n1 CONC " + long_text + "\n1 CONT regel\n",
      "0 @I1@ INDI\n1 NOTE @N1@\n1 _LONG @" + long_text + "@\n",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    const Node record = record_from(text);
    Node converted = record;
    node_to_551(converted);
    EXPECT_EQ(may_change_in_551(record), !(converted == record));
  }
  // A line break inside a value is no line of the fixture's text.
  Node broken = record_from("0 @N1@ NOTE a\n1 CONT b\n");
  broken.value = "a\nb";
  EXPECT_TRUE(may_change_in_551(broken));
  broken = record_from("0 @N1@ NOTE a\n1 CONC b\n");
  broken.children.front().value = "b\rc";
  EXPECT_TRUE(may_change_in_551(broken));
}

// Every record of every public file, as the open tree holds it, that the
// export passes over is one the form leaves as it is; a rule added to
// node_to_551 but not to may_change_in_551 fails here.
TEST(MayChangeIn551, RecordsPassedOverAreLeftAsTheFormWouldLeaveThem) {
  const std::filesystem::path corpus = std::filesystem::path(VIRELDA_TESTDATA) / "gedcom";
  if (!std::filesystem::is_directory(corpus)) GTEST_SKIP() << "public test files not present at " << corpus;
  std::size_t passed_over = 0;
  std::size_t converted_count = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".ged") continue;
    auto project = open_document(entry.path());
    if (!project) continue;
    SCOPED_TRACE(entry.path().string());
    for (const gedcom::Record& record : project->doc.records) {
      Node converted = *record;
      node_to_551(converted);
      if (may_change_in_551(*record)) {
        ++converted_count;
        continue;
      }
      ++passed_over;
      EXPECT_TRUE(converted == *record) << record->tag.view() << " " << record->xref.view();
    }
  }
  EXPECT_GT(passed_over, 0u);
  EXPECT_GT(converted_count, 0u);
}

TEST(IsPointer, IsStrict) {
  for (const char* yes : {"@I1@", "@VOID@", "@@@"}) EXPECT_TRUE(is_pointer(yes)) << yes;
  for (const char* no : {"@@", "@I 1@", "@#X@", "@#DJULIAN@", "I1", "@I1", ""}) EXPECT_FALSE(is_pointer(no)) << no;
}

TEST(MergeConc, JoinsIntoTheTextItContinues) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"0 @N1@ NOTE ab\n1 CONC cd\n1 CONT ef\n1 CONC gh\n", "0 @N1@ NOTE abcd\n1 CONT efgh\n"},
      {"0 @N1@ NOTE\n1 CONC x\n", "0 @N1@ NOTE x\n"},
      {"0 @N1@ NOTE\n1 CONT\n1 CONC x\n", "0 @N1@ NOTE \n1 CONT x\n"},
      {"0 @N1@ NOTE a\n1 SOUR @S1@\n1 CONC b\n", "0 @N1@ NOTE ab\n1 SOUR @S1@\n"},
      {"0 @N1@ NOTE\n1 CONT a\n", "0 @N1@ NOTE\n1 CONT a\n"},  // no CONC: the value stays absent
      {"0 @I1@ INDI\n1 NOTE a\n2 CONC b\n1 NOTE c\n2 CONT d\n3 CONC e\n",
       "0 @I1@ INDI\n1 NOTE ab\n1 NOTE c\n2 CONT de\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    Node record = record_from(c.in);
    merge_conc(record);
    EXPECT_EQ(text_of(record), c.out);
  }
}

TEST(SetLevels, NumbersTheWholeSubtree) {
  Node file = record_from("0 FILE a\n1 FORM b\n2 MEDI c\n1 TITL d\n");
  set_levels(file, 1);
  EXPECT_EQ(text_of(file), "1 FILE a\n2 FORM b\n3 MEDI c\n2 TITL d\n");
}

}  // namespace
}  // namespace virelda::store
