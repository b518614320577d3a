#pragma once
// The one owner of an open file descriptor: closed exactly once, when its
// owner goes out of scope or earlier by `reset` or `close`, so that no way out
// of a function leaks one or closes a number that meanwhile names another
// file.
//
//   base::UniqueFd fd(::open(path, O_RDONLY | O_CLOEXEC));
//   if (!fd) return last_error();
//   const ssize_t got = ::read(fd.get(), buffer, size);

#include <system_error>
#include <utility>

namespace virelda::base {

class UniqueFd {
 public:
  UniqueFd() = default;
  // Owns `fd`; a negative number (a failed open) owns nothing.
  explicit UniqueFd(int fd) noexcept : fd_(fd < 0 ? -1 : fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { reset(); }

  [[nodiscard]] int get() const noexcept { return fd_; }
  [[nodiscard]] explicit operator bool() const noexcept { return fd_ >= 0; }

  // Hands the descriptor over to a caller that closes it; owns nothing after.
  [[nodiscard]] int release() noexcept { return std::exchange(fd_, -1); }

  // Closes what it owns, if anything, and owns `fd` instead.
  void reset(int fd = -1) noexcept;

  // Closes now and answers what the system said: for a file that was
  // written, the last word on whether its bytes reached it. Owns nothing
  // after, also after an error (the number is free again either way).
  [[nodiscard]] std::error_code close() noexcept;

 private:
  int fd_ = -1;
};

}  // namespace virelda::base
