#include "store/save.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <random>
#include <thread>

#include "gedcom/records.hpp"
#include "store/atomic_write.hpp"
#include "store/clock.hpp"
#include "store/media_paths.hpp"
#include "support/ended_process.hpp"
#include "support/fed_fifo.hpp"
#include "support/file_size_limit.hpp"
#include "support/language.hpp"
#include "support/temp_dir.hpp"

namespace virelda::store {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::TempDir;

// 2024-05-06 07:08:09 UTC
std::chrono::system_clock::time_point fixed_now() {
  return std::chrono::system_clock::time_point(std::chrono::seconds(1714979289));
}

class SaveTest : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = set_clock(fixed_now); }
  void TearDown() override { set_clock(previous_); }
  SystemNow previous_ = nullptr;
  TempDir dir_;
};

std::vector<std::string> folder_listing(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(SaveTest, NewTreeNeedsAFileName) {
  Project project = new_project();
  auto refused = save_document(project);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error(), "geen bestandsnaam");

  const fs::path target = dir_ / "tree.ged";
  auto saved = save_document(project, target);
  ASSERT_TRUE(saved.has_value()) << saved.error();
  EXPECT_EQ(nlohmann::ordered_json(*saved).dump(), R"({"path":")" + target.string() + R"(","bytes":)" +
                                                       std::to_string(fs::file_size(target)) +
                                                       R"(,"backup":null,"converted":null})");
  EXPECT_EQ(project.path, target);
  EXPECT_FALSE(project.dirty);
  EXPECT_EQ(folder_listing(dir_.path()), (std::vector<std::string>{"tree.ged"}));
}

// A tree read from a file without a header is saved with one: without it the
// file would read back as windows-1252, and a GEDCOM 7 file must have one.
TEST_F(SaveTest, ATreeWithoutAHeaderIsSavedWithOne) {
  auto project = open_document(std::filesystem::path(VIRELDA_FIXTURES) / "other-programs" / "without-header.ged");
  ASSERT_TRUE(project.has_value()) << project.error();
  const fs::path target = dir_ / "tree.ged";
  auto saved = save_document(*project, target);
  ASSERT_TRUE(saved.has_value()) << saved.error();
  EXPECT_TRUE(read_file(target).starts_with("0 HEAD\n1 GEDC\n2 VERS 7.0\n")) << read_file(target);
  EXPECT_EQ(project->doc.records.front()->tag, "HEAD");

  auto reopened = open_document(target);
  ASSERT_TRUE(reopened.has_value()) << reopened.error();
  const Status status = build_status(*reopened);
  EXPECT_EQ(status.encoding, "UTF-8");
  EXPECT_TRUE(status.findings.empty());
  EXPECT_EQ((*gedcom::find_record(reopened->doc.records, "@I1@"))->child_value("NAME"), "Zoë /Łukasiewicz/");
}

TEST_F(SaveTest, FirstSaveOfA551TreeKeepsTheOriginalTwice) {
  const std::string original =
      "0 HEAD\r\n1 GEDC\r\n2 VERS 5.5.1\r\n1 CHAR ANSI\r\n0 @I1@ INDI\r\n1 NAME Jan /Smit/\r\n0 TRLR\r\n";
  const fs::path target = dir_.write("tree.ged", original);
  auto opened = open_document(target);
  ASSERT_TRUE(opened.has_value()) << opened.error();
  Project project = std::move(*opened);
  ASSERT_TRUE(project.v551);

  auto first = save_document(project);
  ASSERT_TRUE(first.has_value()) << first.error();
  const fs::path dated = dir_ / "tree-voor-gedcom7-20240506-070809.ged";
  EXPECT_EQ(first->converted, dated.string());
  EXPECT_EQ(first->backup, (dir_ / "tree.ged.bak").string());
  EXPECT_EQ(read_file(dated), original);
  EXPECT_EQ(read_file(dir_ / "tree.ged.bak"), original);
  const std::string saved = read_file(target);
  EXPECT_EQ(saved.rfind("0 HEAD\r\n", 0), 0u);
  EXPECT_NE(saved.find("2 VERS 7.0"), std::string::npos);
  EXPECT_EQ(saved.find("CHAR"), std::string::npos);
  EXPECT_FALSE(project.v551);
  EXPECT_EQ(project.doc.encoding, gedcom::TextEncoding::Utf8);

  auto second = save_document(project);
  ASSERT_TRUE(second.has_value()) << second.error();
  EXPECT_FALSE(second->converted.has_value());
  EXPECT_EQ(read_file(dir_ / "tree.ged.bak"), saved);
  EXPECT_EQ(folder_listing(dir_.path()),
            (std::vector<std::string>{"tree-voor-gedcom7-20240506-070809.ged", "tree.ged", "tree.ged.bak"}));
}

