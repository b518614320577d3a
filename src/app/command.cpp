#include "app/command.hpp"

#include <exception>
#include <new>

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

void Reply::operator()(Result result) {
  Sink sink = std::exchange(sink_, nullptr);
  if (sink) sink(std::move(result));
}

std::string internal_error(std::string_view name, std::string_view what) {
  return base::tr_args("interne fout in {command}: {error}", {{"command", name}, {"error", what}});
}

std::string current_internal_error(std::string_view name) {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    // Memory ran out for this request (a cap on the address space, a large
    // tree): the request is refused and the next one finds the memory free.
    return base::tr_args("{command}: te weinig geheugen; het verzoek is geweigerd", {{"command", name}});
  } catch (const std::exception& e) {
    return internal_error(name, e.what());
  } catch (...) {
    return internal_error(name, base::tr("onbekende fout"));
  }
}

// An exception is a fault of the program, not of the tree: the edit step of the
// command has already put the tree back, so the answer is an error text and
// every later command works as before.
Result run_guarded(const Command& command, AppState& state, const Payload& payload) {
  try {
    Result result = command.run(state, payload);
    if (!result) return std::unexpected(base::tr(result.error()));
    return result;
  } catch (...) {
    return std::unexpected(current_internal_error(command.name));
  }
}

}  // namespace virelda::app
