/*
 * Checks how names for a person's media files are built from a family tree and the files already
 * on disk. A stem comes from the person's name and birth date, and a new path joins it with a mark
 * for the kind and the first free number in the tree's images folder. Smaller tests cover the
 * extension, the form written for it, and whether a person has a photo besides family photos.
 * Trees are parsed from short texts and files are dummies in temporary folders, so just their
 * names matter. Error texts are compared literally, in Dutch.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include <fmt/format.h>

#include "gedcom/tree_text.hpp"
#include "media/media_naming.hpp"
#include "support/temp_dir.hpp"

namespace virelda::media {
namespace {

namespace fs = std::filesystem;
using virelda::testing::TempDir;

// One person as INDI lines after "0 @I1@ INDI", and the stem (or error) it gives.
struct StemCase {
  const char* lines;
  // Holds the error text instead when the lines give no stem; the loop compares whichever comes
  // back.
  const char* stem;
};

TEST(PersonFileStem, SurnameInCapitalsFirstGivenNameAndBirthDate) {
  // Each part may be absent: a surname alone or a birth year alone is still a stem, and only when
  // nothing usable is left is it an error. Of a range the first date counts, so BET 1850 AND 1855
  // gives 1850, and a date that cannot be read is left out. Characters unfit for file names become
  // hyphens before the name is split, so Jan:Piet stays one given name, Jan-Piet.
  const StemCase cases[] = {
      {"1 NAME Jan Pieter /de Vries/\n1 BIRT\n2 DATE ABT 12 MAY 1890\n", "DE VRIES Jan 1890 05 12"},
      {"1 NAME /Jansen/\n", "JANSEN"},
      {"1 BIRT\n2 DATE 1890\n", "1890"},
      {"1 NAME Anna Maria /van der Berg/\n", "VAN DER BERG Anna"},
      {"1 NAME Jan:Piet /Smit/\n", "SMIT Jan-Piet"},
      {"1 NAME ,Jan, Piet /Smit/\n", "SMIT Jan"},
      {"1 NAME Jan /Straße/\n", "STRASSE Jan"},
      {"1 NAME a*b?c<d>e|f\"g\\h /X/\n", "X a-b-c-d-e-f-g-h"},
      {"1 NAME  /  /  \n", "persoon heeft geen naam"},
      {"1 NAME ... /,/\n", "persoon heeft geen naam"},
      {"1 NAME Jan /Smit/\n1 BIRT\n2 DATE BET 1850 AND 1855\n", "SMIT Jan 1850"},
      {"1 NAME Jan /Smit/\n1 BIRT\n2 DATE FROM 1850\n", "SMIT Jan 1850"},
      {"1 NAME Jan /Smit/\n1 BIRT\n2 DATE TO MAR 1855\n", "SMIT Jan 1855 03"},
      {"1 NAME Jan /Smit/\n1 BIRT\n2 DATE rond de oorlog\n", "SMIT Jan"},
      {"1 NAME Jan /Smit/\n1 BIRT\n1 CHR\n2 DATE 3 FEB 1901\n", "SMIT Jan 1901 02 03"},  // a bare BIRT falls back
      {"1 NAME Jan /Smit/\n1 BIRT\n2 PLAC Gent\n1 CHR\n2 DATE 1901\n", "SMIT Jan"},      // a BIRT with a place does not
      {"1 NAME Jan /Smit/\n1 NAME Piet /Later/\n", "SMIT Jan"},
  };
  for (const StemCase& c : cases) {
    SCOPED_TRACE(c.lines);
    const gedcom::Document doc = gedcom::testing::document_from_text(std::string("0 @I1@ INDI\n") + c.lines);
    const auto stem = person_file_stem(doc, "@I1@");
    EXPECT_EQ(stem ? *stem : stem.error(), c.stem);
  }
}

TEST(PersonFileStem, ControlCharactersBecomeHyphensLikeRefusedOnes) {
  gedcom::Document doc = gedcom::testing::document_from_text("0 @I1@ INDI\n1 NAME x /y/\n");
  // A tab turns into a hyphen and so does not end the first given name. The bytes E2 80 83 are a
  // wide Unicode space: it becomes a plain space but does not split the name either, so Piet
  // stays.
  for (const auto& [name, stem] :
       {std::pair{"Jan\tPiet /Smit/", "SMIT Jan-Piet"}, std::pair{"Jan\x7F /Smit/", "SMIT Jan-"},
        std::pair{"Jan /Sm\x1Bit/", "SM-IT Jan"}, std::pair{"Jan\xC2\x85Piet /Smit/", "SMIT Jan-Piet"},
        std::pair{"Jan\xE2\x80\x83Piet /Smit/", "SMIT Jan Piet"}}) {
    SCOPED_TRACE(name);
    // The name is set in the parsed record, so the text parser never meets these characters.
    doc.records[0].edit().children[0].value = name;
    const auto made = person_file_stem(doc, "@I1@");
    EXPECT_EQ(made ? *made : made.error(), stem);
  }
}

TEST(PersonFileStem, OnlyAPersonHasAStem) {
  // The later FAM record reuses @I1@ and must not hide the person. An id without its at signs
  // finds nobody.
  const gedcom::Document doc =
      gedcom::testing::document_from_text("0 @F1@ FAM\n0 @I1@ INDI\n1 NAME Jan /Smit/\n0 @I1@ FAM\n");
  EXPECT_EQ(person_file_stem(doc, "@F1@").error(), "persoon niet gevonden");
  EXPECT_EQ(person_file_stem(doc, "@I9@").error(), "persoon niet gevonden");
  EXPECT_EQ(person_file_stem(doc, "I1").error(), "persoon niet gevonden");
  EXPECT_EQ(*person_file_stem(doc, "@I1@"), "SMIT Jan");
}

TEST(FolderStems, LowerCasedNamesWithoutTheirLastExtension) {
  const TempDir dir;
  // A leading dot starts no extension, so .thumbs stays whole while .hidden.png loses .png. Only
  // the last extension goes: Scan.TAR.gz gives scan.tar.
  for (const char* name : {"Scan.TAR.gz", "name.", ".thumbs", ".hidden.png", "JANSEN Jan_01.JPG", "plain"})
    dir.write(name, "x");
  fs::create_directory(dir / "Album.Jpg");
  EXPECT_EQ(folder_stems(dir.path()),
            (std::set<std::string>{"scan.tar", "name", ".thumbs", ".hidden", "jansen jan_01", "plain", "album"}));
  // A missing folder counts as one without names, not as a failure.
  EXPECT_TRUE(folder_stems(dir / "missing").empty());
}

constexpr const char* kJan = "0 HEAD\n0 @I1@ INDI\n1 NAME Jan /Jansen/\n0 TRLR\n";

// The tree file itself is not written; its path serves to place the images folder beside it.
store::Project project_in(const TempDir& dir, const char* tree = kJan) {
  store::Project project;
  project.doc = gedcom::testing::document_from_text(tree);
  project.path = dir / "tree.ged";
  return project;
}

TEST(NewMediaPath, TakesTheFirstFreeNumberOfThePersonAndKind) {
  struct Case {
    std::vector<const char*> present;  // files under the tree folder
    const char* kind;
    const char* extension;
    const char* name;  // in "images", or the error
  };
  // A number is taken whatever the extension or letter case of the file that has it, and names in
  // images and originals count together: 01 in one and 02 in the other give 03. Each kind counts
  // on its own, so a portrait 01 leaves GR01 free. Kinds are matched in capitals; "gravestone"
  // gets the plain number of a portrait.
  const Case cases[] = {
      {{}, "PORTRAIT", "jpg", "JANSEN Jan_01.jpg"},
      {{"images/JANSEN Jan_01.png"}, "PORTRAIT", "jpg", "JANSEN Jan_02.jpg"},
      {{"images/jansen jan_01.JPG"}, "", "jpg", "JANSEN Jan_02.jpg"},
      {{"images/JANSEN Jan_01/x"}, "PORTRAIT", "png", "JANSEN Jan_02.png"},  // a folder blocks too
      {{"images/JANSEN Jan_01.jpg"}, "GRAVESTONE", "jpg", "JANSEN Jan_GR01.jpg"},
      {{}, "HISTORICAL_DOCUMENT", "pdf", "JANSEN Jan_HD01.pdf"},
      {{}, "MEMORIAL_CARD", "jpg", "JANSEN Jan_MC01.jpg"},
      {{}, "gravestone", "jpg", "JANSEN Jan_01.jpg"},
      // A kept crop in "originals" is never replaced by a later portrait.
      {{"images/originals/JANSEN Jan_01.jpg"}, "PORTRAIT", "jpg", "JANSEN Jan_02.jpg"},
      {{"images/JANSEN Jan_01.jpg", "images/originals/JANSEN Jan_02.jpg"}, "PORTRAIT", "png", "JANSEN Jan_03.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, or files of earlier cases would take up numbers.
    const TempDir dir;
    for (const char* file : c.present) dir.write(file, "x");
    const auto path = new_media_path(project_in(dir), "@I1@", c.kind, c.extension);
    ASSERT_TRUE(path) << path.error();
    EXPECT_EQ(*path, dir / "images" / c.name);
  }
}

TEST(NewMediaPath, FailsWhenAllNinetyNineNamesAreTakenOrThePersonHasNoName) {
  const TempDir dir;
  // Two digits, 01 to 99, as in the names being tested; there is no number 100 to move on to.
  for (int n = 1; n <= 99; ++n) dir.write(fmt::format("images/JANSEN Jan_{:02}.jpg", n), "x");
  EXPECT_EQ(new_media_path(project_in(dir), "@I1@", "PORTRAIT", "jpg").error(),
            "meer dan 99 bestanden van dezelfde soort");
  EXPECT_EQ(new_media_path(project_in(dir), "@I1@", "GRAVESTONE", "jpg").value(), dir / "images/JANSEN Jan_GR01.jpg");
  EXPECT_EQ(new_media_path(project_in(dir), "@I2@", "PORTRAIT", "jpg").error(), "persoon niet gevonden");
  EXPECT_EQ(new_media_path(project_in(dir, "0 @I1@ INDI\n1 NAME / /\n"), "@I1@", "PORTRAIT", "jpg").error(),
            "persoon heeft geen naam");
}

TEST(NewMediaPath, AnUnsavedTreeNamesFilesInTheCurrentFolder) {
  store::Project project;
  project.doc = gedcom::testing::document_from_text(kJan);
  // With no path in the project the real current folder is searched, so this holds only while that
  // has no picture of the same stem.
  EXPECT_EQ(new_media_path(project, "@I1@", "PORTRAIT", "jpg").value(),
            fs::current_path() / "images" / "JANSEN Jan_01.jpg");
}

TEST(FormForExtension, KnownFormsAndOtherExtensionsInCapitals) {
  // Extensions match in any letter case, and one without a form of its own is put in capitals, as
  // heic is.
  const std::pair<const char*, const char*> cases[] = {
      {"jpg", "JPEG"},  {"JPG", "JPEG"}, {"jpeg", "JPEG"}, {"png", "PNG"},   {"gif", "GIF"},   {"bmp", "BMP"},
      {"Tiff", "TIFF"}, {"tif", "TIFF"}, {"pdf", "PDF"},   {"heic", "HEIC"}, {"webp", "WEBP"}, {"", ""},
  };
  for (const auto& [extension, form] : cases) EXPECT_EQ(form_for_extension(extension), form) << extension;
}

TEST(CopyExtension, KeepsOnlyShortExtensionsOfLettersAndDigits) {
  // Ten characters is the longest kept: abcdefghij stays, one letter more gives jpg. Letters
  // beyond ASCII count and are lower-cased too, but invalid UTF-8 falls back to jpg.
  const std::pair<const char*, const char*> cases[] = {
      {"/a/Brief.PDF", "pdf"},
      {"Scan.JPG", "jpg"},
      {"foto.jpeg", "jpeg"},
      {"x.mp4", "mp4"},
      {"doc.ÉTÉ", "été"},
      {"noext", "jpg"},
      {".profile", "jpg"},
      {"/a/b/", "jpg"},
      {"..", "jpg"},
      {"name.", "jpg"},
      {"a.b c", "jpg"},
      {"a.x-y", "jpg"},
      {"a.abcdefghij", "abcdefghij"},
      {"a.abcdefghijk", "jpg"},
      {"a.j\x01g", "jpg"},
      {"a.\xFF\xFE", "jpg"},
      {"a.pn\u0307g", "jpg"},  // a combining dot is no letter
  };
  for (const auto& [source, extension] : cases) EXPECT_EQ(copy_extension(source), extension) << source;
}

TEST(HasOwnPhoto, AnyLinkButAFamilyPhotoCounts) {
  // Only a link whose record is known to be a family photo is ignored. A link to the absent @O9@,
  // a bare OBJE and a record without a kind all count, and for @O4@ the first, empty _KIND
  // decides. One other link is enough, as @I3@ shows.
  const gedcom::Document doc = gedcom::testing::document_from_text(
      "0 @I1@ INDI\n"
      "0 @I2@ INDI\n1 OBJE @O1@\n"
      "0 @I3@ INDI\n1 OBJE @O1@\n1 OBJE @O2@\n"
      "0 @I4@ INDI\n1 OBJE @O9@\n"
      "0 @I5@ INDI\n1 OBJE @O3@\n"
      "0 @I6@ INDI\n1 OBJE @O4@\n"
      "0 @I7@ INDI\n1 OBJE\n"
      "0 @O1@ OBJE\n1 _KIND FAMILY_PHOTO\n"
      "0 @O2@ OBJE\n1 _KIND HISTORICAL_DOCUMENT\n"
      "0 @O3@ OBJE\n1 FILE a.jpg\n"
      "0 @O4@ OBJE\n1 _KIND\n1 _KIND FAMILY_PHOTO\n");
  // @O1@ exists but is no person, and @I9@ does not exist: both answer false.
  const std::pair<const char*, bool> cases[] = {
      {"@I1@", false}, {"@I2@", false}, {"@I3@", true},  {"@I4@", true},  {"@I5@", true},
      {"@I6@", true},  {"@I7@", true},  {"@O1@", false}, {"@I9@", false},
  };
  for (const auto& [xref, own] : cases) EXPECT_EQ(has_own_photo(doc, xref), own) << xref;
}

}  // namespace
}  // namespace virelda::media