TEST_F(SaveTest, SavingUnderAnotherNameMakesNoConversionCopy) {
  const fs::path source = dir_.write("old.ged", "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n0 TRLR\n");
  auto project = open_document(source);
  ASSERT_TRUE(project.has_value());
  auto saved = save_document(*project, dir_ / "new.ged");
  ASSERT_TRUE(saved.has_value()) << saved.error();
  EXPECT_FALSE(saved->converted.has_value());
  EXPECT_FALSE(saved->backup.has_value());
  EXPECT_FALSE(project->v551);
  EXPECT_EQ(read_file(source), "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n0 TRLR\n");
}

TEST_F(SaveTest, WriteFailureLeavesTheProjectAsItWas) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  Project project = new_project();
  const fs::path target = dir_ / "missing-folder" / "tree.ged";
  auto saved = save_document(project, target);
  ASSERT_FALSE(saved.has_value());
  EXPECT_EQ(saved.error().rfind("schrijven: ", 0), 0u) << saved.error();
  EXPECT_FALSE(project.path.has_value());
  EXPECT_TRUE(project.dirty);
}

// A failed "save as" must not leave the header naming a file that was never
// written, outside the undo history.
TEST_F(SaveTest, AFailedSaveAsLeavesTheHeaderAsItWas) {
  Project project = new_project();
  ASSERT_TRUE(save_document(project, dir_ / "tree.ged").has_value());
  const gedcom::Document before = project.doc;
  ASSERT_FALSE(save_document(project, dir_ / "missing-folder" / "elsewhere.ged").has_value());
  EXPECT_EQ(project.doc, before);
  EXPECT_EQ(project.path, dir_ / "tree.ged");
  EXPECT_EQ(project.doc.records.front()->child_value("FILE"), "tree.ged");
}

TEST_F(SaveTest, SideCopiesInOneSecondKeepEachOther) {
  const fs::path tree = dir_.write("tree.ged", "0 HEAD\n0 TRLR\n");
  auto first = copy_side_copy(tree, kBeforeMerge);
  auto second = copy_side_copy(tree, kBeforeMerge);
  ASSERT_TRUE(first.has_value() && second.has_value());
  EXPECT_EQ(first->filename(), "tree-voor-samenvoegen-20240506-070809.ged");
  EXPECT_EQ(second->filename(), "tree-voor-samenvoegen-20240506-070809-2.ged");
  EXPECT_EQ(read_file(*second), "0 HEAD\n0 TRLR\n");
}

TEST_F(SaveTest, WriteSideCopyTakesUnsavedChangesFromMemory) {
  const fs::path tree = dir_.write("tree.ged", "0 HEAD\n1 GEDC\n2 VERS 7.0\n0 TRLR\n");
  auto project = open_document(tree);
  ASSERT_TRUE(project.has_value());
  auto clean = write_side_copy(*project, kBeforeMerge);
  ASSERT_TRUE(clean.has_value());
  EXPECT_EQ(read_file(*clean), "0 HEAD\n1 GEDC\n2 VERS 7.0\n0 TRLR\n");

  push_undo_snapshot(*project);
  gedcom::add_person(project->doc, "Anna", "Smit", "F");
  auto dirty = write_side_copy(*project, kBeforeMerge);
  ASSERT_TRUE(dirty.has_value());
  EXPECT_NE(read_file(*dirty).find("Anna /Smit/"), std::string::npos);
  EXPECT_EQ(read_file(tree), "0 HEAD\n1 GEDC\n2 VERS 7.0\n0 TRLR\n");

  Project unsaved = new_project();
  EXPECT_EQ(write_side_copy(unsaved, kBeforeMerge).error(), "geen bestandsnaam");
}

