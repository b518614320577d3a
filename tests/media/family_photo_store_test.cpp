/*
 * Checks saving, editing and deleting family photos in a project, on disk as well as in the tree.
 * Saving a new photo copies the source into images/family under a name made from the tagged
 * persons and a number, adds an OBJE record and links each person to it with a rectangle; editing
 * an existing one changes only the links and the date. The tests compare whole records as GEDCOM
 * text, so an extra, lost or reordered line fails them. Refused and failed saves must leave the
 * tree text exactly as it was.
 */
#include "media/family_photo_store.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/view_fixture.hpp"
#include "gedcom/tree_text.hpp"
#include "image_checks.hpp"
#include "support/language.hpp"
#include "support/temp_dir.hpp"

namespace virelda::media {
namespace {

namespace fs = std::filesystem;
using gedcom::testing::tree_text;
using virelda::testing::read_file;
using virelda::testing::TempDir;

// By position HEAD is record 0, the persons are 1 to 3, the family is 4 and the trailer is 5;
// tests below use these indexes. Karel has no birth year.
constexpr const char* kPersons =
    "0 HEAD\n"
    "0 @I1@ INDI\n1 NAME Jan /Peeters/\n1 BIRT\n2 DATE 1920\n"
    "0 @I2@ INDI\n1 NAME Marie /Peeters/\n1 BIRT\n2 DATE 1925\n"
    "0 @I3@ INDI\n1 NAME Karel /Janssens/\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n"
    "0 TRLR\n";

store::Project project_in(const TempDir& dir, const std::string& tree = kPersons) {
  return app::testing::project_of(tree, dir.path());
}

// An absent record gives an empty string, so a comparison fails instead of dereferencing null.
std::string record(const store::Project& project, std::string_view xref) {
  const gedcom::Record* found = gedcom::find_record(project.doc.records, xref);
  return found != nullptr ? tree_text(**found) : "";
}

// Jan, the eldest, is listed last, so a file name with Jan in it shows that the birth year decides
// and not the order of the tags.
const std::vector<TagIn> kThree = {{"@I2@", {10, 20, 300, 400}}, {"@I3@", {5, 6, 7, 8}}, {"@I1@", {1, 2, 3, 4}}};

TEST(StoreFamilyPhoto, ANewPhotoIsCopiedUnderTheNameOfItsPersonsAndTagged) {
  const TempDir dir;
  const fs::path scan = dir / "scan.JPG";
  fs::copy_file(testing::fixture("photo.jpg"), scan);
  store::Project project = project_in(dir);
  // Two of the three persons are called Peeters, and Jan (1920) is older than Marie (1925), hence
  // FAMILY_PEETERS_Jan. The extension goes to lower case and the date loses its blanks.
  EXPECT_EQ(store_family_photo(project, scan, std::nullopt, kThree, "  1950 "), "@O1@");
  EXPECT_EQ(read_file(dir / "images/family/FAMILY_PEETERS_Jan_01.jpg"), read_file(scan));
  EXPECT_EQ(record(project, "@O1@"),
            "0 @O1@ OBJE\n1 FILE images/family/FAMILY_PEETERS_Jan_01.jpg\n1 FORM JPEG\n"
            "1 TITL FAMILY_PEETERS_Jan_01\n1 _KIND FAMILY_PHOTO\n1 _DATE 1950\n");
  // Marie's rectangle reached past the 400 x 300 picture: it ends at its edges.
  EXPECT_EQ(record(project, "@I2@"),
            "0 @I2@ INDI\n1 NAME Marie /Peeters/\n1 BIRT\n2 DATE 1925\n1 OBJE @O1@\n2 _RECT 10,20,300,280\n");
  EXPECT_EQ(record(project, "@I3@"), "0 @I3@ INDI\n1 NAME Karel /Janssens/\n1 OBJE @O1@\n2 _RECT 5,6,7,8\n");
  // The record goes before the trailer; a second photo of them gets the next number.
  EXPECT_EQ(project.doc.records[5]->xref, "@O1@");
  // The first copy is named by @O1@, so it may not be shared although its bytes are the same. An
  // empty date leaves out the _DATE line.
  EXPECT_EQ(store_family_photo(project, scan, std::nullopt, kThree, ""), "@O2@");
  EXPECT_EQ(record(project, "@O2@"),
            "0 @O2@ OBJE\n1 FILE images/family/FAMILY_PEETERS_Jan_02.jpg\n1 FORM JPEG\n"
            "1 TITL FAMILY_PEETERS_Jan_02\n1 _KIND FAMILY_PHOTO\n");
  EXPECT_EQ(project.doc.records[6]->xref, "@O2@");
}

TEST(StoreFamilyPhoto, TheNumberIsTheFirstFreeWithoutRegardToCaseOrExtension) {
  struct Case {
    std::vector<std::string> present;
    std::string source;
    std::string file;
  };
  // The extension comes from the source's name, in lower case, and not from its contents: the same
  // JPEG bytes are stored as .tiff or .webp. A missing, empty or blank-holding extension becomes
  // jpg.
  const Case cases[] = {
      {{"family_peeters_jan_01.png"}, "scan.JPG", "FAMILY_PEETERS_Jan_02.jpg"},
      {{"FAMILY_PEETERS_Jan_01"}, "scan.tiff", "FAMILY_PEETERS_Jan_02.tiff"},  // a folder takes a name too
      {{}, "scan", "FAMILY_PEETERS_Jan_01.jpg"},
      {{}, "scan.", "FAMILY_PEETERS_Jan_01.jpg"},
      {{}, "scan.j p g", "FAMILY_PEETERS_Jan_01.jpg"},
      {{}, "scan.Webp", "FAMILY_PEETERS_Jan_01.webp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const TempDir dir;
    for (const std::string& name : c.present) dir.write("images/family/" + name, "x");
    const fs::path source = dir / c.source;
    fs::copy_file(testing::fixture("photo.jpg"), source);
    store::Project project = project_in(dir);
    ASSERT_EQ(store_family_photo(project, source, std::nullopt, kThree, ""), "@O1@");
    EXPECT_EQ(gedcom::find_record(project.doc.records, "@O1@")->get().child_value("FILE"), "images/family/" + c.file);
    // The bytes are copied as they are; the picture is not encoded again.
    EXPECT_EQ(read_file(dir / "images/family" / c.file), read_file(source));
  }
}

// Saved, undone and saved again: the copy the first save made is taken up
// again, not left beside a second one ("…_02"). A file that a record names,
// or that holds other bytes, is never taken.
TEST(StoreFamilyPhoto, SavingAgainAfterAnUndoTakesUpTheFirstCopy) {
  const TempDir dir;
  const fs::path scan = dir / "scan.jpg";
  fs::copy_file(testing::fixture("photo.jpg"), scan);
  // One byte more than the scan, so this file must not be mistaken for an earlier copy of it.
  dir.write("images/family/OTHER_01.jpg", read_file(scan) + "x");
  store::Project project = project_in(dir);
  const gedcom::Document before = project.doc;
  ASSERT_EQ(store_family_photo(project, scan, std::nullopt, kThree, ""), "@O1@");
  // Only the tree goes back; the copied file stays on disk with no record that names it.
  project.doc = before;  // the undo
  // Marie and Karel alone would give a name with Marie in it. The record below still names the Jan
  // file, so the earlier copy is found by its contents and not by the new name.
  const std::vector<TagIn> two(kThree.begin(), kThree.begin() + 2);
  ASSERT_EQ(store_family_photo(project, scan, std::nullopt, two, "1950"), "@O1@");
  EXPECT_EQ(record(project, "@O1@"),
            "0 @O1@ OBJE\n1 FILE images/family/FAMILY_PEETERS_Jan_01.jpg\n1 FORM JPEG\n"
            "1 TITL FAMILY_PEETERS_Jan_01\n1 _KIND FAMILY_PHOTO\n1 _DATE 1950\n");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir / "images/family")) names.push_back(entry.path().filename());
  // A directory iterator gives no fixed order.
  std::ranges::sort(names);
  EXPECT_EQ(names, (std::vector<std::string>{"FAMILY_PEETERS_Jan_01.jpg", "OTHER_01.jpg"}));
  // While the tree names the copy, the same photo saved once more is a copy of its own.
  ASSERT_EQ(store_family_photo(project, scan, std::nullopt, kThree, ""), "@O2@");
  EXPECT_EQ(gedcom::find_record(project.doc.records, "@O2@")->get().child_value("FILE"),
            "images/family/FAMILY_PEETERS_Jan_02.jpg");
}

TEST(StoreFamilyPhoto, SavingAgainReplacesTheTagsAndTheDate) {
  const TempDir dir;
  const std::string tree =
      std::string(kPersons).insert(std::string(kPersons).find("0 TRLR"),
                                   "0 @O1@ OBJE\n1 FILE images/family/x.jpg\n1 _KIND FAMILY_PHOTO\n1 _DATE 1950\n");
  store::Project project = project_in(dir, tree);
  // The three persons start from different links: one with a rectangle and an extra line, one
  // plain, and one that the new tags leave out.
  project.doc.records[1].edit().add_child(gedcom::testing::node_from_text("1 OBJE @O1@\n2 _RECT 1,1,1,1\n2 _PRIM Y"));
  project.doc.records[2].edit().add_child(gedcom::testing::node_from_text("1 OBJE @O1@"));
  project.doc.records[3].edit().add_child(gedcom::testing::node_from_text("1 OBJE @O1@\n2 _RECT 9,9,9,9"));
  const std::vector<TagIn> tags = {{"@I1@", {1, 2, 3, 4}}, {"@I2@", {5, 6, 7, 8}}, {"@I1@", {10, 20, 30, 40}}};
  // The source does not exist and is not needed, since an existing family photo keeps its file. A
  // date of blanks removes the _DATE line.
  EXPECT_EQ(store_family_photo(project, dir / "unused.jpg", "@O1@", tags, "   "), "@O1@");
  // The later rectangle wins, other lines of the link stay; a plain link gets
  // its rectangle; the person left out loses the link.
  EXPECT_EQ(record(project, "@I1@"),
            "0 @I1@ INDI\n1 NAME Jan /Peeters/\n1 BIRT\n2 DATE 1920\n1 OBJE @O1@\n2 _RECT 10,20,30,40\n2 _PRIM Y\n");
  EXPECT_EQ(record(project, "@I2@"),
            "0 @I2@ INDI\n1 NAME Marie /Peeters/\n1 BIRT\n2 DATE 1925\n1 OBJE @O1@\n2 _RECT 5,6,7,8\n");
  EXPECT_EQ(record(project, "@I3@"), "0 @I3@ INDI\n1 NAME Karel /Janssens/\n");
  EXPECT_EQ(record(project, "@O1@"), "0 @O1@ OBJE\n1 FILE images/family/x.jpg\n1 _KIND FAMILY_PHOTO\n");
  // Editing neither copies a file nor makes the folder for one.
  EXPECT_FALSE(fs::exists(dir / "images"));
  // No tags: every link goes, the photo stays.
  EXPECT_EQ(store_family_photo(project, dir / "unused.jpg", "@O1@", {}, "ABT 1950"), "@O1@");
  EXPECT_EQ(record(project, "@I1@"), "0 @I1@ INDI\n1 NAME Jan /Peeters/\n1 BIRT\n2 DATE 1920\n");
  EXPECT_EQ(record(project, "@I2@"), "0 @I2@ INDI\n1 NAME Marie /Peeters/\n1 BIRT\n2 DATE 1925\n");
  EXPECT_EQ(record(project, "@O1@"),
            "0 @O1@ OBJE\n1 FILE images/family/x.jpg\n1 _KIND FAMILY_PHOTO\n1 _DATE ABT 1950\n");
}

TEST(StoreFamilyPhoto, OnlyAFamilyPhotoIsEditedAndOnlyPersonsAreTagged) {
  const TempDir dir;
  const fs::path scan = dir / "scan.png";
  fs::copy_file(testing::fixture("photo.png"), scan);
  const std::string tree =
      std::string(kPersons).insert(std::string(kPersons).find("0 TRLR"),
                                   "0 @O1@ OBJE\n1 FILE portrait.jpg\n1 _KIND PORTRAIT\n1 _KIND FAMILY_PHOTO\n");
  // Only @I3@ is a person. The family and the unknown xref get no link and have no say in the file
  // name, which is therefore built from Karel Janssens.
  const std::vector<TagIn> tags = {{"@F1@", {1, 1, 1, 1}}, {"@I9@", {2, 2, 2, 2}}, {"@I3@", {3, 3, 3, 3}}};
  // A record whose first _KIND is PORTRAIT, a person and an unknown xref: none can be edited as a
  // family photo, so each save makes a new record, @O2@, and leaves @O1@ alone.
  for (const std::string existing : {"@O1@", "@I1@", "@O9@"}) {
    SCOPED_TRACE(existing);
    store::Project project = project_in(dir, tree);
    EXPECT_EQ(store_family_photo(project, scan, existing, tags, ""), "@O2@");
    EXPECT_EQ(record(project, "@O1@"), "0 @O1@ OBJE\n1 FILE portrait.jpg\n1 _KIND PORTRAIT\n1 _KIND FAMILY_PHOTO\n");
    EXPECT_EQ(record(project, "@F1@"), "0 @F1@ FAM\n1 HUSB @I1@\n");
    EXPECT_EQ(record(project, "@I3@"), "0 @I3@ INDI\n1 NAME Karel /Janssens/\n1 OBJE @O2@\n2 _RECT 3,3,3,3\n");
    // The first 50 characters end inside the first name, so the number is not compared.
    EXPECT_EQ(record(project, "@O2@").substr(0, 50), "0 @O2@ OBJE\n1 FILE images/family/FAMILY_JANSSENS_K");
  }
}

TEST(StoreFamilyPhoto, AFailedCopyLeavesTheTreeAsItWas) {
  const TempDir dir;
  const fs::path pipe = dir / "pipe.jpg";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);  // no writer: reading it would wait for ever
  fs::create_directory(dir / "folder.jpg");
  struct Case {
    fs::path source;
    std::string error;
  };
  // Each source fails in its own way, and the pipe has to be recognised without being opened for a
  // blocking read.
  for (const Case& c :
       {Case{dir / "missing.jpg", "copying: No such file or directory"}, Case{pipe, "copying: not a regular file"},
        Case{dir / "folder.jpg", "copying: Is a directory"}}) {
    SCOPED_TRACE(c.source);
    store::Project project = project_in(dir);
    const auto stored = store_family_photo(project, c.source, std::nullopt, kThree, "1950");
    ASSERT_FALSE(stored.has_value());
    EXPECT_EQ(stored.error(), c.error);
    EXPECT_EQ(tree_text(project.doc), kPersons);
  }
  // fs::is_empty throws if the folder is absent, so this also shows that the folder was made
  // before the copy failed, and that no partial file was left in it.
  EXPECT_TRUE(fs::is_empty(dir / "images/family"));
}

