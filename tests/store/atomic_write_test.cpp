#include "store/atomic_write.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "support/ended_process.hpp"

namespace virelda::store {
namespace {
namespace fs = std::filesystem;

class AtomicWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = (fs::temp_directory_path() / "virelda-write-XXXXXX").string();
    folder_ = ::mkdtemp(name.data());
  }
  void TearDown() override { fs::remove_all(folder_); }

  static std::string read(const fs::path& path) {
    std::ostringstream out;
    out << std::ifstream(path, std::ios::binary).rdbuf();
    return out.str();
  }
  static void put(const fs::path& path, std::string_view bytes) { std::ofstream(path, std::ios::binary) << bytes; }
  static unsigned mode_of(const fs::path& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
  }
  // Everything in the folder: a temporary file left behind shows up here.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(folder_)) out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  fs::path folder_;
};

TEST_F(AtomicWrite, ReplacesTheTargetAndKeepsItsPermissions) {
  const fs::path target = folder_ / "tree.ged";
  put(target, "old content that is longer than the new");
  fs::permissions(target, fs::perms(0640));
  ASSERT_TRUE(write_file_atomically(target, std::string_view("0 HEAD\r\n")));
  EXPECT_EQ(read(target), "0 HEAD\r\n");
  EXPECT_EQ(mode_of(target), 0640u);
  EXPECT_EQ(names(), std::vector<std::string>{"tree.ged"});
}

TEST_F(AtomicWrite, GivesANewFileTheUsualPermissions) {
  const mode_t previous = ::umask(027);
  const auto written = write_file_atomically(folder_ / "new.ged", std::string_view("x"));
  ::umask(previous);
  ASSERT_TRUE(written);
  EXPECT_EQ(mode_of(folder_ / "new.ged"), 0640u);  // not mkstemp's 0600
}

// The slow write happens first under a name of its own; the quick step gives
// it a free name, never one taken meanwhile, and can take the file back.
TEST_F(AtomicWrite, APreparedWriteTakesOnlyAFreeNameAndCanBeWithdrawn) {
  put(folder_ / "taken.jpg", "theirs");
  auto prepared = prepare_write(folder_ / "photo.jpg", std::string_view("ours"));
  ASSERT_TRUE(prepared);
  EXPECT_EQ(names().size(), 2U);
  EXPECT_FALSE(fs::exists(folder_ / "photo.jpg")) << "not named before it is placed";

  const auto refused = prepared->place_new("taken.jpg");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().code, std::errc::file_exists);
  EXPECT_EQ(read(folder_ / "taken.jpg"), "theirs");

  ASSERT_TRUE(prepared->place_new("free.jpg"));
  EXPECT_EQ(read(folder_ / "free.jpg"), "ours");
  EXPECT_EQ(names(), (std::vector<std::string>{"free.jpg", "taken.jpg"}));
  EXPECT_FALSE(prepared->place_new("again.jpg")) << "placed once only";

  prepared->withdraw();
  EXPECT_EQ(names(), std::vector<std::string>{"taken.jpg"});
}

TEST_F(AtomicWrite, APreparedWriteNeverPlacedLeavesNothing) {
  put(folder_ / "photo.jpg", "old");
  {
    auto prepared = prepare_write(folder_ / "photo.jpg", std::string_view("new"));
    ASSERT_TRUE(prepared);
    auto moved = std::move(*prepared);
  }
  EXPECT_EQ(names(), std::vector<std::string>{"photo.jpg"});
  EXPECT_EQ(read(folder_ / "photo.jpg"), "old");

  auto replacing = prepare_write(folder_ / "photo.jpg", std::string_view("new"));
  ASSERT_TRUE(replacing);
  ASSERT_TRUE(replacing->place());
  replacing->withdraw();  // a replaced file is not this write's own to take back
  EXPECT_EQ(read(folder_ / "photo.jpg"), "new");
}

TEST_F(AtomicWrite, AFailedWriterLeavesTheTargetAsItWas) {
  const fs::path target = folder_ / "tree.ged";
  put(target, "old");
  const auto written = write_file_atomically(target, [](int fd) -> std::expected<void, std::string> {
    EXPECT_FALSE(write_all(fd, "half of the new"));
    return std::unexpected("schijf vol");
  });
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().step, WriteError::Step::Write);
  EXPECT_EQ(written.error().text, "schijf vol");
  EXPECT_EQ(read(target), "old");
  EXPECT_EQ(names(), std::vector<std::string>{"tree.ged"});
}