// Two windows on one tree: A adds a person and saves; B, which read the file
// before that, must not write over it, or A's person would be gone, and from
// the ".bak" too at B's next save. Saving under another name is B's way out.
TEST_F(SaveTest, ASaveOverTheFileAnotherWindowSavedIsRefused) {
  const virelda::testing::InDutch dutch;
  const std::string original = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n0 @I1@ INDI\n1 NAME Jan /Smit/\n0 TRLR\n";
  const fs::path tree = dir_.write("tree.ged", original);
  auto a = open_document(tree);
  auto b = open_document(tree);
  ASSERT_TRUE(a.has_value() && b.has_value());
  gedcom::add_person(a->doc, "Anna", "Alfa", "F");
  ASSERT_TRUE(save_document(*a).has_value());
  const std::string saved_by_a = read_file(tree);

  gedcom::add_person(b->doc, "Bert", "Beta", "M");
  push_undo_snapshot(*b);
  const gedcom::Document before = b->doc;
  for (const std::optional<fs::path>& target : {std::optional<fs::path>(), std::optional(tree)}) {
    auto refused = save_document(*b, target);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(
        refused.error(),
        tree.string() + ": sinds het openen op schijf gewijzigd; sla op onder een andere naam of open het opnieuw");
  }
  EXPECT_EQ(read_file(tree), saved_by_a);
  EXPECT_EQ(read_file(dir_ / "tree.ged.bak"), original);
  // No conversion copy of A's file posing as the 5.5.1 original.
  EXPECT_EQ(folder_listing(dir_.path()),
            (std::vector<std::string>{"tree-voor-gedcom7-20240506-070809.ged", "tree.ged", "tree.ged.bak"}));
  EXPECT_EQ(b->doc, before);
  EXPECT_TRUE(b->dirty);
  EXPECT_EQ(b->path, tree);

  auto elsewhere = save_document(*b, dir_ / "bert.ged");
  ASSERT_TRUE(elsewhere.has_value()) << elsewhere.error();
  gedcom::add_person(b->doc, "Carla", "Gamma", "F");
  ASSERT_TRUE(save_document(*b).has_value());
  EXPECT_NE(read_file(dir_ / "bert.ged").find("Carla /Gamma/"), std::string::npos);
  EXPECT_EQ(read_file(tree), saved_by_a);
}

