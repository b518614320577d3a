#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "image_checks.hpp"
#include "media/image_decode.hpp"
#include "support/fed_fifo.hpp"
#include "support/large_files.hpp"
#include "support/temp_dir.hpp"

namespace virelda::media {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using testing::fixture;
using virelda::testing::TempDir;

// The colour of a pixel as one of the fixtures' quarter colours.
std::string colour_at(const DecodedImage& image, int x, int y) {
  const std::vector<double> p = image.getpoint(x, y);
  auto near = [&p](double r, double g, double b) {
    return std::abs(p[0] - r) < 40 && std::abs(p[1] - g) < 40 && std::abs(p[2] - b) < 40;
  };
  if (near(255, 0, 0)) return "red";
  if (near(0, 255, 0)) return "green";
  if (near(0, 0, 255)) return "blue";
  if (near(255, 255, 255)) return "white";
  return "other";
}

// "WxH bands format", e.g. "400x300 3 uchar".
std::string shape(const DecodedImage& image) {
  return std::to_string(image.width()) + "x" + std::to_string(image.height()) + " " + std::to_string(image.bands()) +
         " " + vips_enum_nick(VIPS_TYPE_BAND_FORMAT, image.format());
}

TEST(DecodeImage, RecognisesEachFormatByItsContentNotItsName) {
  struct Case {
    const char* file;
    const char* shape;
  };
  const Case cases[] = {
      {"photo.jpg", "400x300 3 uchar"},     {"photo.png", "400x300 3 uchar"}, {"photo.gif", "400x300 3 uchar"},
      {"photo.webp", "400x300 3 uchar"},    {"photo.tif", "400x300 3 uchar"}, {"photo.bmp", "400x300 3 uchar"},
      {"png-named.jpg", "400x300 3 uchar"},  // a PNG named .jpg decodes as PNG
      {"alpha.png", "40x30 4 uchar"},       {"grey.jpg", "40x30 1 uchar"},    {"deep.png", "40x30 3 ushort"},
      {"deep-alpha.png", "40x30 4 ushort"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const auto image = decode_image(fixture(c.file));
    ASSERT_TRUE(image) << image.error();
    EXPECT_EQ(shape(*image), c.shape);
    if (std::string(c.file).starts_with("photo") || std::string(c.file).starts_with("png")) {
      EXPECT_EQ(colour_at(*image, 10, 10), "red");
      EXPECT_EQ(colour_at(*image, 390, 290), "white");
    }
  }
}

TEST(DecodeImage, TurnsEveryExifOrientationUpright) {
  // Stored 60 x 40: red, green over blue, white. The corners as they show.
  struct Case {
    int orientation;
    const char* size;
    const char* top_left;
    const char* top_right;
  };
  const Case cases[] = {
      {1, "60x40", "red", "green"},   {2, "60x40", "green", "red"},   {3, "60x40", "white", "blue"},
      {4, "60x40", "blue", "white"},  {5, "40x60", "red", "blue"},    {6, "40x60", "blue", "red"},
      {7, "40x60", "white", "green"}, {8, "40x60", "green", "white"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.orientation);
    const auto image = decode_image(fixture("orient-" + std::to_string(c.orientation) + ".jpg"));
    ASSERT_TRUE(image) << image.error();
    EXPECT_EQ(std::to_string(image->width()) + "x" + std::to_string(image->height()), c.size);
    EXPECT_EQ(colour_at(*image, 3, 3), c.top_left);
    EXPECT_EQ(colour_at(*image, image->width() - 4, 3), c.top_right);
  }
}

TEST(DecodeImage, RefusesWhatIsNoWholePicture) {
  const TempDir dir;
  const fs::path missing = dir / "missing.jpg";
  struct Case {
    fs::path path;
    std::string error_start;  // the whole error text starts with it
    std::string error_part;   // and holds it
  };
  const Case cases[] = {
      {missing, missing.string() + ": No such file or directory", ""},
      {dir.path(), dir.path().string() + ": Is a directory", ""},
      {fixture("empty.jpg"), fixture("empty.jpg").string() + ": unknown image format", ""},
      {fixture("text.jpg"), fixture("text.jpg").string() + ": unknown image format", ""},
      {fixture("truncated.jpg"), "", "Premature end"},
      // 12000 x 12000 RGBA needs 576,000,000 bytes: refused from the header.
      {fixture("huge.png"), "image too large: 12000 × 12000 pixels", "512 MiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    const auto image = decode_image(c.path);
    ASSERT_FALSE(image);
    EXPECT_TRUE(image.error().starts_with(c.error_start)) << image.error();
    EXPECT_NE(image.error().find(c.error_part), std::string::npos) << image.error();
  }
}

// The image library gathers its failures in one buffer: each error must
// name its own file's fault, not those of the files before it.
TEST(DecodeImage, EachFailureNamesOnlyItsOwnFault) {
  const auto count = [](const std::string& text, std::string_view part) {
    std::size_t found = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
    return found;
  };
  const auto jpeg = decode_image(fixture("truncated.jpg"));
  ASSERT_FALSE(jpeg);
  EXPECT_EQ(count(jpeg.error(), "Premature end of input file"), 1U) << jpeg.error();
  const auto png = decode_image(fixture("truncated.png"));
  ASSERT_FALSE(png);
  EXPECT_EQ(count(png.error(), "Premature end"), 0U) << png.error();
  EXPECT_EQ(count(png.error(), "Jpeg"), 0U) << png.error();
  EXPECT_NE(png.error(), "");
  const auto again = decode_image(fixture("truncated.jpg"));
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error(), jpeg.error());
  // A header the library refuses without a word of its own still gets a text.
  const auto empty = decode_image(fixture("zero-width.png"));
  ASSERT_FALSE(empty);
  EXPECT_NE(empty.error(), "");
  EXPECT_EQ(count(empty.error(), "Premature end"), 0U) << empty.error();
}

// The image library reads BMP only whole and from memory. A file of 3 GB
// that starts with "BM" is judged by its headers before anything more is
// read, and a picture in front of gigabytes of other bytes is read only as
// far as it reaches; the process may take no more than a gigabyte meanwhile.
TEST(DecodeImage, ABmpIsReadOnlyAsFarAsItsHeadersSay) {
  const TempDir dir;
  const fs::path junk = virelda::testing::make_sparse_file(dir / "junk.bmp", 3 * virelda::testing::kGiB, "BM");
  // A 2 x 2 picture, 24 bits a pixel: blue, blue and padding in rows of 8
  // bytes from offset 54; and one of 65536 x 65536 pixels.
  const auto bmp = [](std::string_view sides, std::string_view rows) {
    return "BM"s + std::string(8, '\0') + "\x36\0\0\0\x28\0\0\0"s + std::string(sides) + "\x01\0\x18\0"s +
           std::string(24, '\0') + std::string(rows);
  };
  const fs::path picture =
      virelda::testing::make_sparse_file(dir / "picture.bmp", 3 * virelda::testing::kGiB,
                                         bmp("\x02\0\0\0\x02\0\0\0"s, "\xff\0\0\xff\0\0\0\0\xff\0\0\xff\0\0\0\0"s));
  const fs::path wide = dir.write("wide.bmp", bmp("\0\0\x01\0\0\0\x01\0"s, ""));
  const virelda::testing::MemoryCap cap(virelda::testing::kGiB);
  const auto refused = decode_image(junk);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), junk.string() + ": no readable BMP");
  const auto decoded = decode_image(picture);
  ASSERT_TRUE(decoded) << decoded.error();
  EXPECT_EQ(shape(*decoded), "2x2 3 uchar");
  EXPECT_EQ(colour_at(*decoded, 1, 1), "blue");
  // 65536 x 65536 pixels: refused from the header, nothing read.
  const auto large = decode_image(wide);
  ASSERT_FALSE(large);
  EXPECT_EQ(large.error(), "image too large: 65536 × 65536 pixels need more than 512 MiB");
}

