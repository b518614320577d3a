// The two fingerprints of a file: SHA-256 of its bytes and the perceptual
// hash of the picture it holds.

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "media/extension_decode.hpp"
#include "media/perceptual_hash.hpp"
#include "media/sha256.hpp"
#include "support/large_files.hpp"
#include "support/temp_dir.hpp"
#include "test_pictures.hpp"

namespace virelda::media {
namespace {

using virelda::testing::TempDir;

// The digest as the coreutils program prints it.
std::string sha256sum(const std::filesystem::path& file) {
  const std::string command = "sha256sum '" + file.string() + "'";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  char digest[65] = {};
  const std::size_t read = std::fread(digest, 1, 64, pipe);
  ::pclose(pipe);
  return std::string(digest, read);
}

TEST(FileSha256, EqualsWhatSha256sumPrints) {
  TempDir dir;
  std::string large(3'000'000, '\0');
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7919 % 251);
  for (const auto& [name, bytes] :
       {std::pair<std::string, std::string>{"empty.jpg", ""}, {"abc.txt", "abc"}, {"large.bin", large}}) {
    const auto file = dir.write(name, bytes);
    SCOPED_TRACE(name);
    const auto digest = file_sha256(file);
    ASSERT_TRUE(digest.has_value());
    EXPECT_EQ(*digest, sha256sum(file));
  }
  EXPECT_EQ(file_sha256(dir / "empty.jpg"), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(FileSha256, NothingForWhatIsNoReadableFile) {
  TempDir dir;
  std::filesystem::create_directory(dir / "folder.jpg");
  EXPECT_EQ(file_sha256(dir / "missing.jpg"), std::nullopt);
  EXPECT_EQ(file_sha256(dir / "folder.jpg"), std::nullopt);
  EXPECT_EQ(file_sha256("/dev/zero"), std::nullopt);  // a device would never end
}

// A file of 3 GB is hashed in pieces: the process may take no more than a
// gigabyte meanwhile.
TEST(FileSha256, AFileOfGigabytesIsHashedInPieces) {
  TempDir dir;
  const auto file = virelda::testing::make_sparse_file(dir / "groot.bmp", 3 * virelda::testing::kGiB, "");
  const virelda::testing::MemoryCap cap(virelda::testing::kGiB);
  // What sha256sum prints for 3 GiB of zeros.
  EXPECT_EQ(file_sha256(file), "305b66a59d15b252092fbda9d09711230c429f351897cbd430e7b55a35fd3b97");
}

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
  EXPECT_LE(std::popcount(*large ^ *small), 3);
  EXPECT_LE(std::popcount(*small ^ *webp), 3);
  EXPECT_GE(std::popcount(*large ^ *other), 10);
  for (const std::uint64_t hash : {*large, *small, *other}) {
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
  EXPECT_EQ(picture->pixels, 2400U * 1800U);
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
  EXPECT_NE(file_sha256(dir / "photo.png"), std::nullopt);
  EXPECT_NE(perceptual_hash(dir / "PHOTO.JPEG"), std::nullopt);
  EXPECT_EQ(perceptual_hash(dir / "photo.bmp"), std::nullopt);
  // ImageMagick writes the real BMP.
  const std::string convert = "convert '" + (dir / "PHOTO.JPEG").string() + "' '" + (dir / "real.Bmp").string() + "'";
  ASSERT_EQ(std::system(convert.c_str()), 0);
  EXPECT_EQ(perceptual_hash(dir / "real.Bmp"), perceptual_hash(dir / "PHOTO.JPEG"));
  EXPECT_EQ(perceptual_hash(dir / "empty.jpg"), std::nullopt);
  EXPECT_EQ(perceptual_hash(dir / "document.pdf"), std::nullopt);
  EXPECT_EQ(perceptual_hash(dir / "noextension"), std::nullopt);
  EXPECT_EQ(perceptual_hash(dir / "missing.jpg"), std::nullopt);
  // A file of 3 GB that starts with "BM" is judged by its header alone.
  virelda::testing::make_sparse_file(dir / "groot.bmp", 3 * virelda::testing::kGiB, "BM");
  const virelda::testing::MemoryCap cap(virelda::testing::kGiB);
  EXPECT_EQ(fingerprint_picture(dir / "groot.bmp"), std::nullopt);
}

TEST(PerceptualHash, ATruncatedPictureHasNone) {
  TempDir dir;
  testing::save_picture(testing::colour_field(400, 300), dir / "whole.jpg");
  const std::string bytes = virelda::testing::read_file(dir / "whole.jpg");
  dir.write("cut.jpg", bytes.substr(0, bytes.size() / 2));
  EXPECT_NE(perceptual_hash(dir / "whole.jpg"), std::nullopt);
  EXPECT_EQ(perceptual_hash(dir / "cut.jpg"), std::nullopt);
}

}  // namespace
}  // namespace virelda::media
