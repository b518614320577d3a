#include "base/read_file.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <string>

#include "base/texts.hpp"
#include "support/fed_fifo.hpp"
#include "support/temp_dir.hpp"

namespace virelda::base {
namespace {

namespace fs = std::filesystem;

// Only a regular file is read. A pipe would make the reader wait for a
// writer for ever and a device such as /dev/zero never ends; here both have
// something to give, so a reader that does not check gets it and the test
// shows that instead of hanging.
TEST(ReadWholeFile, ReadsOnlyARegularFile) {
  const testing::TempDir dir;
  const fs::path tree = dir.write("tree.ged", "0 HEAD\n0 TRLR\n");
  const testing::FedFifo pipe(dir / "pipe.ged", "0 HEAD\n0 TRLR\n");
  struct Case {
    fs::path path;
    std::string answer;  // the bytes, or the error's message
  };
  const Case cases[] = {
      {tree, "0 HEAD\n0 TRLR\n"},
      {pipe.path(), "not a regular file"},
      {"/dev/null", "not a regular file"},
      {dir.path(), "Is a directory"},
      {dir / "missing.ged", "No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const auto bytes = read_whole_file(c.path);
    EXPECT_EQ(bytes ? *bytes : bytes.error().message(), c.answer);
  }
  EXPECT_EQ(io_error_text("/dev/null", not_a_regular_file()), "/dev/null: not a regular file");
}

// Two files are the same when every byte is, across the pieces they are read
// in; anything but two regular files is never the same.
// The first bytes are read whatever the file's position, and the position
// stays where another reader of the same open file left it.
TEST(ReadFileStart, ReadsTheFirstBytesAndLeavesThePositionAlone) {
  const testing::TempDir dir;
  const auto opened = open_regular_file(dir.write("photo.bin", "0123456789"));
  ASSERT_TRUE(opened.has_value());
  const int fd = opened->get();
  ASSERT_EQ(::lseek(fd, 7, SEEK_SET), 7);
  std::array<char, 4> head{};
  EXPECT_EQ(read_file_start(fd, head.data(), head.size()), 4U);
  EXPECT_EQ(std::string(head.data(), head.size()), "0123");
  EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), 7);
  std::array<char, 16> more{};
  EXPECT_EQ(read_file_start(fd, more.data(), more.size()), 10U);  // the whole file, shorter than asked
  EXPECT_EQ(read_file_start(-1, more.data(), more.size()).error(), std::errc::bad_file_descriptor);
}

TEST(SameContents, ComparesEveryBytePieceByPiece) {
  const testing::TempDir dir;
  const std::string large(200'000, 'a');
  std::string late_difference = large;
  late_difference[150'000] = 'b';
  const fs::path a = dir.write("a", large);
  const testing::FedFifo pipe(dir / "pipe", large);
  struct Case {
    fs::path other;
    bool same;
  };
  const Case cases[] = {
      {dir.write("same", large), true},
      {dir.write("late", late_difference), false},
      {dir.write("shorter", large.substr(1)), false},
      {dir.write("longer", large + "a"), false},
      {pipe.path(), false},
      {dir / "missing", false},
      {dir.path(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.other);
    EXPECT_EQ(same_contents(a, c.other), c.same);
    EXPECT_EQ(same_contents(c.other, a), c.same);
  }
}

}  // namespace
}  // namespace virelda::base
