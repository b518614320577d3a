// The owner of a descriptor closes it exactly once: at the end of its scope,
// when it takes another, or when asked, and never after handing it on.

#include "base/unique_fd.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace virelda::base {
namespace {

bool is_open(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

int open_null() { return ::open("/dev/null", O_RDONLY | O_CLOEXEC); }

TEST(UniqueFd, ClosedOnceByWhoeverOwnsItLast) {
  int number = -1;
  {
    UniqueFd first(open_null());
    number = first.get();
    ASSERT_TRUE(first);
    UniqueFd second(std::move(first));
    EXPECT_FALSE(first);  // NOLINT(bugprone-use-after-move): moved from owns nothing
    EXPECT_EQ(second.get(), number);
    UniqueFd third;
    third = std::move(second);
    EXPECT_TRUE(is_open(number));
  }
  EXPECT_FALSE(is_open(number));
}

TEST(UniqueFd, TakingAnotherClosesTheFirst) {
  UniqueFd fd(open_null());
  const int first = fd.get();
  const int second = open_null();
  fd.reset(second);
  EXPECT_FALSE(is_open(first));
  EXPECT_TRUE(is_open(second));
  fd.reset();
  EXPECT_FALSE(is_open(second));
  EXPECT_FALSE(fd);
}

TEST(UniqueFd, AReleasedDescriptorStaysOpen) {
  int number = -1;
  {
    UniqueFd fd(open_null());
    number = fd.release();
    EXPECT_FALSE(fd);
  }
  EXPECT_TRUE(is_open(number));
  EXPECT_FALSE(UniqueFd(number).close());
  EXPECT_FALSE(is_open(number));
}

TEST(UniqueFd, CloseAnswersWhatTheSystemSaid) {
  EXPECT_FALSE(UniqueFd().close());
  EXPECT_FALSE(UniqueFd(-1));
  // A number closed behind the owner's back: the close reports it.
  UniqueFd fd(open_null());
  ::close(fd.get());
  EXPECT_EQ(fd.close(), std::error_code(EBADF, std::system_category()));
  EXPECT_FALSE(fd);
}

}  // namespace
}  // namespace virelda::base