// What counts is what the file holds: other bytes of the same size are a
// change, a new time of change over the same bytes is none, and a file that is
// gone loses nothing when it is written again.
TEST_F(SaveTest, TheFileItselfTellsWhetherItChangedSinceItWasRead) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> meanwhile;
    bool refused;
  };
  const std::string original = "0 HEAD\n1 GEDC\n2 VERS 7.0\n0 @I1@ INDI\n1 NAME Jan /Smit/\n0 TRLR\n";
  const Case cases[] = {
      {"another program saved it",
       [&](const fs::path& tree) { ASSERT_TRUE(write_file_atomically(tree, original + "0 @I2@ INDI\n").has_value()); },
       true},
      {"one letter changed in place, time of change kept",
       [&](const fs::path& tree) {
         const auto time = fs::last_write_time(tree);
         std::string changed = original;
         changed[changed.find("Smit")] = 'Z';
         std::ofstream(tree, std::ios::binary | std::ios::in)
             .write(changed.data(), static_cast<std::streamsize>(changed.size()));
         fs::last_write_time(tree, time);
       },
       true},
      {"a folder in its place",
       [](const fs::path& tree) {
         fs::remove(tree);
         fs::create_directory(tree);
       },
       true},
      {"the same bytes written again",
       [&](const fs::path& tree) { ASSERT_TRUE(write_file_atomically(tree, original).has_value()); }, false},
      {"only its time of change",
       [](const fs::path& tree) {
         fs::last_write_time(tree, fs::file_time_type::clock::now() + std::chrono::hours(1));
       },
       false},
      {"removed", [](const fs::path& tree) { fs::remove(tree); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TempDir dir;
    const fs::path tree = dir.write("tree.ged", original);
    auto project = open_document(tree);
    ASSERT_TRUE(project.has_value());
    c.meanwhile(tree);
    auto saved = save_document(*project);
    EXPECT_EQ(saved.has_value(), !c.refused) << (saved ? "" : saved.error());
  }
}

// The copy made before a merge is this window's tree: not the file, when
// another window has saved over it since.
TEST_F(SaveTest, ASideCopyIsTheTreeInMemoryWhenTheFileChangedOnDisk) {
  const fs::path tree = dir_.write("tree.ged", "0 HEAD\n1 GEDC\n2 VERS 7.0\n0 @I1@ INDI\n1 NAME Jan /Smit/\n0 TRLR\n");
  auto project = open_document(tree);
  ASSERT_TRUE(project.has_value());
  ASSERT_TRUE(
      write_file_atomically(tree, "0 HEAD\n1 GEDC\n2 VERS 7.0\n0 @I1@ INDI\n1 NAME Piet /Bos/\n0 TRLR\n").has_value());
  auto copy = write_side_copy(*project, kBeforeMerge);
  ASSERT_TRUE(copy.has_value()) << copy.error();
  const std::string copied = read_file(*copy);
  EXPECT_NE(copied.find("Jan /Smit/"), std::string::npos) << copied;
  EXPECT_EQ(copied.find("Piet /Bos/"), std::string::npos) << copied;
}

// Saving a tree opened through a link, as text editors do: the file the link
// points to is written, in its own folder, and the safety copies go beside
// it; the link stays a link and the tree keeps the name it was opened by.
TEST_F(SaveTest, SavingThroughALinkWritesTheFileItPointsTo) {
  const std::string original = "0 HEAD\r\n1 GEDC\r\n2 VERS 5.5.1\r\n0 @I1@ INDI\r\n1 NAME Jan /Smit/\r\n0 TRLR\r\n";
  const fs::path real = dir_.write("data/real.ged", original);
  fs::create_directories(dir_ / "links");
  const fs::path link = dir_ / "links" / "link.ged";
  fs::create_symlink("../data/real.ged", link);
  auto opened = open_document(link);
  ASSERT_TRUE(opened.has_value()) << opened.error();
  Project project = std::move(*opened);
  push_undo_snapshot(project);
  gedcom::add_person(project.doc, "Anna", "Smit", "F");

  auto saved = save_document(project);
  ASSERT_TRUE(saved.has_value()) << saved.error();
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(fs::read_symlink(link), "../data/real.ged");
  EXPECT_NE(read_file(real).find("Anna /Smit/"), std::string::npos);
  EXPECT_EQ(saved->path, link.string());
  EXPECT_EQ(project.path, link);
  const fs::path data = fs::canonical(dir_ / "data");
  EXPECT_EQ(saved->backup, (data / "real.ged.bak").string());
  EXPECT_EQ(saved->converted, (data / "real-voor-gedcom7-20240506-070809.ged").string());
  EXPECT_EQ(read_file(dir_ / "data" / "real.ged.bak"), original);
  EXPECT_EQ(folder_listing(dir_ / "links"), std::vector<std::string>{"link.ged"});
  EXPECT_EQ(folder_listing(dir_ / "data"),
            (std::vector<std::string>{"real-voor-gedcom7-20240506-070809.ged", "real.ged", "real.ged.bak"}));

  // A side copy for a merge goes there too.
  auto side = write_side_copy(project, kBeforeMerge);
  ASSERT_TRUE(side.has_value()) << side.error();
  EXPECT_EQ(*side, data / "real-voor-samenvoegen-20240506-070809.ged");
}

// Reading a pipe for the ".bak" copy would wait for ever, and renaming over
// it would put a file where the user had a pipe: both are refused before
// anything is written. The pipe here has a writer, so that a save that does
// read it ends instead of hanging.
TEST_F(SaveTest, APipeOrAFolderIsNoTarget) {
  const testing::FedFifo pipe(dir_ / "pipe.ged", "0 HEAD\n0 TRLR\n");
  fs::create_directory(dir_ / "folder.ged");
  struct Case {
    fs::path target;
    std::string error;
  };
  const Case cases[] = {
      {pipe.path(), pipe.path().string() + ": not a regular file"},
      {dir_ / "folder.ged", (dir_ / "folder.ged").string() + ": Is a directory (os error 21)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    Project project = new_project();
    const auto saved = save_document(project, c.target);
    ASSERT_FALSE(saved.has_value());
    EXPECT_EQ(saved.error(), c.error);
    EXPECT_FALSE(project.path.has_value());
  }
  EXPECT_TRUE(fs::is_fifo(pipe.path()));
  EXPECT_EQ(folder_listing(dir_.path()), (std::vector<std::string>{"folder.ged", "pipe.ged"}));
}

// What a save killed midway left behind (its temporary file of the tree, of
// the ".bak" or of a side copy) goes when the tree is opened or saved again.
TEST_F(SaveTest, OpeningOrSavingRemovesWhatKilledSavesLeft) {
  const std::string dead = std::to_string(testing::ended_process());
  const std::string alive = std::to_string(::getpid());
  const std::vector<std::string> left = {"tree.ged.tmp" + dead + "-0", "tree.ged.bak.tmp" + dead + "-1",
                                         "tree-voor-gedcom7-20240506-070809.ged.tmp" + dead + "-4",
                                         "tree-voor-samenvoegen-20240506-070809-2.ged.tmp" + dead + "-5"};
  const std::vector<std::string> others = {"tree.ged.tmp" + alive + "-2", "other.ged.tmp" + dead + "-3",
                                           "tree-voor-gedcom7-20240506-070809.ged.tmp" + alive + "-6",
                                           "other-voor-gedcom7-20240506-070809.ged.tmp" + dead + "-7",
                                           "tree-voor-gedcom7-20240506-070809.ged.tmp" + dead + "-x"};
  const fs::path tree = dir_.write("tree.ged", "0 HEAD\n1 GEDC\n2 VERS 7.0\n0 TRLR\n");
  const std::function<void()> actions[] = {
      [&] { ASSERT_TRUE(open_document(tree).has_value()); },
      [&] {
        Project project = new_project();
        ASSERT_TRUE(save_document(project, tree).has_value());
      },
  };
  for (const auto& action : actions) {
    for (const auto& name : left) dir_.write(name, "half a tree");
    for (const auto& name : others) dir_.write(name, "not ours to remove");
    action();
    for (const auto& name : left) EXPECT_FALSE(fs::exists(dir_ / name)) << name;
    for (const auto& name : others) EXPECT_TRUE(fs::exists(dir_ / name)) << name;
  }
}

// A full disk: the "voor-gedcom7" copy fits, the GEDCOM 7 file does not. A
// failed save takes back the copy it made (the tree file still holds those
// bytes), so failing three times leaves no copy, and the save that succeeds
// makes one.
TEST_F(SaveTest, FailedSavesOfA551TreeLeaveNoConversionCopies) {
  const std::string original = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR ANSI\n0 @I1@ INDI\n1 NAME Jan /Smit/\n0 TRLR\n";
  const fs::path target = dir_.write("tree.ged", original);
  auto opened = open_document(target);
  ASSERT_TRUE(opened.has_value()) << opened.error();
  Project project = std::move(*opened);
  for (int attempt = 0; attempt < 3; ++attempt) {
    SCOPED_TRACE(attempt);
    const testing::FileSizeLimit full_disk(original.size() + 20);
    auto saved = save_document(project);
    ASSERT_FALSE(saved.has_value());
    EXPECT_EQ(saved.error().rfind("writing: ", 0), 0u) << saved.error();
  }
  EXPECT_EQ(folder_listing(dir_.path()), (std::vector<std::string>{"tree.ged", "tree.ged.bak"}));
  EXPECT_EQ(read_file(target), original);
  EXPECT_TRUE(project.v551);

  auto saved = save_document(project);
  ASSERT_TRUE(saved.has_value()) << saved.error();
  EXPECT_EQ(folder_listing(dir_.path()),
            (std::vector<std::string>{"tree-voor-gedcom7-20240506-070809.ged", "tree.ged", "tree.ged.bak"}));
  EXPECT_EQ(read_file(dir_ / "tree-voor-gedcom7-20240506-070809.ged"), original);
}

// A save killed after its "voor-gedcom7" copy was made left that copy; the
// next save of the same file takes it as its own instead of making another.
TEST_F(SaveTest, AConversionCopyLeftByAKilledSaveIsTheOne) {
  const std::string original = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n0 @I1@ INDI\n1 NAME Jan /Smit/\n0 TRLR\n";
  const fs::path target = dir_.write("tree.ged", original);
  dir_.write("tree-voor-gedcom7-20240101-000000.ged", original);
  dir_.write("tree-voor-gedcom7-20230101-000000.ged", "an older tree");
  auto opened = open_document(target);
  ASSERT_TRUE(opened.has_value()) << opened.error();
  auto saved = save_document(*opened);
  ASSERT_TRUE(saved.has_value()) << saved.error();
  EXPECT_EQ(saved->converted, (dir_ / "tree-voor-gedcom7-20240101-000000.ged").string());
  EXPECT_EQ(folder_listing(dir_.path()),
            (std::vector<std::string>{"tree-voor-gedcom7-20230101-000000.ged", "tree-voor-gedcom7-20240101-000000.ged",
                                      "tree.ged", "tree.ged.bak"}));
}

TEST(SavePaths, BackupAndSideCopyNames) {
  EXPECT_EQ(backup_path("/t/tree.ged"), "/t/tree.ged.bak");
  EXPECT_EQ(backup_path("/t/tree.GED"), "/t/tree.GED.bak");
  EXPECT_EQ(backup_path("/t/tree"), "/t/tree.ged.bak");
  EXPECT_EQ(backup_path("/t/.profile"), "/t/.profile.ged.bak");
}

TEST_F(SaveTest, SaveAsIntoAnotherFolderKeepsPhotosLinked) {
  const fs::path old_folder = dir_ / "old";
  const fs::path tree =
      dir_.write("old/tree.ged",
                 "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n0 @O1@ OBJE\n1 FILE images/a.jpg\n1 _ORIG originals/a.jpg\n"
                 "0 @O2@ OBJE\n1 FILE /abs/b.jpg\n0 @O3@ OBJE\n1 FILE C:\\Photos\\c.jpg\n"
                 "0 @O4@ OBJE\n1 FILE https://example.org/d.jpg\n0 TRLR\n");
  auto project = open_document(tree);
  ASSERT_TRUE(project.has_value());
  push_undo_snapshot(*project);

  auto saved = save_document(*project, dir_ / "elsewhere.ged");
  ASSERT_TRUE(saved.has_value()) << saved.error();
  const std::string written = read_file(dir_ / "elsewhere.ged");
  EXPECT_NE(written.find("FILE old/images/a.jpg"), std::string::npos) << written;
  EXPECT_NE(written.find("_ORIG old/originals/a.jpg"), std::string::npos) << written;
  EXPECT_EQ(project->doc.records[2]->child_value("FILE"), "/abs/b.jpg");
  EXPECT_EQ(project->doc.records[3]->child_value("FILE"), "C:\\Photos\\c.jpg");
  EXPECT_EQ(project->doc.records[4]->child_value("FILE"), "https://example.org/d.jpg");
  EXPECT_EQ(resolve_media_path(*project, "old/images/a.jpg").lexically_normal(), old_folder / "images/a.jpg");
  EXPECT_EQ(project->doc.records[1]->child_value("FILE"), "old/images/a.jpg");
  // An undo after the move still names the same photo.
  undo_step(*project);
  EXPECT_EQ(project->doc.records[1]->child_value("FILE"), "old/images/a.jpg");
}

// A save killed at any moment leaves the complete old file or the complete new
// one, never a torn or empty file.
TEST_F(SaveTest, KilledSaveNeverTearsTheFile) {
  Project project = new_project();
  const auto trailer = project.doc.records.end() - 1;
  std::vector<gedcom::Record> persons;
  for (int i = 0; i < 40000; ++i) {
    gedcom::Node person(0, "INDI");
    person.xref = "@I" + std::to_string(i + 1) + "@";
    person.add_child(gedcom::Node(0, "NAME", "Jan" + std::to_string(i) + " /Smit/"));
    persons.emplace_back(std::move(person));
  }
  project.doc.records.insert(trailer, persons.begin(), persons.end());
  const fs::path target = dir_ / "tree.ged";
  ASSERT_TRUE(save_document(project, target).has_value());
  const std::string old_bytes = read_file(target);

  gedcom::add_person(project.doc, "Nieuw", "Persoon", "F");
  Project elsewhere = project;
  ASSERT_TRUE(save_document(elsewhere, dir_ / "expected.ged").has_value());
  const std::string new_bytes = read_file(dir_ / "expected.ged");
  ASSERT_NE(old_bytes, new_bytes);

  const auto started = std::chrono::steady_clock::now();
  Project probe = project;
  ASSERT_TRUE(save_document(probe, dir_ / "probe.ged").has_value());
  const auto save_time =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);

  std::mt19937 random(42);
  int saw_new = 0;
  for (int round = 0; round < 25; ++round) {
    ASSERT_TRUE(store::write_file_atomically(target, old_bytes).has_value());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      auto saved = save_document(project, target);
      ::_exit(saved.has_value() ? 0 : 1);
    }
    std::this_thread::sleep_for(
        std::chrono::microseconds(random() % static_cast<std::uint32_t>(save_time.count() * 2 + 1)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    const std::string now_bytes = read_file(target);
    ASSERT_TRUE(now_bytes == old_bytes || now_bytes == new_bytes) << "round " << round << ": " << now_bytes.size();
    saw_new += now_bytes == new_bytes;
  }
  RecordProperty("saves_completed", saw_new);
}

}  // namespace
}  // namespace virelda::store