TEST(DecodeImage, OpensOnlyRegularFilesSoAPipeNeverHoldsItUp) {
  const TempDir dir;
  // A writer feeds the pipe a whole PNG: a reader that did not check what the
  // path names would decode it.
  const virelda::testing::FedFifo fifo(dir / "photo.png", virelda::testing::read_file(fixture("photo.png")));
  const auto image = decode_image(fifo.path());
  ASSERT_FALSE(image);
  EXPECT_EQ(image.error(), fifo.path().string() + ": not a regular file");  // the process starts in English
  const auto cached = load_image_cached(fifo.path());
  ASSERT_FALSE(cached);
  EXPECT_EQ(cached.error(), image.error());
}

// Sets a file's modification time to a whole second.
void set_mtime(const fs::path& path, long seconds) {
  const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST(LoadImageCached, AnswersTheKeptImageForTheSamePathOfAnUnchangedFile) {
  const TempDir dir;
  const fs::path photo = dir / "photo.png";
  fs::copy_file(fixture("photo.png"), photo);
  const auto first = load_image_cached(photo);
  ASSERT_TRUE(first) << first.error();
  const auto again = load_image_cached(photo);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->get(), first->get());
  // Doubled separators do not matter.
  const auto spelled = load_image_cached(dir.path().string() + "//photo.png");
  ASSERT_TRUE(spelled);
  EXPECT_EQ(spelled->get(), first->get());

  // Letter case counts: another path decodes again and takes the entry.
  const fs::path upper = dir / "PHOTO.png";
  fs::copy_file(photo, upper);
  const auto other = load_image_cached(upper);
  ASSERT_TRUE(other);
  EXPECT_NE(other->get(), first->get());
  const auto back = load_image_cached(photo);
  ASSERT_TRUE(back);
  EXPECT_NE(back->get(), first->get());
}

