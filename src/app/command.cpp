#include "app/command.hpp"

#include <exception>

#include "base/texts.hpp"

namespace virelda::app {

namespace {

std::string no_answer() { return base::tr("interne fout: geen antwoord"); }

}  // namespace

Reply& Reply::operator=(Reply&& other) noexcept {
  if (this != &other) {
    if (sink_) (*this)(std::unexpected(no_answer()));
    sink_ = std::exchange(other.sink_, nullptr);
  }
  return *this;
}

Reply::~Reply() {
  if (sink_) (*this)(std::unexpected(no_answer()));
}

void Reply::operator()(const Result& result) {
  Sink sink = std::exchange(sink_, nullptr);
  if (sink) sink(result);
}

std::string internal_error(std::string_view name, std::string_view what) {
  return base::tr_args("interne fout in {command}: {error}", {{"command", name}, {"error", what}});
}

// An exception is a fault of the program, not of the tree: the edit step of the
// command has already put the tree back, so the answer is an error text and
// every later command works as before.
Result run_guarded(const Command& command, AppState& state, const Payload& payload) {
  try {
    return command.run(state, payload);
  } catch (const std::exception& e) {
    return std::unexpected(internal_error(command.name, e.what()));
  } catch (...) {
    return std::unexpected(internal_error(command.name, base::tr("onbekende fout")));
  }
}

}  // namespace virelda::app
