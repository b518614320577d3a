#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "image_checks.hpp"
#include "media/side_file_key.hpp"
#include "media/thumbnails.hpp"
#include "support/temp_dir.hpp"

namespace virelda::media {
namespace {

namespace fs = std::filesystem;
using testing::fixture;
using testing::identify_data_url;
using virelda::testing::TempDir;

TEST(SideFileKey, IsSipHashOneThreeWithAZeroKey) {
  // Values of CPython's string hash, SipHash-1-3 with a zero key under PYTHONHASHSEED=0.
  EXPECT_EQ(side_file_key("abc"), "c03bc3a0042630f2");
  EXPECT_EQ(side_file_key("v2\xFF"), "a8bc7d97ec76ee85");
  std::string bytes;
  append_u64_le(bytes, 0x0102030405060708);
  EXPECT_EQ(bytes, "\x08\x07\x06\x05\x04\x03\x02\x01");
}

// The files in the tree folder's ".thumbs".
std::vector<std::string> kept_previews(const TempDir& tree) {
  std::vector<std::string> names;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(tree / ".thumbs", ignored)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(MakeThumbnail, FitsTheBoxInTheFormatThePixelFormatCalls) {
  struct Case {
    const char* file;
    std::uint32_t max;
    const char* identified;  // identify "%m %wx%h %[channels]"
  };
  const Case cases[] = {
      {"large.jpg", 160, "JPEG 160x120 srgb"},    {"tall.jpg", 160, "JPEG 113x160 srgb"},
      {"orient-6.jpg", 90, "JPEG 40x60 srgb"},     // upright first, not enlarged
      {"alpha.png", 160, "PNG 40x30 srgba"},       // never enlarged
      {"opaque-rgba.png", 40, "PNG 40x30 srgba"},  // RGBA stays PNG, opaque or not
      {"photo.gif", 160, "JPEG 160x120 srgb"},     // an opaque GIF decodes as RGB
      {"grey.jpg", 20, "JPEG 20x15 srgb"},         // grey is written as colour
      {"deep-alpha.png", 8, "PNG 8x6 srgba"},     {"photo.png", 0, "JPEG 1x1 srgb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const TempDir tree;
    const auto url = make_thumbnail(tree.path(), fixture(c.file), c.max);
    ASSERT_TRUE(url) << url.error();
    EXPECT_EQ(identify_data_url(*url, "%m %wx%h %[channels]"), c.identified);
    const bool png = std::string(c.identified).starts_with("PNG");
    EXPECT_TRUE(url->starts_with(png ? "data:image/png;base64," : "data:image/jpeg;base64,"));
    const std::vector<std::string> kept = kept_previews(tree);
    ASSERT_EQ(kept.size(), 1U);
    EXPECT_TRUE(kept[0].ends_with("_" + std::to_string(c.max) + (png ? ".png" : ".jpg"))) << kept[0];
    EXPECT_EQ(kept[0].size(), 16 + 1 + std::to_string(c.max).size() + 4);
    EXPECT_EQ(testing::data_url_bytes(*url), virelda::testing::read_file(tree / ".thumbs" / kept[0]));
  }
}

TEST(MakeThumbnail, APreviewIsNeverLargerThanItsPhotoNorThanTheBound) {
  const TempDir tree;
  // A box four times the bound: each side is cut to it, and the preview is
  // kept under the bound's name, the same for every larger `max`.
  const auto bounded = make_thumbnail(tree.path(), fixture("large.jpg"), 4 * kMaxThumbnailSide);
  ASSERT_TRUE(bounded) << bounded.error();
  ASSERT_EQ(identify_data_url(*bounded, "%wx%h"), "1600x1200");
  // A 400 x 300 photo with `max` 100000 would be 100000 x 75000 pixels if
  // enlarged: tens of gigabytes. It keeps its own size.
  const auto small = make_thumbnail(tree.path(), fixture("photo.png"), 100'000);
  ASSERT_TRUE(small) << small.error();
  EXPECT_EQ(identify_data_url(*small, "%m %wx%h"), "JPEG 400x300");
  const std::vector<std::string> kept = kept_previews(tree);
  ASSERT_EQ(kept.size(), 2U);
  EXPECT_TRUE(kept[0].ends_with("_1600.jpg")) << kept[0];
  EXPECT_TRUE(kept[1].ends_with("_1600.jpg")) << kept[1];
  EXPECT_EQ(make_thumbnail(tree.path(), fixture("photo.png"), 2000).value(), *small);
}

TEST(MakeThumbnail, JpegPreviewsAreBaseline444WithoutExif) {
  const TempDir tree;
  const auto url = make_thumbnail(tree.path(), fixture("orient-6.jpg"), 90);
  ASSERT_TRUE(url) << url.error();
  EXPECT_EQ(testing::jpeg_shape_of_data_url(*url), "JPEG 40x60 1x1,1x1,1x1 interlace:None JFIF no-EXIF");
}

// Sets a file's modification time to a whole second.
void set_mtime(const fs::path& path, long seconds, long nanoseconds = 0) {
  const struct timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST(MakeThumbnail, AKeptPreviewIsAnsweredAsItIsUntilTheFileChanges) {
  const TempDir tree;
  const fs::path photo = tree.write("Photo.jpg", virelda::testing::read_file(fixture("photo.jpg")));
  set_mtime(photo, 1'600'000'000);
  const auto first = make_thumbnail(tree.path(), photo, 50);
  ASSERT_TRUE(first) << first.error();
  const std::vector<std::string> kept = kept_previews(tree);
  ASSERT_EQ(kept.size(), 1U);

  // A hit reads the kept bytes, whatever they hold: the photo is not decoded.
  tree.write(".thumbs/" + kept[0], "kept bytes");
  EXPECT_EQ(make_thumbnail(tree.path(), photo, 50).value(), "data:image/jpeg;base64,a2VwdCBieXRlcw==");
  // The same file named in other letter case has the same key.
  fs::path upper = tree / "PHOTO.JPG";
  fs::rename(photo, upper);
  EXPECT_EQ(make_thumbnail(tree.path(), upper, 50).value(), "data:image/jpeg;base64,a2VwdCBieXRlcw==");
  fs::rename(upper, photo);
  // A change within the same second and size is not seen.
  set_mtime(photo, 1'600'000'000, 500'000'000);
  EXPECT_EQ(make_thumbnail(tree.path(), photo, 50).value(), "data:image/jpeg;base64,a2VwdCBieXRlcw==");

  // A ".png" beside the ".jpg" of the same key wins.
  const std::string stem = kept[0].substr(0, kept[0].size() - 4);
  tree.write(".thumbs/" + stem + ".png", "png");
  EXPECT_EQ(make_thumbnail(tree.path(), photo, 50).value(), "data:image/png;base64,cG5n");
  fs::remove(tree / ".thumbs" / (stem + ".png"));

  // Another second, another size or another max: a new preview under a new key.
  set_mtime(photo, 1'600'000'001);
  EXPECT_EQ(make_thumbnail(tree.path(), photo, 50).value(), first.value());
  EXPECT_EQ(kept_previews(tree).size(), 2U);
  std::ofstream(photo, std::ios::app) << "x";
  set_mtime(photo, 1'600'000'001);
  EXPECT_EQ(make_thumbnail(tree.path(), photo, 50).value(), first.value());
  EXPECT_TRUE(make_thumbnail(tree.path(), photo, 51));
  EXPECT_EQ(kept_previews(tree).size(), 4U);
}

TEST(MakeThumbnail, AnEmptyKeptFileIsAMissAndIsMadeAgainWhole) {
  const TempDir tree;
  const auto first = make_thumbnail(tree.path(), fixture("photo.png"), 40);
  ASSERT_TRUE(first) << first.error();
  const std::string name = kept_previews(tree).at(0);
  // What a write cut off by a crash would have left before files landed whole.
  tree.write(".thumbs/" + name, "");
  EXPECT_EQ(make_thumbnail(tree.path(), fixture("photo.png"), 40).value(), first.value());
  EXPECT_EQ(virelda::testing::read_file(tree / ".thumbs" / name), testing::data_url_bytes(*first));
  // Only the preview itself is there: no temporary file is left beside it.
  EXPECT_EQ(kept_previews(tree), std::vector<std::string>{name});
}

TEST(MakeThumbnail, AFolderThatCannotBeWrittenStillGivesPreviews) {
  const TempDir tree;
  tree.write(".thumbs", "a file where the folder should be");
  const auto url = make_thumbnail(tree.path(), fixture("photo.png"), 40);
  ASSERT_TRUE(url) << url.error();
  EXPECT_EQ(identify_data_url(*url, "%wx%h"), "40x30");
}

TEST(MakeThumbnail, AThumbsFolderLeadingOutOfTheTreeFolderKeepsNothing) {
  const TempDir tree;
  const TempDir outside;
  fs::create_directory_symlink(outside.path(), tree / ".thumbs");
  const auto url = make_thumbnail(tree.path(), fixture("photo.png"), 40);
  ASSERT_TRUE(url) << url.error();
  EXPECT_EQ(identify_data_url(*url, "%wx%h"), "40x30");
  EXPECT_TRUE(fs::is_empty(outside.path()));
}

TEST(MakeThumbnail, FailsWithThePathForWhatIsNoReadablePicture) {
  const TempDir tree;
  const fs::path missing = tree / "missing.jpg";
  const auto gone = make_thumbnail(tree.path(), missing, 160);
  ASSERT_FALSE(gone);
  EXPECT_EQ(gone.error(), missing.string() + ": No such file or directory (os error 2)");
  const auto folder = make_thumbnail(tree.path(), tree.path(), 160);
  ASSERT_FALSE(folder);
  EXPECT_TRUE(folder.error().starts_with(tree.path().string() + ": Is a directory")) << folder.error();
  const auto text = make_thumbnail(tree.path(), fixture("text.jpg"), 160);
  ASSERT_FALSE(text);
  EXPECT_EQ(text.error(), fixture("text.jpg").string() + ": unknown image format");
  EXPECT_TRUE(kept_previews(tree).empty());
}

}  // namespace
}  // namespace virelda::media
