// SHA-256 fingerprints of a file's exact bytes.

#include "store/sha256.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/large_files.hpp"
#include "support/temp_dir.hpp"

namespace virelda::store {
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

}  // namespace
}  // namespace virelda::store
