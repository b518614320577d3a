/*
 * Checks how media values from a tree become file paths and back, and which paths count as
 * existing, as images or as lying inside the tree folder. resolve_media_path and
 * relative_media_path are each other's reverse for files under the base folder, and
 * media_base_folder supplies such a base. Their tables work on text alone, with folders that need
 * not exist. The tests for media_exists and contained_path build real files, links and pipes in a
 * TempFolder, because their answers depend on the file system.
 */
#include "store/media_paths.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "support/language.hpp"

namespace virelda::store {
namespace {
namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    // mkdtemp overwrites the six X characters in place, so it needs a writable buffer and not the
    // path's own text.
    std::string name = (fs::temp_directory_path() / "virelda-media-XXXXXX").string();
    path_ = ::mkdtemp(name.data());
  }
  // remove_all deletes a symbolic link itself and does not follow it, so links in the folder may
  // point elsewhere.
  ~TempFolder() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The stream is a temporary that closes at the end of the statement, so the one byte is on file
// when this returns. The parent folder must exist.
void touch(const fs::path& path) { std::ofstream(path) << "x"; }

TEST(ResolveMediaPath, JoinsRelativeValuesAndKeepsAbsoluteOnes) {
  struct Case {
    const char* value;
    const char* expected;
  };
  // Backslashes turn into slashes just in values that are not absolute on Windows: "images\\a.jpg"
  // is joined with slashes, while "C:\\Photos\\a.jpg" comes back unchanged, without the base.
  const Case cases[] = {
      {"images/a.jpg", "/trees/images/a.jpg"},
      {"images\\a.jpg", "/trees/images/a.jpg"},     // written on Windows
      {"./images/a.jpg", "/trees/./images/a.jpg"},  // joined, not cleaned up
      {"C:\\Photos\\a.jpg", "C:\\Photos\\a.jpg"},   // absolute on Windows only: as written
      {"C:/Photos/a.jpg", "C:/Photos/a.jpg"},
      {"c:photo.jpg", "c:photo.jpg"},  // relative to a Windows drive: not ours either
      {"\\\\server\\share\\a.jpg", "\\\\server\\share\\a.jpg"},
      {"//server/share/a.jpg", "//server/share/a.jpg"},
      {"/photos/a.jpg", "/photos/a.jpg"},
      {"https://example.org/a.jpg", "https://example.org/a.jpg"},  // a web address is no file here
      {"svn+ssh://host/a.jpg", "svn+ssh://host/a.jpg"},
      {"a://b.jpg", "a://b.jpg"},            // one letter and a colon: a drive, as ever
      {"\\photos\\a.jpg", "/photos/a.jpg"},  // rooted without a drive: the root stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // native() compares the exact spelling; equality of fs::path goes by components and would take
    // a doubled slash for a single one.
    EXPECT_EQ(resolve_media_path("/trees", c.value).native(), c.expected);
  }
  // With an empty base the value stays relative: no slash is put before it, but backslashes are
  // still turned.
  EXPECT_EQ(resolve_media_path("", "images\\a.jpg").native(), "images/a.jpg");
}

TEST(RelativeMediaPath, StripsTheBaseByWholeComponents) {
  struct Case {
    const char* base;
    const char* path;
    const char* expected;
  };
  // "/trees2" begins with the letters of "/trees" but is another component, so nothing is
  // stripped. A path outside the base comes back whole, with slashes for backslashes, and a byte
  // that is not UTF-8 becomes U+FFFD.
  const Case cases[] = {
      {"/trees", "/trees/images/a.jpg", "images/a.jpg"},
      {"/trees/", "/trees/images/a.jpg", "images/a.jpg"},
      {"/trees", "/trees2/b.jpg", "/trees2/b.jpg"},
      {"/trees", "/elsewhere/b.jpg", "/elsewhere/b.jpg"},
      {"/trees", "D:\\Elsewhere\\b.jpg", "D:/Elsewhere/b.jpg"},
      {"/trees", "/trees/b\xff.jpg", "b\uFFFD.jpg"},
      {"", "images/a.jpg", "images/a.jpg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(relative_media_path(c.base, c.path), c.expected);
  }
  EXPECT_EQ(relative_media_path("/trees", resolve_media_path("/trees", "images/a.jpg")), "images/a.jpg");
}

TEST(MediaBaseFolder, IsTheTreeFolderOrTheCurrentOne) {
  EXPECT_EQ(media_base_folder(fs::path("/trees/tree.ged")), fs::path("/trees"));
  // A bare file name has no parent, and the empty base leaves media values relative to the current
  // folder.
  EXPECT_EQ(media_base_folder(fs::path("tree.ged")), fs::path());
  EXPECT_EQ(media_base_folder(std::nullopt), fs::current_path());
}

TEST(MediaExists, NeverFindsAWindowsAbsolutePath) {
  TempFolder folder;
  const fs::path previous = fs::current_path();
  // An empty base yields relative paths, which the system looks up from the current folder, so the
  // test has to stand in the folder that holds its files.
  fs::current_path(folder.path());
  // Even a file whose name spells the Windows path does not count.
  touch("C:\\Photos\\a.jpg");
  touch("images.jpg");
  EXPECT_FALSE(media_exists(resolve_media_path("", "C:\\Photos\\a.jpg")));
  EXPECT_TRUE(media_exists(resolve_media_path("", "images.jpg")));
  EXPECT_TRUE(media_exists(resolve_media_path(folder.path(), "images.jpg")));
  EXPECT_FALSE(media_exists(resolve_media_path(folder.path(), "missing.jpg")));
  // Must come before TempFolder's destructor, or the process would be left in a removed folder.
  // The checks above are EXPECT, which carry on after a failure, so this line is still reached.
  fs::current_path(previous);
}

// A photo is there only as a regular file: a FILE naming a pipe or a device
// would hold up whoever reads it, and a folder is no photo.
TEST(MediaExists, OnlyARegularFile) {
  TempFolder folder;
  touch(folder.path() / "a.jpg");
  fs::create_symlink("a.jpg", folder.path() / "link.jpg");
  ASSERT_EQ(::mkfifo((folder.path() / "pipe.jpg").c_str(), 0600), 0);
  fs::create_directory(folder.path() / "folder.jpg");
  struct Case {
    const char* value;
    bool exists;
  };
  // A link counts by what it points to. "/dev/zero" is absolute, so it is not joined to the
  // folder.
  const Case cases[] = {
      {"a.jpg", true}, {"link.jpg", true}, {"pipe.jpg", false}, {"folder.jpg", false}, {"/dev/zero", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(media_exists(resolve_media_path(folder.path(), c.value)), c.exists);
  }
}

TEST(IsImageFile, LooksOnlyAtTheExtension) {
  struct Case {
    const char* path;
    bool expected;
  };
  // Case is ignored and the last extension decides, so "archive.jpg.zip" is no image. ".jpg" is a
  // name with a leading dot and has no extension.
  const Case cases[] = {
      {"photo.JPG", true},         {"scan.Tiff", true},       {"x.webp", true}, {"dir/a.jpeg", true},
      {"C:\\Photos\\a.Png", true}, {"notes.txt", false},      {".jpg", false},  {"archive.jpg.zip", false},
      {"noextension", false},      {"images/", false},        {"..", false},    {"", false},
      {"a.jp\xffg", false},        {"dir.jpg/readme", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(is_image_file(c.path), c.expected);
  }
}

TEST(ContainedPath, AllowsOnlyPathsThatStayInsideTheTreeFolder) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  TempFolder temp;
  // Results are canonical, so the expected texts must start from a canonical root: the temporary
  // folder may itself be reached through a link.
  const fs::path root = fs::canonical(temp.path());
  const fs::path tree = root / "tree";
  fs::create_directories(tree / "images");
  fs::create_directories(root / "outside");
  fs::create_directories(root / "tree2");
  fs::create_directory_symlink(root / "outside", tree / "out");
  // Its target does not exist, yet writing through the link would create a file outside the tree.
  fs::create_symlink(root / "outside" / "new.jpg", tree / "dangling");
  fs::create_symlink("images", tree / "pictures");  // a link that stays inside
  fs::create_symlink("loop", tree / "loop");
  fs::create_directory_symlink(tree, root / "tree-link");

  struct Case {
    fs::path path;
    const char* inside;  // the canonical path when allowed, nullptr when refused
  };
  const std::string images_a = (tree / "images" / "a.jpg").string();
  const std::string tree_a = (tree / "a.jpg").string();
  // None of the a.jpg files exist: a path may be allowed before its file is made. In
  // "out/../tree/a.jpg", out leads to root/outside, ".." goes up to root, and tree/a.jpg is inside
  // again; striking "out/.." from the text would give tree/tree/a.jpg. The tree folder itself is
  // refused.
  const Case cases[] = {
      {tree / "images" / "a.jpg", images_a.c_str()},
      {tree / "images" / ".." / "a.jpg", tree_a.c_str()},
      {tree / "pictures" / "a.jpg", images_a.c_str()},
      {root / "tree-link" / "images" / "a.jpg", images_a.c_str()},
      {tree / "new" / ".." / "a.jpg", tree_a.c_str()},
      {tree / ".." / "outside" / "a.jpg", nullptr},
      {tree / "images" / ".." / ".." / "outside" / "a.jpg", nullptr},
      {tree / "new" / ".." / ".." / "outside", nullptr},
      {tree / "out" / "a.jpg", nullptr},
      {tree / "out" / ".." / "tree" / "a.jpg", tree_a.c_str()},  // ".." leaves the link's target
      {tree / "dangling", nullptr},
      {tree / "loop", nullptr},
      {tree, nullptr},
      {tree / ".", nullptr},
      {root / "tree2" / "a.jpg", nullptr},
      {"/etc/passwd", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const auto result = contained_path(tree, c.path);
    if (c.inside != nullptr) {
      ASSERT_TRUE(result.has_value()) << result.error();
      EXPECT_EQ(result->native(), c.inside);
    } else {
      // The message is evaluated when the check fails, and then there is a result to read.
      EXPECT_FALSE(result.has_value()) << result->native();
    }
  }
  // The error names the path as it was given, not the place the link leads to.
  EXPECT_EQ(contained_path(tree, tree / "out" / "a.jpg").error(),
            (tree / "out" / "a.jpg").string() + " staat buiten de map van de stamboom");
  EXPECT_TRUE(contained_path(root / "tree-link", tree / "images" / "a.jpg").has_value());
  EXPECT_FALSE(contained_path(root / "missing-folder", tree / "a.jpg").has_value());
}

}  // namespace
}  // namespace virelda::store
