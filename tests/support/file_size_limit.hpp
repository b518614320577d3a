#pragma once
// A full disk, for tests of what a failed write leaves behind: while this
// lives, no file of this process (or of a process it starts) can grow past
// `bytes`; a write beyond fails with EFBIG, as it fails with ENOSPC on a full
// disk, instead of ending the process with SIGXFSZ.

#include <signal.h>
#include <sys/resource.h>

namespace virelda::testing {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &previous_);
    previous_signal_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = previous_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    ::signal(SIGXFSZ, previous_signal_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit previous_{};
  sighandler_t previous_signal_ = SIG_DFL;
};

}  // namespace virelda::testing
