/*
 * Checks what family_photo_info reports for a photo record: file, size, tagged persons, estimated
 * period, missing relatives and quality warnings. Each test builds a small tree in a temporary
 * folder through Photo, puts a picture, junk or nothing at the path the record names, and then
 * asks for the info. Measures of a readable picture are kept in a cache file inside that folder,
 * so the order of writing files and calling info() decides whether a call decodes the picture or
 * takes the kept result.
 */
#include "media/family_photo_info.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/view_fixture.hpp"
#include "support/language.hpp"
#include "support/temp_dir.hpp"
#include "test_pictures.hpp"

namespace virelda::media {
namespace {

namespace fs = std::filesystem;
using virelda::testing::read_file;
using virelda::testing::TempDir;

// The photo @O1@ and its persons: Jan (born 1950) and Marie (died 1940) with
// rectangles, Karel linked without one, Els on a narrow one; the family F1
// links the photo too but is no person. Jan's son Piet is not on it.
constexpr const char* kTree =
    "0 @I1@ INDI\n1 NAME Jan /Peeters/\n1 BIRT\n2 DATE 1950\n1 FAMS @F2@\n1 OBJE @O1@\n2 _RECT 0,0,200,200\n"
    "0 @I2@ INDI\n1 NAME Marie /de Smet/\n1 DEAT\n2 DATE 1940\n1 OBJE @O1@\n2 _RECT 10,10,120,120\n"
    "0 @I3@ INDI\n1 NAME Karel /Aerts/\n1 OBJE @O1@\n"
    "0 @I4@ INDI\n1 NAME Els Maria /van Dam/\n1 OBJE @O1@\n2 _RECT 5,5,119,500\n"
    "0 @I5@ INDI\n1 NAME Piet /Peeters/\n1 FAMC @F2@\n"
    "0 @F1@ FAM\n1 OBJE @O1@\n2 _RECT 1,1,1,1\n"
    "0 @F2@ FAM\n1 HUSB @I1@\n1 CHIL @I5@\n"
    "0 @O1@ OBJE\n1 FILE images/family/photo.png\n1 TITL Familie\n1 _KIND FAMILY_PHOTO\n1 _DATE  1930 \n";

// dir is declared before project because members are initialised in that order and the project is
// built from dir.path(). No picture is written here: a test that needs one must save it before
// calling info().
struct Photo {
  TempDir dir;
  store::Project project;