TEST(StoreFamilyPhoto, ASourceThatHoldsNoPictureIsRefusedBeforeAnythingIsCopied) {
  const TempDir dir;
  const fs::path text = dir.write("notes.jpg", "no picture at all");
  store::Project project = project_in(dir);
  const auto stored = store_family_photo(project, text, std::nullopt, kThree, "1950");
  ASSERT_FALSE(stored.has_value());
  // Unlike a failed copy, this error names the source file.
  EXPECT_EQ(stored.error(), text.string() + ": unknown image format");
  EXPECT_EQ(tree_text(project.doc), kPersons);
  // Holds whether the folder was never made or was made and left empty.
  EXPECT_FALSE(fs::exists(dir / "images/family") && !fs::is_empty(dir / "images/family"));
}

TEST(StoreFamilyPhoto, AnEditedPhotoGetsItsRectanglesInsideThePicture) {
  const TempDir dir;
  fs::create_directories(dir / "images/family");
  // The picture must lie where FILE points, because its size of 400 × 300 sets the limits for the
  // rectangles.
  fs::copy_file(testing::fixture("photo.jpg"), dir / "images/family/x.jpg");
  const std::string tree = std::string(kPersons).insert(
      std::string(kPersons).find("0 TRLR"), "0 @O1@ OBJE\n1 FILE images/family/x.jpg\n1 _KIND FAMILY_PHOTO\n");
  store::Project project = project_in(dir, tree);
  // A corner at 5000,5000 moves to the last pixel, 399,299, where only 1 × 1 fits. The second
  // rectangle keeps its corner; its width of 0 is raised to 1, and its height of 900 is cut to 300
  // - 100 = 200.
  const std::vector<TagIn> tags = {{"@I1@", {5000, 5000, 10, 10}}, {"@I2@", {150, 100, 0, 900}}};
  EXPECT_EQ(store_family_photo(project, "", "@O1@", tags, ""), "@O1@");
  EXPECT_EQ(record(project, "@I1@"),
            "0 @I1@ INDI\n1 NAME Jan /Peeters/\n1 BIRT\n2 DATE 1920\n1 OBJE @O1@\n2 _RECT 399,299,1,1\n");
  EXPECT_EQ(record(project, "@I2@"),
            "0 @I2@ INDI\n1 NAME Marie /Peeters/\n1 BIRT\n2 DATE 1925\n1 OBJE @O1@\n2 _RECT 150,100,1,200\n");
}

