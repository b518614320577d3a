#pragma once
// Runs the built virelda-cmd as a child process with pipes on its three
// standard streams. Every wait has a deadline, so a hung child fails the test
// instead of hanging it; the destructor kills a child that is still running.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <vector>

#include "base/unique_fd.hpp"

extern char** environ;

namespace virelda::hosts::testing {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Variables to set (a text) or to remove (nothing) in the child's environment.
using EnvChanges = std::map<std::string, std::optional<std::string>>;

class ChildProcess {
 public:
  explicit ChildProcess(const std::vector<std::string>& args, const EnvChanges& env = {}) {
    // A child that has stopped reading must fail our write, not end the test.
    ::signal(SIGPIPE, SIG_IGN);
    // The child's ends, closed here once it has its copies.
    base::UniqueFd child_in, child_out, child_err;
    for (auto [ours, theirs, child_reads] :
         {std::tuple{&stdin_, &child_in, true}, std::tuple{&stdout_, &child_out, false},
          std::tuple{&stderr_, &child_err, false}}) {
      int ends[2];
      if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
      ours->reset(ends[child_reads ? 1 : 0]);
      theirs->reset(ends[child_reads ? 0 : 1]);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, child_in.get(), 0);
    posix_spawn_file_actions_adddup2(&actions, child_out.get(), 1);
    posix_spawn_file_actions_adddup2(&actions, child_err.get(), 2);

    std::vector<std::string> env_texts;
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry(*e);
      if (!env.contains(entry.substr(0, entry.find('=')))) env_texts.push_back(entry);
    }
    for (const auto& [name, value] : env) {
      if (value) env_texts.push_back(name + "=" + *value);
    }
    std::vector<char*> argv, envp;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (auto& e : env_texts) envp.push_back(e.data());
    envp.push_back(nullptr);

    const int spawned = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error(std::string("posix_spawn: ") + std::strerror(spawned));
  }

  ~ChildProcess() {
    stdin_.reset();
    if (!exit_status_) {
      ::kill(pid_, SIGKILL);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
  }

  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // False when the child no longer reads.
  bool write_stdin(std::string_view text) {
    while (!text.empty()) {
      const ssize_t n = ::write(stdin_.get(), text.data(), text.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }
  void close_stdin() { stdin_.reset(); }

  // The next line of standard output, without its line end; nothing at the
  // end of the output or when the deadline passes first.
  std::optional<std::string> read_line(Clock::duration timeout = 60s) {
    const auto deadline = Clock::now() + timeout;
    while (true) {
      if (const std::size_t nl = out_buffer_.find('\n'); nl != std::string::npos) {
        std::string line = out_buffer_.substr(0, nl);
        out_buffer_.erase(0, nl + 1);
        return line;
      }
      if (!stdout_ || !read_some(stdout_, out_buffer_, deadline)) return std::nullopt;
    }
  }

  // Everything left on standard output and standard error until both end.
  // Reads both at once, so a child that fills one pipe never blocks.
  void read_to_end(std::string& out, std::string& err, Clock::duration timeout = 30s) {
    const auto deadline = Clock::now() + timeout;
    while (stdout_ || stderr_) {
      pollfd fds[2] = {{stdout_.get(), POLLIN, 0}, {stderr_.get(), POLLIN, 0}};
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0 || ::poll(fds, 2, static_cast<int>(left)) <= 0) break;
      for (int i = 0; i < 2; ++i) {
        if (fds[i].revents == 0) continue;
        base::UniqueFd& fd = i == 0 ? stdout_ : stderr_;
        std::string& buffer = i == 0 ? out_buffer_ : err_buffer_;
        char chunk[65536];
        const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
        if (n <= 0) {
          fd.reset();
        } else {
          buffer.append(chunk, static_cast<std::size_t>(n));
        }
      }
    }
    out = std::exchange(out_buffer_, {});
    err = std::exchange(err_buffer_, {});
  }

  void send_signal(int signal_number) { ::kill(pid_, signal_number); }
  [[nodiscard]] pid_t pid() const { return pid_; }

  // The exit code, or -1 when the child did not end in time (it is killed) or
  // ended by a signal.
  int wait(Clock::duration timeout = 20s) {
    const auto deadline = Clock::now() + timeout;
    while (!exit_status_) {
      int status = 0;
      const pid_t done = ::waitpid(pid_, &status, WNOHANG);
      if (done == pid_) {
        exit_status_ = status;
        break;
      }
      if (Clock::now() > deadline) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        exit_status_ = -1;
        return -1;
      }
      std::this_thread::sleep_for(10ms);
    }
    return WIFEXITED(*exit_status_) ? WEXITSTATUS(*exit_status_) : -1;
  }

 private:
  bool read_some(base::UniqueFd& fd, std::string& buffer, Clock::time_point deadline) {
    pollfd pfd{fd.get(), POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0 || ::poll(&pfd, 1, static_cast<int>(left)) <= 0) return false;
    char chunk[65536];
    const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
    if (n <= 0) {
      fd.reset();
      return false;
    }
    buffer.append(chunk, static_cast<std::size_t>(n));
    return true;
  }

  pid_t pid_ = -1;
  base::UniqueFd stdin_, stdout_, stderr_;
  std::string out_buffer_, err_buffer_;
  std::optional<int> exit_status_;
};

struct Transcript {
  int exit_code = -1;
  std::string out, err;
};

// Feeds `input` to a fresh virelda-cmd, started with `options` (and after
// `launcher`, a program such as prlimit that runs it), closes its input and
// collects everything it writes until it exits.
inline Transcript run_cmd(std::string_view input, const EnvChanges& env = {{"WERVLAAN_OPEN", std::nullopt}},
                          const std::vector<std::string>& options = {}, const std::vector<std::string>& launcher = {}) {
  std::vector<std::string> args = launcher;
  args.push_back(VIRELDA_CMD);
  args.insert(args.end(), options.begin(), options.end());
  ChildProcess child(args, env);
  // Written from a thread of its own: a child that answers before it has read
  // all input could otherwise fill its output pipe while we still write.
  std::thread writer([&child, input] {
    (void)child.write_stdin(input);
    child.close_stdin();
  });
  Transcript transcript;
  child.read_to_end(transcript.out, transcript.err);
  writer.join();
  transcript.exit_code = child.wait();
  return transcript;
}

}  // namespace virelda::hosts::testing