  explicit Photo(const std::string& tree = kTree) : project(app::testing::project_of(tree, dir.path())) {}
  // The tree must hold @O1@, since the result of find is dereferenced. If no info comes back the
  // check fails, and the empty value lets the test run on.
  FamilyPhotoInfo info() const {
    const gedcom::RecordIndex records(project.doc);
    auto found = family_photo_info(project, records, *records.find("@O1@"));
    EXPECT_TRUE(found.has_value());
    return found.value_or(FamilyPhotoInfo{});
  }
  // The cache path depends on the photo's size in bytes, so the picture must be on disk:
  // fs::file_size throws for a missing file.
  fs::path cache_file() const {
    const fs::path photo = dir / "images/family/photo.png";
    return quality_cache_path(dir.path(), photo.string(), fs::file_size(photo));
  }
};

std::vector<std::string> xrefs_of(const std::vector<app::PersonRow>& rows) {
  std::vector<std::string> xrefs;
  for (const app::PersonRow& row : rows) xrefs.push_back(row.xref);
  return xrefs;
}

TEST(FamilyPhotoInfo, TheFileItsPersonsTheirYearsAndEveryWarningInOrder) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  const Photo photo;
  // Flat grey has no edges, hence the sharpness of 0; 300 × 200 is 60,000 pixels, 0.06 MP, which
  // is shown as 0.1.
  testing::save_picture(testing::flat_grey(300, 200, 128), photo.dir / "images/family/photo.png");
  const FamilyPhotoInfo info = photo.info();
  EXPECT_EQ(info.xref, "@O1@");
  EXPECT_EQ(info.file, "images/family/photo.png");
  EXPECT_EQ(info.path, (photo.dir / "images/family/photo.png").string());
  EXPECT_TRUE(info.exists);
  EXPECT_EQ(info.title, "Familie");
  EXPECT_EQ(info.date, " 1930 ");  // as stored, blanks and all
  EXPECT_EQ(info.width, 300U);
  EXPECT_EQ(info.height, 200U);
  ASSERT_EQ(info.tags.size(), 3U);
  EXPECT_EQ(info.tags[0].person.xref, "@I1@");
  EXPECT_EQ(info.tags[0].rect, (Rect{0, 0, 200, 200}));
  EXPECT_EQ(info.tags[1].person.xref, "@I2@");
  EXPECT_EQ(info.tags[2].person.xref, "@I4@");
  // Rectangles are reported as stored: the height of 500 stays although the picture is only 200
  // high.
  EXPECT_EQ(info.tags[2].rect, (Rect{5, 5, 119, 500}));
  // Jan's birth gives the start and Marie's death the end; 1950 lies after 1940, so the last
  // field, the contradiction, is true.
  EXPECT_EQ(info.estimate, (YearEstimate{1950, 1940, true}));
  // Warnings about the picture come first, then the tags, the period and the date. Marie's 120 ×
  // 120 rectangle passes while Els's width of 119 does not.
  EXPECT_EQ(info.quality, (std::vector<std::string>{
                              "lage resolutie (300×200, 0.1 MP)",
                              "onscherp (scherptemaat 0, richtwaarde > 40)",
                              "VAN DAM Els Maria: uitsnede erg klein (119×500 px)",
                              "onmogelijke combinatie: iemand geboren in 1950 en iemand overleden in 1940",
                              "datum 1930 valt buiten de geschatte periode 1950–1940",
                          }));
  EXPECT_EQ(xrefs_of(info.missing), std::vector<std::string>{"@I5@"});
}

TEST(FamilyPhotoInfo, AMissingFileStillGivesTheTagsAndTheirWarnings) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  const Photo photo;
  const FamilyPhotoInfo info = photo.info();
  EXPECT_FALSE(info.exists);
  EXPECT_EQ(info.width, 0U);
  EXPECT_EQ(info.height, 0U);
  EXPECT_EQ(info.tags.size(), 3U);
  // One warning about the file replaces the two about the picture, so five become four.
  ASSERT_EQ(info.quality.size(), 4U);
  EXPECT_EQ(info.quality[0], "bestand ontbreekt");
  EXPECT_EQ(info.quality[1], "VAN DAM Els Maria: uitsnede erg klein (119×500 px)");
  EXPECT_FALSE(fs::exists(photo.dir / ".thumbs"));
}

TEST(FamilyPhotoInfo, OnlyAPlainYearIsCheckedAgainstAPeriodWithBothEnds) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  struct Case {
    const char* date;
    const char* years;  // the persons' events
    std::vector<std::string> quality;
  };
  const char* both = "1 BIRT\n2 DATE 1935\n1 DEAT\n2 DATE 1960\n";
  // Both ends belong to the period, so 1935 and 1960 pass. One sign is accepted, and a plus is
  // dropped from the text. Words, a day and month, two signs or a number as large as 99999999999
  // do not count as a plain year.
  const Case cases[] = {
      {"1930", both, {"datum 1930 valt buiten de geschatte periode 1935–1960"}},
      {"+1961", both, {"datum 1961 valt buiten de geschatte periode 1935–1960"}},
      {"-5", both, {"datum -5 valt buiten de geschatte periode 1935–1960"}},
      {"1935", both, {}},
      {"1960", both, {}},
      {"ABT 1930", both, {}},
      {"12 MAR 1930", both, {}},
      {"99999999999", both, {}},
      {"+-1930", both, {}},
      {"1930", "1 BIRT\n2 DATE 1935\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    const Photo photo(std::string("0 @I1@ INDI\n") + c.years + "1 OBJE @O1@\n2 _RECT 0,0,500,500\n" +
                      "0 @O1@ OBJE\n1 FILE photo.png\n1 _KIND FAMILY_PHOTO\n1 _DATE " + c.date + "\n");
    std::vector<std::string> quality = photo.info().quality;
    // photo.png is never written, so this warning always leads; once it is dropped, only a date
    // warning can be left.
    ASSERT_EQ(quality.front(), "bestand ontbreekt");
    quality.erase(quality.begin());
    EXPECT_EQ(quality, c.quality);
    EXPECT_EQ(photo.info().date, c.date);
  }
}

