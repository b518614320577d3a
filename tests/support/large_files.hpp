#pragma once
// Files of gigabytes for the tests of what must never be read whole, made
// sparse (the disk holds only the bytes written), and a cap on the test
// process's memory while such a file is read, so that a regression fails at
// once with bad_alloc instead of taking the machine's memory.

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string_view>

namespace virelda::testing {

inline constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;

// A file of `size` bytes that begins with `start`; the rest reads as zeros.
inline std::filesystem::path make_sparse_file(const std::filesystem::path& path, std::uint64_t size,
                                              std::string_view start) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot make " + path.string());
  const bool made = ::ftruncate(fd, static_cast<off_t>(size)) == 0 &&
                    ::pwrite(fd, start.data(), start.size(), 0) == static_cast<ssize_t>(start.size());
  ::close(fd);
  if (!made) throw std::runtime_error("cannot fill " + path.string());
  return path;
}

// While it lives, the process may map at most `room` bytes more than it has
// mapped now. The cap counts address space, and glibc reserves 64 MiB of it
// for the heap of each new thread that allocates: with the image library's
// and the pool's threads, that alone could pass a gigabyte on a busy
// machine. So while capped, new threads share the heaps that exist.
class MemoryCap {
 public:
  explicit MemoryCap(std::uint64_t room) {
    ::mallopt(M_ARENA_MAX, 1);
    ::getrlimit(RLIMIT_AS, &before_);
    std::uint64_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    rlimit capped = before_;
    capped.rlim_cur = static_cast<rlim_t>(pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE)) + room);
    if (capped.rlim_cur < before_.rlim_cur) ::setrlimit(RLIMIT_AS, &capped);
  }
  ~MemoryCap() {
    ::setrlimit(RLIMIT_AS, &before_);
    // glibc's own limit: eight heaps a processor.
    ::mallopt(M_ARENA_MAX, static_cast<int>(8 * ::sysconf(_SC_NPROCESSORS_ONLN)));
  }
  MemoryCap(const MemoryCap&) = delete;
  MemoryCap& operator=(const MemoryCap&) = delete;

 private:
  rlimit before_{};
};

}  // namespace virelda::testing