TEST(FamilyPhotoPath, FailsWhenTheFolderCannotBeMadeOrEveryNumberIsTaken) {
  const TempDir dir;
  store::Project project = project_in(dir);
  // With a plain file called images, the folder images/family cannot be created below it.
  dir.write("images", "a file where the folder should be");
  EXPECT_EQ(family_photo_path(project, "FAMILY_X", "jpg"),
            std::unexpected(dir.path().string() + "/images/family: Not a directory (os error 20)"));
  fs::remove(dir / "images");
  // Numbers have at least two digits, 01 to 99 and then 100 to 999. The files have no extension
  // and still take their numbers, since only the name before it is compared.
  for (int n = 1; n <= 999; ++n)
    dir.write("images/family/FAMILY_X_" + std::string(n < 10 ? "0" : "") + std::to_string(n), "");
  EXPECT_EQ(family_photo_path(project, "FAMILY_X", "jpg"), std::unexpected("te veel familiefoto's met dezelfde naam"));
  // Freeing one number in the middle shows that the search takes the first gap and does not count
  // on from the highest.
  fs::remove(dir / "images/family/FAMILY_X_100");
  EXPECT_EQ(family_photo_path(project, "FAMILY_X", "jpg"), dir / "images/family/FAMILY_X_100.jpg");
}