TEST_F(AtomicWrite, ReportsWhichStepFailed) {
  // A folder that does not exist: no temporary file can be made.
  const auto no_folder = write_file_atomically(folder_ / "missing" / "tree.ged", std::string_view("x"));
  ASSERT_FALSE(no_folder);
  EXPECT_EQ(no_folder.error().step, WriteError::Step::Write);
  EXPECT_EQ(no_folder.error().code, std::errc::no_such_file_or_directory);
  EXPECT_TRUE(no_folder.error().text.starts_with((folder_ / "missing" / "tree.ged.tmp").string()))
      << no_folder.error().text;

  // A non-empty folder in the target's place: the rename fails.
  const fs::path target = folder_ / "tree.ged";
  fs::create_directories(target / "inside");
  const auto blocked = write_file_atomically(target, std::string_view("x"));
  ASSERT_FALSE(blocked);
  EXPECT_EQ(blocked.error().step, WriteError::Step::Rename);
  EXPECT_EQ(blocked.error().text, target.string() + ": " + blocked.error().code.message() + " (os error " +
                                      std::to_string(blocked.error().code.value()) + ")");
  EXPECT_EQ(names(), std::vector<std::string>{"tree.ged"});
}

TEST_F(AtomicWrite, NamedWritersGetTheirOwnTemporaryFile) {
  const fs::path target = folder_ / "backup.zip";
  fs::path outer_temp, inner_temp;
  const auto written = write_file_atomically_at(target, [&](const fs::path& temp) -> std::expected<void, std::string> {
    outer_temp = temp;
    EXPECT_TRUE(fs::is_regular_file(temp));
    EXPECT_EQ(temp.parent_path(), folder_);
    // A second write of the same target while this one runs must not collide.
    EXPECT_TRUE(write_file_atomically_at(target, [&](const fs::path& inner) -> std::expected<void, std::string> {
      inner_temp = inner;
      put(inner, "inner");
      return {};
    }));
    // Like libzip: write a file of its own and rename it over the name given.
    put(folder_ / "writer-own", "outer");
    fs::rename(folder_ / "writer-own", temp);
    return {};
  });
  ASSERT_TRUE(written);
  EXPECT_NE(outer_temp, inner_temp);
  EXPECT_EQ(read(target), "outer");
  EXPECT_EQ(names(), std::vector<std::string>{"backup.zip"});
}

// A link stays a link, as in a text editor: the file it points to is
// replaced, through a temporary file in that file's own folder.
TEST_F(AtomicWrite, WritesThroughALinkToTheFileItPointsTo) {
  fs::create_directories(folder_ / "data");
  fs::create_directories(folder_ / "links");
  put(folder_ / "data" / "real.ged", "old");
  struct Case {
    const char* what;
    fs::path link;
    fs::path points_to;  // as the link holds it
    fs::path written;
  };
  const Case cases[] = {
      {"beside it", folder_ / "data" / "near.ged", "real.ged", folder_ / "data" / "real.ged"},
      {"from another folder", folder_ / "links" / "far.ged", "../data/real.ged", folder_ / "data" / "real.ged"},
      {"absolute", folder_ / "links" / "absolute.ged", folder_ / "data" / "real.ged", folder_ / "data" / "real.ged"},
      {"through a second link", folder_ / "links" / "twice.ged", "far.ged", folder_ / "data" / "real.ged"},
      {"to a file yet to come", folder_ / "links" / "new.ged", "../data/new.ged", folder_ / "data" / "new.ged"},
  };
  for (const Case& c : cases) fs::create_symlink(c.points_to, c.link);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(write_file_atomically(c.link, std::string_view(c.what)));
    EXPECT_TRUE(fs::is_symlink(c.link));
    EXPECT_EQ(fs::read_symlink(c.link), c.points_to);
    EXPECT_EQ(read(c.written), c.what);
  }
  std::vector<std::string> data;
  for (const auto& entry : fs::directory_iterator(folder_ / "data")) data.push_back(entry.path().filename().string());
  std::sort(data.begin(), data.end());
  EXPECT_EQ(data, (std::vector<std::string>{"near.ged", "new.ged", "real.ged"}));

  fs::create_symlink("loop-b.ged", folder_ / "loop-a.ged");
  fs::create_symlink("loop-a.ged", folder_ / "loop-b.ged");
  const auto circle = write_file_atomically(folder_ / "loop-a.ged", std::string_view("x"));
  ASSERT_FALSE(circle);
  EXPECT_EQ(circle.error().code, std::errc::too_many_symbolic_link_levels);
  EXPECT_TRUE(fs::is_symlink(folder_ / "loop-a.ged"));
}

