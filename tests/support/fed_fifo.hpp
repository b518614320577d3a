#pragma once
// A named pipe with a writer behind it: a reader that opens it gets `bytes`
// and then the end of the pipe, again and again. A program that reads a path without
// checking what it names then gets those bytes instead of waiting for ever,
// so a test of that fault fails rather than hangs.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

#include "base/unique_fd.hpp"

namespace virelda::testing {

class FedFifo {
 public:
  FedFifo(std::filesystem::path path, std::string bytes) : path_(std::move(path)), bytes_(std::move(bytes)) {
    if (::mkfifo(path_.c_str(), 0600) != 0) throw std::runtime_error("mkfifo " + path_.string());
    writer_ = std::thread([this] { feed(); });
  }
  ~FedFifo() {
    stop_ = true;
    writer_.join();
  }
  FedFifo(const FedFifo&) = delete;
  FedFifo& operator=(const FedFifo&) = delete;

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  void feed() {
    // A reader that closes the pipe at once would otherwise end the test
    // program with SIGPIPE; blocked, the write just fails.
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
    while (!stop_) {
      // Opening for writing without waiting succeeds only while a reader has
      // the pipe open.
      const base::UniqueFd fd(::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
      if (!fd) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      (void)!::write(fd.get(), bytes_.data(), bytes_.size());
      // Time for the reader to see the end before the next one is offered.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }

  std::filesystem::path path_;
  std::string bytes_;
  std::atomic<bool> stop_{false};
  std::thread writer_;
};

}  // namespace virelda::testing
