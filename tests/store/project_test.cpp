/*
 * Checks how a GEDCOM file is opened into a Project, what Status reports about it, and how the
 * undo history behaves. open_document reads and adjusts the tree, build_status derives counts,
 * findings and undo flags from the Project, and serialize_status turns that into JSON. The undo
 * tests call push_undo_snapshot before an edit, since the snapshot is the state that undo_step
 * returns to; redo_step then goes forward again. Fixtures are small texts written to a TempDir,
 * sample files from the fixtures folder, or trees built in memory.
 */
#include "store/project.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/texts.hpp"
#include "support/language.hpp"
#include "support/temp_dir.hpp"

namespace virelda::store {
namespace {

using testing::TempDir;

// Makes a tree whose size in lines is known, for the limit on the undo history. The NOTE is a line
// itself, so the loop starts at 1: for 10 lines it adds 9 CONT children. A count of 0 still gives
// one line.
Project project_with_lines(std::size_t lines) {
  Project project = new_project();
  // A new project already has records of its own, which would add to the count.
  project.doc.records.clear();
  gedcom::Node note(0, "NOTE", "x");
  for (std::size_t i = 1; i < lines; ++i) note.children.emplace_back(1, "CONT", "y");
  project.doc.records.emplace_back(std::move(note));
  return project;
}

TEST(OpenDocument, DecidesTheVersionFromTheHeader) {
  struct Case {
    const char* text;
    bool v551;
  };
  // The first value has an extra space before 7.0 and still counts as version 7. Where VERS, GEDC
  // or the whole header is missing, the file is taken for 5.5.1.
  const Case cases[] = {
      {"0 HEAD\n1 GEDC\n2 VERS  7.0\n0 TRLR\n", false},
      {"0 HEAD\n1 GEDC\n2 VERS 5.5.1\n0 TRLR\n", true},
      {"0 HEAD\n1 GEDC\n2 FORM LINEAGE-LINKED\n0 TRLR\n", true},
      {"0 HEAD\n1 SOUR x\n0 TRLR\n", true},
      {"0 @I1@ INDI\n0 TRLR\n", true},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto project = open_document(dir.write("tree.ged", c.text));
    ASSERT_TRUE(project.has_value()) << project.error();
    EXPECT_EQ(project->v551, c.v551);
    // An older version alone does not make the project dirty; that takes a change to the tree.
    EXPECT_FALSE(project->dirty);
    EXPECT_EQ(build_status(*project).v551, c.v551);
  }
}

TEST(OpenDocument, CountsRewrittenValuesAndLeftovers) {
  TempDir dir;
  const auto path = dir.write("tree.ged",
                              "0 HEAD\n0 @I1@ INDI\n1 RESI\n2 TYPE Jeugd\n1 _MREL x\n0 @O1@ OBJE\n1 _KIND PORTRET\n"
                              "0 @T1@ _TASK\n0 TRLR\n");
  auto project = open_document(path);
  ASSERT_TRUE(project.has_value()) << project.error();
  EXPECT_EQ(project->migrated, 2u);
  EXPECT_EQ(project->ages, 2u);
  // Rewriting values at opening makes the tree differ from its file, so the project is dirty
  // before anyone edits it.
  EXPECT_TRUE(project->dirty);
  const Status status = build_status(*project);
  EXPECT_TRUE(status.dirty);
  EXPECT_EQ(status.individuals, 1u);
  EXPECT_EQ(status.media, 1u);
  EXPECT_EQ(status.file_name, "tree.ged");
}

// Nothing the reader puts right or passes over goes untold: lines it joined to
// the line before them, by number, and xrefs that more than one record has.
TEST(OpenDocument, TellsWhatItFoundInTheFile) {
  TempDir dir;
  const auto path =
      dir.write("tree.ged",
                "0 HEAD\n0 @I2@ INDI\n1 NAME Jan\n0 @I3@INDI\n1 NOTE a\nb\nc\n1 NAME x\nd\n"
                "0 @I5@ INDI\n1 NAME A\n0 @F1@ FAM\n0 @I5@ INDI\n1 NAME B\n0 @I5@ INDI\n0 @F1@ FAM\n0 TRLR\n");
  auto project = open_document(path);
  ASSERT_TRUE(project.has_value()) << project.error();
  const Status status = build_status(*project);
  // "0 @I3@INDI" lacks a space but is read as a person, without a finding. With @I2@ and the three
  // records named @I5@ that makes five: records sharing an xref are counted separately.
  EXPECT_EQ(status.individuals, 5u);
  EXPECT_EQ(status.findings, (std::vector<std::string>{
                                 "lines 6-7: not GEDCOM lines, added as text to the line before them",
                                 "line 9: not a GEDCOM line, added as text to the line before it",
                                 "@I5@ stands for 3 records; a link to it leads to the first",
                                 "@F1@ stands for 2 records; a link to it leads to the first",
                             }));
  const std::string json = serialize_status(status).dump();
  // Compares from "v551" to the end, which leaves out the path and the revision, values that
  // differ from run to run.
  EXPECT_EQ(json.substr(json.find(R"("v551")")),
            R"("v551":true,"findings":["lines 6-7: not GEDCOM lines, added as text to the line before them",)"
            R"("line 9: not a GEDCOM line, added as text to the line before it",)"
            R"("@I5@ stands for 3 records; a link to it leads to the first",)"
            R"("@F1@ stands for 2 records; a link to it leads to the first"]})");

  // Findings are worded when the status is built, not when the file is opened, so the same project
  // answers in the language set at that moment.
  base::DUTCH.store(true);
  const Status dutch = build_status(*project);
  // Reset before the checks, because the flag is shared by the whole process and other tests
  // expect English.
  base::DUTCH.store(false);
  EXPECT_EQ(dutch.findings.front(), "regels 6-7: geen GEDCOM-regels, als tekst bij de regel ervoor gevoegd");
  EXPECT_EQ(dutch.findings.back(), "@F1@ staat voor 2 records; een verwijzing ernaar komt bij het eerste uit");

  // This header names no character set either, but the text is plain ASCII, so there is nothing to
  // tell.
  auto clean = open_document(dir.write("clean.ged", "0 HEAD\n0 @I1@ INDI\n0 TRLR\n"));
  ASSERT_TRUE(clean.has_value()) << clean.error();
  EXPECT_TRUE(build_status(*clean).findings.empty());
}

// Files as other programs and sites write them: an indented export, UTF-16
// without a byte-order mark, UTF-8 under no or another character set, DOS
// code page 437, no header at all, an ANSEL accent before a CONC line. Each
// opens with its persons and letters, and what the reader did beyond the
// file's word is told.
TEST(OpenDocument, ReadsWhatOtherProgramsWrite) {
  struct Case {
    const char* file;
    std::size_t individuals;
    const char* name;  // of @I1@
    // What the status reports, which need not be what the file was written in: the code page 437
    // file shows UTF-8, while the UTF-16 files keep their own name.
    const char* encoding;
    std::vector<std::string> findings;
  };
  const Case cases[] = {
      {"indented.ged",
       3,
       "Harald /Unander/",
       "UTF-8",
       {"24 lines are indented and were read as GEDCOM lines, the first is line 2"}},
      {"utf16le-without-mark.ged", 1, "Łukasz /Źdźbło/", "UTF-16LE", {}},
      {"utf16be-without-mark.ged", 1, "Łukasz /Źdźbło/", "UTF-16BE", {}},
      {"utf8-without-char.ged",
       1,
       "Céline /Dubois/",
       "UTF-8",
       {"the file names no character set, but it is UTF-8 and was read as such"}},
      {"utf8-declared-ansel.ged",
       1,
       "Jiří /Dvořák/",
       "UTF-8",
       {"the file names the character set ANSEL, but it is UTF-8 and was read as such"}},
      {"ibmpc.ged", 1, "John Charles /Frémont/", "UTF-8", {}},
      {"without-header.ged",
       1,
       "Zoë /Łukasiewicz/",
       "UTF-8",
       {"the file names no character set, but it is UTF-8 and was read as such"}},
      {"ansel-accent-before-conc.ged", 1, "Jean /Dupont/", "UTF-8", {}},
  };
  const std::filesystem::path folder = std::filesystem::path(VIRELDA_FIXTURES) / "other-programs";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    auto project = open_document(folder / c.file);
    ASSERT_TRUE(project.has_value()) << project.error();
    const Status status = build_status(*project);
    EXPECT_EQ(status.individuals, c.individuals);
    EXPECT_EQ(status.encoding, c.encoding);
    EXPECT_EQ(status.findings, c.findings);
    const gedcom::Record* person = gedcom::find_record(project->doc.records, "@I1@");
    // Ends the test here when the person is missing, since the next line dereferences the pointer.
    ASSERT_NE(person, nullptr);
    EXPECT_EQ((*person)->child_value("NAME"), c.name);
  }

