#include "base/unique_fd.hpp"

#include <unistd.h>

#include <cerrno>

namespace virelda::base {

void UniqueFd::reset(int fd) noexcept {
  // Linux frees the number even when close fails (EINTR included), so it is
  // never closed a second time.
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd < 0 ? -1 : fd;
}

std::error_code UniqueFd::close() noexcept {
  if (fd_ < 0) return {};
  const int result = ::close(std::exchange(fd_, -1));
  return result == 0 ? std::error_code() : std::error_code(errno, std::system_category());
}

}  // namespace virelda::base