TEST(FamilyPhotoInfo, ThePictureIsCheckedOnceAndTheResultKeptBesideTheTree) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  const Photo photo;
  const fs::path file = photo.dir / "images/family/photo.png";
  testing::save_picture(testing::flat_grey(300, 200, 128), file);
  const std::vector<std::string> image_warnings = {"lage resolutie (300×200, 0.1 MP)",
                                                   "onscherp (scherptemaat 0, richtwaarde > 40)"};
  const auto first_two = [](const FamilyPhotoInfo& info) {
    return std::vector<std::string>(info.quality.begin(), info.quality.begin() + 2);
  };
  EXPECT_EQ(first_two(photo.info()), image_warnings);
  // The measures are kept, not the words: the warnings of a kept picture
  // follow the language.
  EXPECT_EQ(read_file(photo.cache_file()), R"j({"width":300,"height":200,"brightness":128.0,"sharpness":0.0})j");
  {
    const virelda::testing::Language english(false);
    EXPECT_EQ(first_two(photo.info()), (std::vector<std::string>{"low resolution (300×200, 0.1 MP)",
                                                                 "blurred (sharpness 0, should be above 40)"}));
  }

  // Another picture of the same size at the same path is not read again.
  const std::string bytes = read_file(file);
  // The same number of bytes keeps the cache path the same, and a row of x is no picture, so the
  // width of 300 can only come from the cache.
  photo.dir.write("images/family/photo.png", std::string(bytes.size(), 'x'));
  EXPECT_EQ(photo.info().width, 300U);
  EXPECT_EQ(first_two(photo.info()), image_warnings);

  // A cache with more keys is read; one that lacks a key, or is empty, is not.
  photo.dir.write("images/family/photo.png", bytes);
  struct Case {
    const char* cache;
    std::uint32_t width;
  };
  // Width 7 means the cache was used, 300 that it was turned down and the picture measured again.
  // The order of keys does not matter, and a bare array is read by position.
  for (const Case& c :
       {Case{R"({"sharpness":50,"brightness":100,"extra":[1],"height":2,"width":7})", 7},
        Case{R"({"width":7,"height":2,"warnings":["a","b"]})", 300}, Case{"", 300}, Case{R"([7,2,100,50])", 7}}) {
    SCOPED_TRACE(c.cache);
    photo.dir.write(photo.cache_file().lexically_relative(photo.dir.path()).string(), c.cache);
    EXPECT_EQ(photo.info().width, c.width);
    if (c.width == 300) {
      EXPECT_EQ(read_file(photo.cache_file()).substr(0, 25), R"({"width":300,"height":200)");
    }
  }
}

TEST(FamilyPhotoInfo, APictureThatCannotBeReadIsNotKept) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  const Photo photo;
  photo.dir.write("images/family/photo.png", "geen foto");
  const FamilyPhotoInfo info = photo.info();
  EXPECT_TRUE(info.exists);
  EXPECT_EQ(info.width, 0U);
  EXPECT_EQ(info.quality.front(), "kan foto niet lezen");
  EXPECT_FALSE(fs::exists(photo.cache_file()));
}

TEST(FamilyPhotoInfo, AThumbsFolderLeadingOutOfTheTreeFolderKeepsNoCheck) {
  const Photo photo;
  const TempDir outside;
  // The measures are still returned; only keeping them is given up.
  fs::create_directory_symlink(outside.path(), photo.dir / ".thumbs");
  testing::save_picture(testing::flat_grey(300, 200, 128), photo.dir / "images/family/photo.png");
  EXPECT_EQ(photo.info().width, 300U);
  EXPECT_TRUE(fs::is_empty(outside.path()));
}

// Only a regular file is a photo that exists: a pipe would hold up whoever
// reads it, a device never ends.
TEST(FamilyPhotoInfo, APipeOrADeviceIsNoPhotoThatExists) {
  for (const std::string file : {"images/family/photo.png", "/dev/null", "/dev/zero"}) {
    SCOPED_TRACE(file);
    std::string tree = kTree;
    // 23 is the length of images/family/photo.png, so the whole FILE value is replaced.
    tree.replace(tree.find("images/family/photo.png"), 23, file);
    const Photo photo(tree);
    // The devices are absolute paths that already exist. Nothing writes to the pipe, so opening it
    // to read would hang the test.
    if (!file.starts_with('/')) {
      fs::create_directories(photo.dir / "images/family");
      ASSERT_EQ(::mkfifo((photo.dir / file).c_str(), 0600), 0);
    }
    const FamilyPhotoInfo info = photo.info();
    EXPECT_FALSE(info.exists);
    EXPECT_EQ(info.quality.front(), "file missing");
    EXPECT_FALSE(fs::exists(photo.dir / ".thumbs"));
  }
}

}  // namespace
}  // namespace virelda::media