TEST(LoadImageCached, AFailedDecodeLeavesTheEntryAsItWas) {
  const auto first = load_image_cached(fixture("photo.jpg"));
  ASSERT_TRUE(first) << first.error();
  EXPECT_FALSE(load_image_cached(fixture("truncated.jpg")));
  EXPECT_FALSE(load_image_cached(fixture("missing.jpg")));
  const auto again = load_image_cached(fixture("photo.jpg"));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->get(), first->get());
}

TEST(LoadImageCached, APhotoChangedOnDiskIsDecodedAgain) {
  const TempDir dir;
  const fs::path photo = dir / "photo.jpg";
  fs::copy_file(fixture("photo.jpg"), photo);
  set_mtime(photo, 1'600'000'000);
  const auto first = load_image_cached(photo);
  ASSERT_TRUE(first) << first.error();
  EXPECT_EQ(first->get()->width(), 400);

  // Another picture under the same name: new pixels, not the kept ones.
  fs::copy_file(fixture("orient-1.jpg"), photo, fs::copy_options::overwrite_existing);
  const auto replaced = load_image_cached(photo);
  ASSERT_TRUE(replaced) << replaced.error();
  EXPECT_EQ(replaced->get()->width(), 60);

  // The same bytes with only a new modification time decode again too; the
  // image held by an earlier caller stays valid.
  set_mtime(photo, 1'600'000'001);
  const auto touched = load_image_cached(photo);
  ASSERT_TRUE(touched);
  EXPECT_NE(touched->get(), replaced->get());
  EXPECT_EQ(first->get()->width(), 400);

  // A photo that is gone is an error, not the pixels it once had.
  fs::remove(photo);
  EXPECT_FALSE(load_image_cached(photo));
}

}  // namespace
}  // namespace virelda::media
