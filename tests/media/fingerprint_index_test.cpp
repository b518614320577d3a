/*
 * Checks the fingerprints taken of the files below a tree's images folder, and the index in
 * .thumbs/media-hashes.json that spares reading unchanged files again. A test lays out a temporary
 * folder, runs media_fingerprints on a project placed there and looks at the result, the index on
 * disk or both. Two runs are linked by the stamp, made of path, size and modification time: if it
 * matches, the stored values are taken over, otherwise the file is read. Tests that rely on a
 * known stamp therefore set the time after writing, since a write changes it.
 */
#include "media/fingerprint_index.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "base/utf8.hpp"
#include "store/sha256.hpp"
#include "support/temp_dir.hpp"
#include "test_pictures.hpp"

namespace virelda::media {
namespace {

using virelda::testing::read_file;
using virelda::testing::TempDir;

// These tests do not write tree.ged; the path serves to name the folder that holds images and
// .thumbs.
store::Project project_in(const TempDir& dir) {
  store::Project project = store::new_project();
  project.path = dir / "tree.ged";
  return project;
}

// Keeps the order of the entries, so comparing the keys checks the sorting along with the
// selection.
std::vector<std::string> keys_of(const MediaFingerprints& found) {
  std::vector<std::string> keys;
  for (const auto& entry : found.entries) keys.push_back(entry.first);
  return keys;
}

app::json index_file(const TempDir& dir) { return app::json::parse(read_file(dir / ".thumbs/media-hashes.json")); }

// Sets the file's modification time to `seconds` since 1970.
void set_mtime(const std::filesystem::path& file, std::int64_t seconds) {
  // utimensat takes the access time first and the modification time second.
  const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
  // A failed ASSERT leaves this helper, not the test that called it.
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

TEST(MediaFingerprints, WithoutImagesTheIndexIsEmptyAndWritten) {
  TempDir dir;
  const MediaFingerprints found = media_fingerprints(project_in(dir));
  EXPECT_TRUE(found.entries.empty());
  EXPECT_TRUE(found.by_sha.empty());
  // There is no images folder here, yet .thumbs must be created and hold an empty object.
  EXPECT_EQ(read_file(dir / ".thumbs/media-hashes.json"), "{}");
}

TEST(MediaFingerprints, AThumbsFolderLeadingOutOfTheTreeFolderKeepsNoIndex) {
  TempDir dir;
  const TempDir outside;
  std::filesystem::create_directory_symlink(outside.path(), dir / ".thumbs");
  dir.write("images/photo.jpg", "bytes");
  const MediaFingerprints found = media_fingerprints(project_in(dir));
  // The photo is still fingerprinted; what is given up is the index, as the empty outside folder
  // shows.
  EXPECT_EQ(keys_of(found), std::vector<std::string>{"images/photo.jpg"});
  EXPECT_TRUE(std::filesystem::is_empty(outside.path()));
}

TEST(MediaFingerprints, EveryFileBelowImagesInPathOrderWithItsFingerprints) {
  TempDir dir;
  testing::save_picture(testing::colour_field(120, 90), dir / "images/b/photo.jpg");
  dir.write("images/a/copy.jpg", read_file(dir / "images/b/photo.jpg"));
  dir.write("images/deed.pdf", "%PDF-1.4\n");
  dir.write("images/x/y/z/deep.png", "x");      // three levels below: found
  dir.write("images/x/y/z/w/deeper.png", "x");  // four: not
  dir.write("images/.hidden/h.jpg", "x");
  dir.write("images/.jpg", "x");
  dir.write("elsewhere.jpg", "x");
  const MediaFingerprints found = media_fingerprints(project_in(dir));
  EXPECT_EQ(keys_of(found), (std::vector<std::string>{"images/a/copy.jpg", "images/b/photo.jpg", "images/deed.pdf",
                                                      "images/x/y/z/deep.png"}));
  const Fingerprint& photo = found.entries[1].second;
  EXPECT_EQ(photo.sha, *store::file_sha256(dir / "images/b/photo.jpg"));
  EXPECT_EQ(photo.pixels, 120U * 90U);
  EXPECT_NE(photo.phash, 0U);
  // The path is what stands before the first '|' of the stamp, so the temporary folder's own path
  // must not contain one.
  EXPECT_EQ(photo.stamp.substr(0, photo.stamp.find('|')), base::to_lower((dir / "images/b/photo.jpg").string()));
  EXPECT_EQ(found.entries[0].second.sha, photo.sha);
  EXPECT_EQ(found.by_sha.at(photo.sha), "images/b/photo.jpg");  // the later of two equal files
  const Fingerprint& deed = found.entries[2].second;
  EXPECT_EQ(deed.sha, store::sha256_hex("%PDF-1.4\n"));
  EXPECT_EQ(deed.phash, 0U);
  EXPECT_EQ(deed.pixels, 0U);
  const app::json written = index_file(dir);
  EXPECT_EQ(written.size(), 4U);
  // The whole object is compared, so an added field would fail here; 10800 is 120 × 90.
  EXPECT_EQ(written.at("images/b/photo.jpg"),
            (app::json{{"stamp", photo.stamp}, {"sha", photo.sha}, {"phash", photo.phash}, {"pixels", 10800}}));
}

TEST(MediaFingerprints, ASecondRunReadsNoUnchangedFile) {
  TempDir dir;
  const auto photo = dir.write("images/photo.jpg", "first bytes");
  const auto other = dir.write("images/other.txt", "other");
  set_mtime(photo, 1'600'000'000);
  const MediaFingerprints first = media_fingerprints(project_in(dir));
  ASSERT_EQ(first.entries.size(), 2U);
  const std::string index_before = read_file(dir / ".thumbs/media-hashes.json");
  // New bytes of the same length under the old time: only a read would see them.
  dir.write("images/photo.jpg", "other bytes");
  // Writing moved the time, so it is set back; both texts have 11 bytes, which leaves the stamp
  // unchanged.
  set_mtime(photo, 1'600'000'000);
  // A file that cannot be read any more would drop out if it were read.
  std::filesystem::remove(other);
  std::filesystem::create_directory(other);
  const MediaFingerprints second = media_fingerprints(project_in(dir));
  ASSERT_EQ(second.entries.size(), 1U);
  // other.txt sorts before photo.jpg, so the photo was entry 1 in the first run and is entry 0
  // now.
  EXPECT_EQ(second.entries[0].second, first.entries[1].second);
  EXPECT_EQ(second.entries[0].second.sha, store::sha256_hex("first bytes"));
  EXPECT_NE(read_file(dir / ".thumbs/media-hashes.json"), index_before);  // the folder is gone from it
}

TEST(MediaFingerprints, ANewTimeOrSizeOrNameIsFingerprintedAgain) {
  TempDir dir;
  const auto photo = dir.write("images/photo.jpg", "first bytes");
  set_mtime(photo, 1'600'000'000);
  (void)media_fingerprints(project_in(dir));
  dir.write("images/photo.jpg", "other bytes");
  // Same path and 11 bytes, one second later: the time alone must cause a new read.
  set_mtime(photo, 1'600'000'001);
  EXPECT_EQ(media_fingerprints(project_in(dir)).entries[0].second.sha, store::sha256_hex("other bytes"));
  dir.write("images/photo.jpg", "longer bytes");
  // Same second as before, but 12 bytes instead of 11.
  set_mtime(photo, 1'600'000'001);
  EXPECT_EQ(media_fingerprints(project_in(dir)).entries[0].second.sha, store::sha256_hex("longer bytes"));
  // Renaming keeps size and time, so the path alone differs.
  std::filesystem::rename(photo, dir / "images/moved.jpg");
  const MediaFingerprints moved = media_fingerprints(project_in(dir));
  EXPECT_EQ(keys_of(moved), std::vector<std::string>{"images/moved.jpg"});
  EXPECT_FALSE(index_file(dir).contains("images/photo.jpg"));
}

TEST(MediaFingerprints, TheStampHoldsTheLowerCasedPathTheSizeAndTheSeconds) {
  TempDir dir;
  const auto photo = dir.write("images/Foto.JPG", "12345");
  struct Case {
    std::int64_t seconds;
    std::string mtime;
  };
  // A time before 1970, here by one day, is written as 0 instead of a negative number.
  for (const Case& c : {Case{1'234'567'890, "1234567890"}, Case{-86'400, "0"}}) {
    set_mtime(photo, c.seconds);
    const MediaFingerprints found = media_fingerprints(project_in(dir));
    ASSERT_EQ(found.entries.size(), 1U);
    EXPECT_EQ(found.entries[0].second.stamp, base::to_lower(photo.string()) + "|5|" + c.mtime);
  }
}

TEST(MediaFingerprints, AnIndexThatIsNotExactlyWhatWasWrittenIsReadAsEmpty) {
  TempDir dir;
  const auto photo = dir.write("images/photo.jpg", "first bytes");
  set_mtime(photo, 1'600'000'000);
  const std::string stamp = base::to_lower(photo.string()) + "|11|1600000000";
  // The photo does not have this hash, so finding it in the result proves that the entry came from
  // the index.
  const std::string stale = store::sha256_hex("stale");
  struct Case {
    std::string index;
    bool kept;
  };
  // Another field order, an unknown field, the array form and a trailing space are accepted. A
  // missing or negative number, a repeated key, text after the object, a short array and an empty
  // file make the index count as empty, and the photo is read.
  const Case cases[] = {
      {R"({"images/photo.jpg":{"stamp":")" + stamp + R"(","sha":")" + stale + R"(","phash":7,"pixels":9}})", true},
      {R"({"images/photo.jpg":{"pixels":9,"extra":[],"phash":7,"sha":")" + stale + R"(","stamp":")" + stamp + "\"}}",
       true},
      {R"({"images/photo.jpg":[")" + stamp + R"(",")" + stale + R"(",7,9]} )", true},
      {R"({"images/photo.jpg":{"stamp":")" + stamp + R"(","sha":")" + stale + R"(","phash":7}})", false},
      {R"({"images/photo.jpg":{"stamp":")" + stamp + R"(","sha":")" + stale + R"(","phash":7,"pixels":-9}})", false},
      {R"({"images/photo.jpg":{"stamp":")" + stamp + R"(","sha":")" + stale + R"(","phash":7,"phash":7,"pixels":9}})",
       false},
      {R"({"images/photo.jpg":{"stamp":")" + stamp + R"(","sha":")" + stale + R"(","phash":7,"pixels":9}} x)", false},
      {R"({"images/photo.jpg":[")" + stamp + R"(",")" + stale + R"(",7]})", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    dir.write(".thumbs/media-hashes.json", c.index);
    const MediaFingerprints found = media_fingerprints(project_in(dir));
    ASSERT_EQ(found.entries.size(), 1U);
    EXPECT_EQ(found.entries[0].second.sha, c.kept ? stale : store::sha256_hex("first bytes"));
    // Whether the index was kept or not, the one on disk must agree with the result afterwards.
    EXPECT_EQ(index_file(dir).at("images/photo.jpg").at("sha"), found.entries[0].second.sha);
  }
}

}  // namespace
}  // namespace virelda::media
