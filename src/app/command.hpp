#pragma once
// Every call of the page reaches the core as one Invocation: a command name,
// its JSON arguments and a Reply that answers the page exactly once. A Command
// is one row of the command table: its name, where it runs (the calling
// thread, "main", or a worker thread, "task") and its handler. Each subsystem
// exports its rows; commands/ puts the table together and dispatches.

#include <array>
#include <cstddef>
#include <expected>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "app/answer.hpp"
#include "app/app_state.hpp"
#include "app/json_args.hpp"

namespace virelda::app {

using Result = std::expected<Answer, std::string>;

// Answers one call exactly once. A Reply dropped without an answer answers an
// error, so the page never waits for ever; a second answer is ignored. The
// sink owns the result it gets, so that it can let a large one go early.
class Reply {
 public:
  using Sink = std::function<void(Result)>;
  Reply() = default;
  explicit Reply(Sink sink) : sink_(std::move(sink)) {}
  Reply(Reply&& other) noexcept : sink_(std::exchange(other.sink_, nullptr)) {}
  Reply& operator=(Reply&& other) noexcept;
  Reply(const Reply&) = delete;
  Reply& operator=(const Reply&) = delete;
  ~Reply();

  void operator()(Result result);

 private:
  Sink sink_;
};

struct Invocation {
  std::string name;
  Payload payload;
  Reply reply;
};

enum class RunsOn { Main, Task };

struct Command {
  std::string_view name;
  RunsOn runs = RunsOn::Main;
  std::function<Result(AppState&, const Payload&)> run;
};

// Runs one command to its answer; an exception becomes an error answer. A
// failure is worded in the user's language here, where every answer leaves the
// core: a fixed text is kept in Dutch up to this point (and compared as such),
// while a text with values was worded from its template where it was made.
[[nodiscard]] Result run_guarded(const Command& command, AppState& state, const Payload& payload);

// The text answered when a command ends by an exception.
[[nodiscard]] std::string internal_error(std::string_view name, std::string_view what);
// `internal_error` for the exception being handled; only inside a catch block.
[[nodiscard]] std::string current_internal_error(std::string_view name);

namespace detail {

template <class... Args, std::size_t... I, class Handler>
Result run_with_arguments([[maybe_unused]] std::string_view name,
                          [[maybe_unused]] const std::array<std::string_view, sizeof...(Args)>& keys,
                          const Handler& handler, AppState& state, [[maybe_unused]] const Payload& payload,
                          std::index_sequence<I...>) {
  std::tuple<std::optional<Args>...> values;
  std::string error;
  // The fold reads left to right and stops at the first bad argument.
  const bool ok = ([&] {
    auto value = read_argument<Args>(name, payload, keys[I]);
    if (!value) {
      error = std::move(value.error());
      return false;
    }
    std::get<I>(values).emplace(std::move(*value));
    return true;
  }() && ...);
  if (!ok) return std::unexpected(std::move(error));
  return handler(state, std::move(*std::get<I>(values))...);
}

}  // namespace detail

// One table row: the handler gets the shared state and its arguments, read by
// these keys in this order, as the types of its parameters say.
template <class... Args>
Command command(std::string_view name, RunsOn runs, std::array<std::string_view, sizeof...(Args)> keys,
                Result (*handler)(AppState&, Args...)) {
  return {name, runs, [name, keys, handler](AppState& state, const Payload& payload) -> Result {
            return detail::run_with_arguments<std::decay_t<Args>...>(name, keys, handler, state, payload,
                                                                     std::index_sequence_for<Args...>{});
          }};
}

template <class... Args>
Command main_command(std::string_view name, std::array<std::string_view, sizeof...(Args)> keys,
                     Result (*handler)(AppState&, Args...)) {
  return command(name, RunsOn::Main, keys, handler);
}

template <class... Args>
Command task_command(std::string_view name, std::array<std::string_view, sizeof...(Args)> keys,
                     Result (*handler)(AppState&, Args...)) {
  return command(name, RunsOn::Task, keys, handler);
}

}  // namespace virelda::app
