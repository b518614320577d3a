/*
 * Runs a child over three pipes, with one poll loop feeding its input and gathering both outputs
 * at once, so that neither side blocks on a full pipe while the other waits. The settings,
 * arguments and environment are built before the spawn; afterwards the parent closes its copies of
 * the child's ends, loops until both outputs end or time runs out, and then reaps the child. One
 * deadline bounds both the loop and the wait for the exit. Failures up to the spawn come back as
 * text, later ones show only in the outcome.
 */
#include "base/child_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <system_error>

#include <fmt/format.h>

#include "base/unique_fd.hpp"

extern char** environ;  // NOLINT(readability-redundant-declaration): POSIX names it only here

namespace virelda::base {

namespace {

using Clock = std::chrono::steady_clock;

struct Pipe {
  UniqueFd read;
  UniqueFd write;
};

std::error_code errno_code() { return {errno, std::generic_category()}; }

std::expected<void, std::error_code> make_pipe(Pipe& pipe) {
  std::array<int, 2> fds{-1, -1};
  // Both ends are close-on-exec, so the child keeps only the copies that dup2 makes on its
  // descriptors 0, 1 and 2.
  if (::pipe2(fds.data(), O_CLOEXEC) != 0) return std::unexpected(errno_code());
  pipe.read.reset(fds[0]);
  pipe.write.reset(fds[1]);
  return {};
}

void set_non_blocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

// The child's environment: this process's, with the given variables replaced
// or added.
std::vector<std::string> child_environment(const std::vector<std::pair<std::string, std::string>>& changes) {
  std::vector<std::string> entries;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    bool replaced = false;
    for (const auto& [name, value] : changes) {
      // The '=' must follow the name directly: a change of "PATH" drops "PATH=/bin" but keeps
      // "PATHEXT=x", whose fifth character is 'E'. The size check keeps that index inside the
      // text.
      if (text.size() > name.size() && text.starts_with(name) && text[name.size()] == '=') replaced = true;
    }
    if (!replaced) entries.emplace_back(text);
  }
  for (const auto& [name, value] : changes) entries.push_back(name + "=" + value);
  return entries;
}

// The list points into the strings themselves, so `texts` must outlive it and stay unchanged. The
// closing null marks the end for the spawn call.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> list;
  list.reserve(texts.size() + 1);
  for (std::string& text : texts) list.push_back(text.data());
  list.push_back(nullptr);
  return list;
}

// Writing into a pipe whose reader has gone raises SIGPIPE, which would end
// the whole program where no one ignores it. The signal is held back on this
// thread while the child runs, and one that came is taken off before the mask
// is given back.
class HeldPipeSignal {
 public:
  HeldPipeSignal() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    // A SIGPIPE that was pending before the block did not come from this run; the destructor then
    // leaves it in place.
    was_pending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
  }
  HeldPipeSignal(const HeldPipeSignal&) = delete;
  HeldPipeSignal& operator=(const HeldPipeSignal&) = delete;
  ~HeldPipeSignal() {
    if (!was_pending_) {
      const timespec no_wait{};
      // With a zero timeout this takes a pending signal or returns at once. It must run before the
      // mask is restored, which could otherwise deliver the signal.
      while (sigtimedwait(&pipe_, nullptr, &no_wait) == SIGPIPE) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }

 private:
  sigset_t pipe_{};
  sigset_t previous_{};
  bool was_pending_ = false;
};

// Ties both spawn objects to a scope, so a return from run_child after a failed spawn destroys
// them too.
class SpawnSettings {
 public:
  SpawnSettings() {
    posix_spawn_file_actions_init(&actions_);
    posix_spawnattr_init(&attributes_);
  }
  SpawnSettings(const SpawnSettings&) = delete;
  SpawnSettings& operator=(const SpawnSettings&) = delete;
  ~SpawnSettings() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
  }
  posix_spawn_file_actions_t actions_{};
  posix_spawnattr_t attributes_{};
};