  auto indented = open_document(folder / "indented.ged");
  ASSERT_TRUE(indented.has_value());
  // find_record returns a pointer to a Record, and a Record dereferences to its Node, hence two
  // stars. The checks below show that the indented lines kept their levels: DATE is still under
  // MARR.
  const gedcom::Node& family = **gedcom::find_record(indented->doc.records, "@F1@");
  EXPECT_EQ(family.child_values("CHIL"), std::vector<std::string>{"@I3@"});
  EXPECT_EQ(family.child("MARR")->child_value("DATE"), "1885");

  auto ansel = open_document(folder / "ansel-accent-before-conc.ged");
  // In ANSEL an accent precedes its letter, so here the two stand on different lines. They can be
  // combined only once the CONC text has been joined to the note.
  ASSERT_TRUE(ansel.has_value());
  EXPECT_EQ((*gedcom::find_record(ansel->doc.records, "@I1@"))->child("NOTE")->full_text(),
            "Het arrêté van de rechtbank");
}

TEST(OpenDocument, AnswersReadAndParseErrors) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  TempDir dir;
  const auto missing = dir / "missing.ged";
  auto project = open_document(missing);
  ASSERT_FALSE(project.has_value());
  // What follows the path is the system's own message, so just the start is compared.
  EXPECT_EQ(project.error().rfind(missing.string() + ": ", 0), 0u) << project.error();

