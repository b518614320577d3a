// The perceptual fingerprint of a picture: the hash that scaled and
// re-encoded copies share.

#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <string>

#include "media/extension_decode.hpp"
#include "media/perceptual_hash.hpp"
#include "store/sha256.hpp"
#include "support/large_files.hpp"
#include "support/temp_dir.hpp"
#include "test_pictures.hpp"

namespace virelda::media {
namespace {

using virelda::testing::TempDir;

TEST(PerceptualHash, ScaledAndReencodedCopiesOfAPictureMatch) {
  TempDir dir;
  testing::save_picture(testing::block_picture(1600, 1200), dir / "large.jpg");
  testing::save_picture(testing::block_picture(800, 600), dir / "small.png");
  testing::save_picture(testing::block_picture(800, 600), dir / "small.webp");
  testing::save_picture(testing::block_picture(800, 600, 1), dir / "other.png");
  const auto large = perceptual_hash(dir / "large.jpg");
  const auto small = perceptual_hash(dir / "small.png");
  const auto webp = perceptual_hash(dir / "small.webp");
  const auto other = perceptual_hash(dir / "other.png");
  ASSERT_TRUE(large && small && webp && other);
  // Hashes are compared by the number of differing bits, the popcount of their XOR. Copies of one
  // picture may differ in up to 3 of 64 bits, while a different picture must differ in at least
  // 10; the gap is what tells the two apart.
  EXPECT_LE(std::popcount(*large ^ *small), 3);
  EXPECT_LE(std::popcount(*small ^ *webp), 3);
  EXPECT_GE(std::popcount(*large ^ *other), 10);
  for (const std::uint64_t hash : {*large, *small, *other}) {
    // At most 31 bits are set and the top bit stays clear, so the value fits in 63 bits.
    EXPECT_LE(std::popcount(hash), 31);
    EXPECT_EQ(hash >> 63, 0U);
  }
}

TEST(PerceptualHash, ALargeJpegDecodedSmallerHashesAlmostAsWhole) {
  TempDir dir;
  testing::save_picture(testing::block_picture(2400, 1800, 3), dir / "scan.jpg");
  const auto picture = fingerprint_picture(dir / "scan.jpg");
  const auto file = ImageFile::open(dir / "scan.jpg");
  ASSERT_TRUE(file);
  const auto whole = decode_by_extension(*file);
  ASSERT_TRUE(picture && whole);
  // The count is that of the picture in the file, 4,320,000, not of the smaller one that was
  // hashed.
  EXPECT_EQ(picture->pixels, 2400U * 1800U);
  // Decoding at a smaller size may tip a few bits, hence a tolerance of 2 against the hash of the
  // full decode.
  EXPECT_LE(std::popcount(picture->phash ^ *perceptual_hash_of(*whole)), 2);
  EXPECT_EQ(perceptual_hash(dir / "scan.jpg"), picture->phash);
}

TEST(PerceptualHash, TheExtensionChoosesTheDecoder) {
  TempDir dir;
  testing::save_picture(testing::colour_field(64, 48), dir / "photo.png", "jpg");  // a JPEG under a PNG name
  testing::save_picture(testing::colour_field(64, 48), dir / "PHOTO.JPEG", "jpg");
  testing::save_picture(testing::colour_field(64, 48), dir / "photo.bmp", "png");  // no BMP signature
  dir.write("empty.jpg", "");
  dir.write("document.pdf", "%PDF-1.4\n");
  testing::save_picture(testing::colour_field(64, 48), dir / "noextension", "jpg");
  EXPECT_EQ(perceptual_hash(dir / "photo.png"), std::nullopt);
  // The SHA-256 covers the bytes of the file, so a picture refused by its extension's decoder
  // still has one.
  EXPECT_NE(store::file_sha256(dir / "photo.png"), std::nullopt);
  EXPECT_NE(perceptual_hash(dir / "PHOTO.JPEG"), std::nullopt);
  EXPECT_EQ(perceptual_hash(dir / "photo.bmp"), std::nullopt);
  // ImageMagick writes the real BMP.
  const std::string convert = "convert '" + (dir / "PHOTO.JPEG").string() + "' '" + (dir / "real.Bmp").string() + "'";
  // Needs ImageMagick's `convert` on the machine; without it the test stops here.
  ASSERT_EQ(std::system(convert.c_str()), 0);
  // BMP keeps the decoded pixels without loss, so the hashes must be equal, not just close. The
  // mixed-case extension has to be recognised for that.
  EXPECT_EQ(perceptual_hash(dir / "real.Bmp"), perceptual_hash(dir / "PHOTO.JPEG"));
  EXPECT_EQ(perceptual_hash(dir / "empty.jpg"), std::nullopt);
  EXPECT_EQ(perceptual_hash(dir / "document.pdf"), std::nullopt);
  EXPECT_EQ(perceptual_hash(dir / "noextension"), std::nullopt);
  EXPECT_EQ(perceptual_hash(dir / "missing.jpg"), std::nullopt);
  // A file of 3 GB that starts with "BM" is judged by its header alone.
  virelda::testing::make_sparse_file(dir / "groot.bmp", 3 * virelda::testing::kGiB, "BM");
  // The cap of 1 GiB lies well below the 3 GiB of the file, so loading it whole could not succeed.
  const virelda::testing::MemoryCap cap(virelda::testing::kGiB);
  EXPECT_EQ(fingerprint_picture(dir / "groot.bmp"), std::nullopt);
}

TEST(PerceptualHash, ATruncatedPictureHasNone) {
  TempDir dir;
  testing::save_picture(testing::colour_field(400, 300), dir / "whole.jpg");
  const std::string bytes = virelda::testing::read_file(dir / "whole.jpg");
  dir.write("cut.jpg", bytes.substr(0, bytes.size() / 2));
  // The whole file must have a hash, so that its absence for the half can be put down to the cut.
  EXPECT_NE(perceptual_hash(dir / "whole.jpg"), std::nullopt);
  EXPECT_EQ(perceptual_hash(dir / "cut.jpg"), std::nullopt);
}

}  // namespace
}  // namespace virelda::media
