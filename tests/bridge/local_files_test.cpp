/*
 * Checks which paths allowed_local_file serves from a list of folders. For each test the fixture
 * builds a temporary tree with two allowed folders, a file outside both, and symbolic links. The
 * answer is either the file's canonical path or a status number.
 */
#include "bridge/local_files.hpp"

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using virelda::bridge::allowed_local_file;

class AllowedFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    tree_photo = temp.write("tree/images/opa.jpg", "jpg");
    temp.write("tree/images/sub/x.png", "png");
    data_file = temp.write("data/layers/nl.geojson", "{}");
    outside = temp.write("elsewhere/secret.txt", "secret");
    // Both links lie inside an allowed folder but lead out of it, so comparing the path's text
    // alone would let them pass.
    fs::create_symlink(outside, temp / "tree/images/link.txt");
    fs::create_symlink(temp / "elsewhere", temp / "tree/out");
    folders = {temp / "data", temp / "tree"};
  }
  virelda::testing::TempDir temp;
  fs::path tree_photo, data_file, outside;
  std::vector<fs::path> folders;
};

TEST_F(AllowedFolders, OnlyFilesInsideTheFoldersAreServed) {
  struct Case {
    fs::path path;
    std::expected<fs::path, int> answer;
  };
  const auto canonical = [](const fs::path& p) { return fs::canonical(p); };
  // A missing file or a folder inside gives 404; 403 also covers relative paths and any "..", even
  // one that leads back to opa.jpg.
  for (const Case& c : std::initializer_list<Case>{
           {tree_photo, canonical(tree_photo)},
           {data_file, canonical(data_file)},
           {temp / "tree/images/missing.jpg", std::unexpected(404)},
           {temp / "tree/images", std::unexpected(404)},
           {outside, std::unexpected(403)},
           {temp / "tree/images/link.txt", std::unexpected(403)},
           {temp / "tree/out/secret.txt", std::unexpected(403)},
           {temp / "tree/images/../../elsewhere/secret.txt", std::unexpected(403)},
           {temp / "tree/images/../images/opa.jpg", std::unexpected(403)},
           {"relative/opa.jpg", std::unexpected(403)},
           {"/etc/passwd", std::unexpected(403)},
       }) {
    EXPECT_EQ(allowed_local_file(c.path, folders), c.answer) << c.path;
  }
}

TEST_F(AllowedFolders, WithoutAnOpenTreeOnlyTheDataFolderCounts) {
  // The empty path in the tree's place must match nothing, so the existing photo is refused.
  EXPECT_EQ(allowed_local_file(tree_photo, {temp / "data", fs::path()}), std::unexpected(403));
  EXPECT_TRUE(allowed_local_file(data_file, {temp / "data", fs::path()}).has_value());
}

}  // namespace