// An export to a name that is a link replaces the link, in the link's own
// folder; the file it pointed to stays as it was.
TEST_F(AtomicWrite, AnExportReplacesALinkAtItsTarget) {
  fs::create_directories(folder_ / "data");
  put(folder_ / "data" / "real.zip", "old");
  fs::create_symlink("data/real.zip", folder_ / "package.zip");
  fs::create_symlink("data/gone.zip", folder_ / "dangling.zip");
  const auto copy_in = [](std::string_view bytes) {
    return [bytes](const fs::path& temp) -> std::expected<void, std::string> {
      put(temp, bytes);
      return {};
    };
  };
  const mode_t previous = ::umask(027);
  ASSERT_TRUE(replace_file_atomically_at(folder_ / "package.zip", copy_in("new")));
  ASSERT_TRUE(replace_file_atomically_at(folder_ / "dangling.zip", copy_in("newer")));
  ::umask(previous);
  EXPECT_FALSE(fs::is_symlink(folder_ / "package.zip"));
  EXPECT_EQ(read(folder_ / "package.zip"), "new");
  EXPECT_EQ(read(folder_ / "data" / "real.zip"), "old");
  EXPECT_EQ(read(folder_ / "dangling.zip"), "newer");
  EXPECT_FALSE(fs::exists(folder_ / "data" / "gone.zip"));
  EXPECT_EQ(mode_of(folder_ / "package.zip"), 0640U);  // a new file's, not the link's
  EXPECT_EQ(names(), (std::vector<std::string>{"dangling.zip", "data", "package.zip"}));
}

// A pipe or a device in the target's place is refused, not replaced.
TEST_F(AtomicWrite, RefusesAPipeAsTarget) {
  const fs::path pipe = folder_ / "pipe.ged";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const auto written = write_file_atomically(pipe, std::string_view("x"));
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().text, pipe.string() + ": not a regular file");
  EXPECT_TRUE(fs::is_fifo(pipe));
  EXPECT_EQ(names(), std::vector<std::string>{"pipe.ged"});
}

// A save killed midway leaves its temporary file, as large as the tree.
// Only files of exactly our temporary name for this target, and only those
// of a process that no longer runs, are removed.
TEST_F(AtomicWrite, RemovesTheTemporaryFilesOfEndedProcessesOnly) {
  const std::string dead = std::to_string(testing::ended_process());
  const std::string alive = std::to_string(::getpid());
  const std::vector<std::string> removed = {"tree.ged.tmp" + dead + "-0", "tree.ged.tmp" + dead + "-17",
                                            // the ZIP library's own temporary beside ours
                                            "tree.ged.tmp" + dead + "-17.aB3dE9"};
  const std::vector<std::string> kept = {
      "tree.ged",
      "tree.ged.tmp" + alive + "-3",  // a save of this process, running now
      "tree.ged.tmp1-3",              // init never ends
      "tree.ged.tmp" + dead,          // not our name: no counter
      "tree.ged.tmp" + dead + "-",
      "tree.ged.tmp" + dead + "-4x",
      "tree.ged.tmp0" + dead + "-4",
      "tree.ged.tmp+" + dead + "-4",
      "tree.ged.tmp-" + dead + "-4",
      "tree.ged.bak.tmp" + dead + "-5",  // another target's
      "other.ged.tmp" + dead + "-6",
      "tree.gedcom.tmp" + dead + "-7",
      "tree.ged.tmp" + alive + "-3.aB3dE9",
      "tree.ged.tmp" + dead + "-17.aB3dE",
      "tree.ged.tmp" + dead + "-17.aB3-E9",
      "tree.ged.tmp" + dead + "-17aB3dE9",
  };
  for (const auto& name : removed) put(folder_ / name, "half a tree");
  for (const auto& name : kept) put(folder_ / name, "keep");
  fs::create_directory(folder_ / ("tree.ged.tmp" + dead + "-8"));  // not a file
  remove_stale_temp_files(folder_, [](std::string_view name) { return name == "tree.ged"; });
  std::vector<std::string> expected = kept;
  expected.push_back("tree.ged.tmp" + dead + "-8");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names(), expected);

  // A folder filled under a temporary name goes too, with what it holds,
  // when folders are asked for; a link of such a name is neither followed nor
  // removed.
  put(folder_ / ("tree.ged.tmp" + dead + "-8") / "half" / "a.txt", "half a package");
  fs::create_directory(folder_ / "elsewhere");
  put(folder_ / "elsewhere" / "b.txt", "keep");
  fs::create_directory_symlink(folder_ / "elsewhere", folder_ / ("tree.ged.tmp" + dead + "-9"));
  remove_stale_temp_files(
      folder_, [](std::string_view name) { return name == "tree.ged"; }, StaleTemps::FilesAndFolders);
  expected = kept;
  expected.push_back("elsewhere");
  expected.push_back("tree.ged.tmp" + dead + "-9");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names(), expected);
  EXPECT_TRUE(fs::exists(folder_ / "elsewhere" / "b.txt"));
}

}  // namespace
}  // namespace virelda::store
