#include "shell/local_files.hpp"

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using virelda::shell::allowed_local_file;
using virelda::shell::local_file_path;
using virelda::shell::local_file_uri;

TEST(LocalFiles, AddressesDecodeToAbsolutePaths) {
  struct Case {
    std::string_view uri;
    std::optional<fs::path> path;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"virelda-file:///home/an/foto%201.jpg", fs::path("/home/an/foto 1.jpg")},
           {"virelda-file://localhost/a/b.png", fs::path("/a/b.png")},
           {"virelda-file:///a/%23%3F%25.png", fs::path("/a/#?%.png")},
           {"virelda-file:///a/b.png?x=1#y", fs::path("/a/b.png")},
           {"virelda-file:///caf%C3%A9.jpg", fs::path("/café.jpg")},
           {"virelda-file://other/a.png", std::nullopt},
           {"virelda-file:relative.png", std::nullopt},
           {"file:///etc/passwd", std::nullopt},
           {"virelda-file:///a%2", std::nullopt},
           {"virelda-file:///a%zz", std::nullopt},
           {"virelda-file:///a%00.png", std::nullopt},
       }) {
    EXPECT_EQ(local_file_path(c.uri), c.path) << c.uri;
  }
}

TEST(LocalFiles, AnAddressRoundTrips) {
  const fs::path path = "/home/an/stamboom/foto's #1 (100%).jpg";
  EXPECT_EQ(local_file_path(local_file_uri(path)), path);
}

class AllowedFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    tree_photo = temp.write("tree/images/opa.jpg", "jpg");
    temp.write("tree/images/sub/x.png", "png");
    data_file = temp.write("data/layers/nl.geojson", "{}");
    outside = temp.write("elsewhere/secret.txt", "secret");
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
  EXPECT_EQ(allowed_local_file(tree_photo, {temp / "data", fs::path()}), std::unexpected(403));
  EXPECT_TRUE(allowed_local_file(data_file, {temp / "data", fs::path()}).has_value());
}

}  // namespace
