#include "store/file_copy.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "store/atomic_write.hpp"
#include "support/temp_dir.hpp"

namespace virelda::store {
namespace {
namespace fs = std::filesystem;

std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

ino_t inode_of(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_ino;
}

// The kept file holds the bytes the tree had, and goes on holding them when
// the tree is written anew, as every save does: by a rename over it.
TEST(KeepFileAs, KeepsTheBytesThroughTheNextWrite) {
  virelda::testing::TempDir dir;
  const fs::path tree = dir.write("tree.ged", "old tree");
  const fs::path bak = dir.write("tree.ged.bak", "older tree");
  ASSERT_TRUE(keep_file_as(tree, bak).has_value());
  EXPECT_EQ(inode_of(bak), inode_of(tree));  // no bytes copied
  ASSERT_TRUE(write_file_atomically(tree, "new tree").has_value());
  EXPECT_EQ(read(bak), "old tree");
  EXPECT_EQ(read(tree), "new tree");
  EXPECT_NE(inode_of(bak), inode_of(tree));
}

TEST(KeepFileAs, FollowsALinkedKeptNameAndFailsForAMissingSource) {
  virelda::testing::TempDir dir;
  const fs::path tree = dir.write("tree.ged", "tree");
  const fs::path real_bak = dir.write("elsewhere/tree.ged.bak", "before");
  fs::create_symlink(real_bak, dir / "tree.ged.bak");
  ASSERT_TRUE(keep_file_as(tree, dir / "tree.ged.bak").has_value());
  EXPECT_TRUE(fs::is_symlink(dir / "tree.ged.bak"));
  EXPECT_EQ(read(real_bak), "tree");

  auto missing = keep_file_as(dir / "gone.ged", dir / "gone.ged.bak");
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error(), std::errc::no_such_file_or_directory);
  EXPECT_FALSE(fs::exists(dir / "gone.ged.bak"));
}

// Across file systems no second name can be made: the bytes are copied.
TEST(KeepFileAs, CopiesAcrossFileSystems) {
  virelda::testing::TempDir dir;
  const fs::path tree = dir.write("tree.ged", "tree");
  struct stat here {};
  struct stat shm {};
  if (::stat(dir.path().c_str(), &here) != 0 || ::stat("/dev/shm", &shm) != 0 || here.st_dev == shm.st_dev)
    GTEST_SKIP() << "no second file system at /dev/shm";
  const fs::path bak = fs::path("/dev/shm") / ("virelda-keep-" + std::to_string(::getpid()) + ".bak");
  ASSERT_TRUE(keep_file_as(tree, bak).has_value());
  EXPECT_EQ(read(bak), "tree");
  fs::remove(bak);
}

}  // namespace
}  // namespace virelda::store