TEST(StoreFamilyPhoto, NothingIsMadeOrWrittenOutsideTheTreeFolder) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  const TempDir dir;
  const TempDir outside;
  const fs::path scan = dir / "scan.jpg";
  fs::copy_file(testing::fixture("photo.jpg"), scan);
  // images now leads into another folder, so a path that looks as if it lies inside the tree
  // folder really ends outside it.
  fs::create_directory_symlink(outside.path(), dir / "images");
  store::Project project = project_in(dir);
  const auto stored = store_family_photo(project, scan, std::nullopt, kThree, "");
  ASSERT_FALSE(stored.has_value());
  EXPECT_EQ(stored.error(), (dir / "images/family").string() + " staat buiten de map van de stamboom");
  // Refusal has to come before the family folder is created, or it would show up here.
  EXPECT_TRUE(fs::is_empty(outside.path()));
  EXPECT_EQ(tree_text(project.doc), kPersons);
}

TEST(DeleteFamilyPhoto, TheRecordAndEveryLinkAndPortraitSourceToItGoTheFileStays) {
  const TempDir dir;
  dir.write("images/family/x.jpg", "picture");
  // @O1@ is linked from a person, from an event one level deeper, from a family and by the _FROM
  // line of a portrait, so all four places must be cleaned up.
  const std::string tree =
      "0 @I1@ INDI\n1 OBJE @O1@\n2 _RECT 1,2,3,4\n1 OBJE @O2@\n1 BIRT\n2 OBJE @O1@\n"
      "0 @F1@ FAM\n1 OBJE @O1@\n"
      "0 @O1@ OBJE\n1 FILE images/family/x.jpg\n1 _KIND FAMILY_PHOTO\n"
      "0 @O2@ OBJE\n1 FILE portrait.jpg\n1 _KIND PORTRAIT\n1 _FROM @O1@\n0 TRLR\n";
  store::Project project = project_in(dir, tree);
  // A portrait or a person is an error, while the unknown @O9@ further down counts as already
  // deleted and succeeds. None of the three changes the tree.
  EXPECT_EQ(delete_family_photo(project, "@O2@"), std::unexpected("familiefoto niet gevonden"));
  EXPECT_EQ(delete_family_photo(project, "@I1@"), std::unexpected("familiefoto niet gevonden"));
  EXPECT_EQ(tree_text(project.doc), tree);
  EXPECT_TRUE(delete_family_photo(project, "@O9@").has_value());
  EXPECT_EQ(tree_text(project.doc), tree);
  EXPECT_TRUE(delete_family_photo(project, "@O1@").has_value());
  // A link goes together with its _RECT line. The link to @O2@ stays, and so do the emptied BIRT
  // and F1.
  EXPECT_EQ(tree_text(project.doc),
            "0 @I1@ INDI\n1 OBJE @O2@\n1 BIRT\n0 @F1@ FAM\n"
            "0 @O2@ OBJE\n1 FILE portrait.jpg\n1 _KIND PORTRAIT\n0 TRLR\n");
  EXPECT_EQ(read_file(dir / "images/family/x.jpg"), "picture");
}

}  // namespace
}  // namespace virelda::media