// Reads what is there; false at the end of the stream or on an error.
bool drain(int fd, std::string& into) {
  std::array<char, 65536> buffer{};
  while (true) {
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got > 0) {
      into.append(buffer.data(), static_cast<std::size_t>(got));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    // An empty but still open pipe is the normal end of a non-blocking read and answers true; a
    // read of 0 bytes means that the writers have closed it.
    return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
}

// Reaps the child; one that closed its output but lingers past the deadline
// is killed too.
int reap(pid_t child, Clock::time_point deadline, bool& timed_out) {
  int status = 0;
  // waitpid has no time limit of its own, so it is polled without blocking, with 2 ms pauses,
  // until the deadline. A run that already timed out goes straight to the blocking wait below,
  // since its child has been killed.
  while (!timed_out) {
    const pid_t ended = ::waitpid(child, &status, WNOHANG);
    if (ended == child) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (ended < 0 && errno != EINTR) return -1;
    if (Clock::now() >= deadline) {
      ::kill(child, SIGKILL);
      timed_out = true;
      break;
    }
    ::usleep(2000);
  }
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

std::expected<ChildOutcome, std::string> run_child(const ChildRun& run) {
  const std::string program = run.argv.empty() ? std::string() : run.argv.front();
  const auto failure = [&](const std::error_code& error) {
    return std::unexpected(fmt::format("{}: {}", program, error.message()));
  };
  if (run.argv.empty()) return failure(std::make_error_code(std::errc::invalid_argument));

  Pipe input;
  Pipe output;
  Pipe errors;
  for (Pipe* pipe : {&input, &output, &errors}) {
    if (auto made = make_pipe(*pipe); !made) return failure(made.error());
  }

  SpawnSettings settings;
  posix_spawn_file_actions_adddup2(&settings.actions_, input.read.get(), STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&settings.actions_, output.write.get(), STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&settings.actions_, errors.write.get(), STDERR_FILENO);
  // The child starts with no signal blocked and SIGPIPE at its default, whatever
  // this thread holds back.
  sigset_t none;
  sigemptyset(&none);
  sigset_t pipe_signal;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  posix_spawnattr_setsigmask(&settings.attributes_, &none);
  posix_spawnattr_setsigdefault(&settings.attributes_, &pipe_signal);
  posix_spawnattr_setflags(&settings.attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::vector<std::string> arguments = run.argv;
  std::vector<std::string> environment = child_environment(run.environment);
  std::vector<char*> argv = pointers(arguments);
  std::vector<char*> envp = pointers(environment);

  const HeldPipeSignal held;
  pid_t child = -1;
  const int spawned =
      posix_spawnp(&child, program.c_str(), &settings.actions_, &settings.attributes_, argv.data(), envp.data());
  // posix_spawnp returns its error number rather than setting errno.
  if (spawned != 0) return failure(std::error_code(spawned, std::generic_category()));
  // If the parent kept the write ends open, its own reads would never reach the end of the stream.
  input.read.reset();
  output.write.reset();
  errors.write.reset();
  // Only the parent's ends become non-blocking; the child's ends are separate open descriptions
  // and still block.
  for (const UniqueFd* fd : {&input.write, &output.read, &errors.read}) set_non_blocking(fd->get());

  ChildOutcome outcome;
  std::string_view pending = run.input;
  if (pending.empty()) input.write.reset();
  const Clock::time_point deadline = Clock::now() + run.time_limit;
  while (output.read || errors.read) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      ::kill(child, SIGKILL);
      outcome.timed_out = true;
      break;
    }
    std::array<pollfd, 3> watched{
        {{input.write.get(), POLLOUT, 0}, {output.read.get(), POLLIN, 0}, {errors.read.get(), POLLIN, 0}}};
    // One wait lasts at most a second, which also keeps a long limit within int: with 90000 ms
    // left it waits up to 1000, then the loop recomputes.
    const int ready = ::poll(watched.data(), watched.size(), static_cast<int>(std::min<long>(left.count(), 1000)));
    if (ready < 0 && errno != EINTR) {
      ::kill(child, SIGKILL);
      break;
    }
    if (input.write && watched[0].revents != 0) {
      const ssize_t sent = ::write(input.write.get(), pending.data(), pending.size());
      // A pipe may take only part of the input: of 100000 bytes, a write of 65536 leaves 34464 for
      // a later round.
      if (sent > 0) pending.remove_prefix(static_cast<std::size_t>(sent));
      // A child that stops reading early gets no more; its answer says why.
      if (pending.empty() || (sent < 0 && errno != EAGAIN && errno != EINTR)) input.write.reset();
    }
    if (output.read && watched[1].revents != 0 && !drain(output.read.get(), outcome.out)) output.read.reset();
    if (errors.read && watched[2].revents != 0 && !drain(errors.read.get(), outcome.err)) errors.read.reset();
  }
  outcome.exit_code = reap(child, deadline, outcome.timed_out);
  return outcome;
}

}  // namespace virelda::base
