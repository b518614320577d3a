/*
 * Builds small folder trees on disk, runs scan_media_files over them and compares the paths it
 * hands back. The cases pin down how deep the scan goes, which names it takes for media files, how
 * it treats symbolic links and what a missing folder yields. Most go through `found`, which makes
 * the paths relative and sorted.
 */
#include "media/media_scan.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/temp_dir.hpp"

namespace virelda::media {
namespace {

using virelda::testing::TempDir;

// The files found, relative to the folder and sorted.
std::vector<std::string> found(const TempDir& dir, std::uint32_t depth) {
  std::vector<std::filesystem::path> files;
  scan_media_files(dir.path(), files, depth);
  std::vector<std::string> names;
  for (const auto& file : files) names.push_back(file.lexically_relative(dir.path()).string());
  // Sorting keeps the comparison independent of the order in which the scan meets the entries.
  std::ranges::sort(names);
  return names;
}

TEST(ScanMediaFiles, TheDepthCountsTheFolderLevelsRead) {
  TempDir dir;
  dir.write("photos/1900/a.JPG", "x");
  dir.write(".thumbs/x_160.jpg", "x");
  dir.write("notes.md", "x");
  dir.write("top.pdf", "x");
  struct Case {
    std::uint32_t depth;
    std::vector<std::string> files;
  };
  // Depth 1 reads only the folder itself. a.JPG lies two folders further down, so it needs 3: the
  // folder, photos and 1900. Even depth 9 brings neither notes.md nor the picture in .thumbs.
  for (const Case& c : {Case{0, {}}, Case{1, {"top.pdf"}}, Case{2, {"top.pdf"}},
                        Case{3, {"photos/1900/a.JPG", "top.pdf"}}, Case{9, {"photos/1900/a.JPG", "top.pdf"}}}) {
    EXPECT_EQ(found(dir, c.depth), c.files) << "depth " << c.depth;
  }
}

TEST(ScanMediaFiles, NamesDecideWhatIsAFileAndWhatIsWalked) {
  TempDir dir;
  dir.write("album.jpg/inside.png", "x");  // a folder with a picture's name is walked, not listed
  dir.write(".hidden.png", "x");           // only hidden folders are skipped
  dir.write(".jpg", "x");                  // no extension: the only dot starts the name
  dir.write("scan.tar.TIFF", "x");
  dir.write("name.", "x");
  dir.write("letter.DocX", "x");
  dir.write("movie.mp4", "x");
  dir.write(std::string("bad\xff.jpg"), "x");  // not text
  EXPECT_EQ(found(dir, 4),
            (std::vector<std::string>{".hidden.png", "album.jpg/inside.png", "letter.DocX", "scan.tar.TIFF"}));
}

TEST(ScanMediaFiles, LinkedFoldersAreNotEnteredLinkedFilesAreListed) {
  TempDir dir;
  dir.write("images/a.jpg", "x");
  dir.write("elsewhere/b.jpg", "x");
  // Entering either link would show: `linked` would add b.jpg, and `loop` would list a.jpg again.
  std::filesystem::create_directory_symlink(dir / "elsewhere", dir / "images/linked");
  std::filesystem::create_directory_symlink(dir / "images", dir / "images/loop");  // would go round for ever
  std::filesystem::create_symlink(dir / "elsewhere/b.jpg", dir / "images/c.jpg");
  std::vector<std::filesystem::path> files;
  scan_media_files(dir / "images", files, 4);
  std::vector<std::string> names;
  for (const auto& file : files) names.push_back(file.filename().string());
  std::ranges::sort(names);
  // The linked file appears under the link's own name, c.jpg, not as b.jpg.
  EXPECT_EQ(names, (std::vector<std::string>{"a.jpg", "c.jpg"}));
}

TEST(ScanMediaFiles, AMissingFolderGivesNothing) {
  TempDir dir;
  std::vector<std::filesystem::path> files;
  scan_media_files(dir / "missing", files, 4);
  EXPECT_TRUE(files.empty());
}

}  // namespace
}  // namespace virelda::media