  // Going from level 0 straight to level 2 is an error, and the message must name the line where
  // it happens.
  auto broken = open_document(dir.write("broken.ged", "0 HEAD\n2 VERS 5.5.1\n"));
  ASSERT_FALSE(broken.has_value());
  EXPECT_NE(broken.error().find("regel 2"), std::string::npos) << broken.error();
}

TEST(NewProject, IsAnUnsavedEmptyTree) {
  const Project project = new_project();
  // The whole text is compared, so the order of the fields counts too. The revision is taken from
  // the project because its value is not fixed.
  EXPECT_EQ(serialize_status(build_status(project)).dump(),
            R"({"path":null,"file_name":null,"dirty":true,"can_undo":false,"can_redo":false,)"
            R"("individuals":0,"families":0,"media":0,"encoding":"UTF-8","migrated":0,"ages":0,)"
            R"("revision":)" +
                std::to_string(project.revision) + R"(,"v551":false,"findings":[]})");
  EXPECT_FALSE(project.doc.lf_only);
  EXPECT_TRUE(project.doc.final_newline);
  EXPECT_EQ(project.doc.records.size(), 3u);
}

TEST(UndoHistory, KeepsAtMostThirtySnapshots) {
  Project project = new_project();
  // The snapshots are identical and are still kept as separate steps; 31 pushes leave 30.
  for (int i = 0; i < 31; ++i) push_undo_snapshot(project);
  EXPECT_EQ(project.undo.size(), 30u);
  for (int i = 0; i < 30; ++i) {
    EXPECT_TRUE(build_status(project).can_undo);
    undo_step(project);
  }
  EXPECT_FALSE(build_status(project).can_undo);
  // Undone steps are not lost: all thirty now wait in redo.
  EXPECT_EQ(project.redo.size(), 30u);
}

TEST(UndoHistory, KeepsAtMostTwoMillionLinesButAlwaysTheNewest) {
  // Twenty snapshots of 100,000 lines reach the limit exactly. The next push would make 2,100,000,
  // so the count stays at 20. Lines are counted for each snapshot, even where snapshots share
  // their records.
  Project small = project_with_lines(100'000);
  for (int i = 0; i < 20; ++i) push_undo_snapshot(small);
  EXPECT_EQ(small.undo.size(), 20u);  // exactly 2,000,000 lines is allowed
  push_undo_snapshot(small);
  EXPECT_EQ(small.undo.size(), 20u);

  Project large = project_with_lines(1'500'000);
  push_undo_snapshot(large);
  // Two of these would be 3,000,000 lines, so one has to go.
  push_undo_snapshot(large);
  EXPECT_EQ(large.undo.size(), 1u);
}

TEST(UndoHistory, UndoRedoAndANewEditDropsRedo) {
  Project project = new_project();
  project.dirty = false;
  const gedcom::Document before = project.doc;
  push_undo_snapshot(project);
  project.doc.records.emplace_back(gedcom::Node(0, "INDI"));
  const gedcom::Document after = project.doc;

  undo_step(project);
  EXPECT_EQ(project.doc, before);
  EXPECT_TRUE(build_status(project).can_redo);
  // Cleared so that the check below shows redo_step setting it again.
  project.dirty = false;
  redo_step(project);
  EXPECT_EQ(project.doc, after);
  EXPECT_TRUE(project.dirty);

  undo_step(project);
  // The undo above left a step to redo; a new snapshot marks the start of another edit and drops
  // it.
  push_undo_snapshot(project);
  EXPECT_FALSE(build_status(project).can_redo);
  const gedcom::Document now = project.doc;
  // With nothing to redo the call must leave the document alone.
  redo_step(project);
  EXPECT_EQ(project.doc, now);

  Project empty = new_project();
  // A new project starts dirty, so the flag is cleared first; undo and redo without history must
  // not set it.
  empty.dirty = false;
  undo_step(empty);
  redo_step(empty);
  EXPECT_FALSE(empty.dirty);
}

TEST(UndoHistory, SnapshotsShareUntouchedRecords) {
  Project project = project_with_lines(10);
  project.doc.records.emplace_back(gedcom::Node(0, "INDI"));
  push_undo_snapshot(project);
  // edit() gives this record its own copy before the change, because the snapshot still shares it.
  // Records that are not edited stay shared, which keeps a snapshot of a large tree small.
  project.doc.records[1].edit().add_child(gedcom::Node(1, "SEX", "M"));
  // The reference stays valid because nothing is pushed or undone after this line.
  const gedcom::Document& snapshot = project.undo.back().doc;
  EXPECT_TRUE(snapshot.records[0].shares_with(project.doc.records[0]));
  EXPECT_FALSE(snapshot.records[1].shares_with(project.doc.records[1]));
  EXPECT_TRUE(snapshot.records[1]->children.empty());
}

}  // namespace
}  // namespace virelda::store
