#include "hosts/invoke.hpp"

#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace virelda::hosts {

namespace {

// The answer may come before the dispatcher has said whether the name was
// found (a short command, or the unanswered reply of an unknown name, answers
// inside dispatch_command), so it is held until that is known.
struct PendingCall {
  std::mutex mutex;
  bool dispatched = false;
  std::optional<app::Result> early;
  AnswerSink done;
};

}  // namespace

void invoke_command(app::AppState& state, std::string name, app::Payload payload, AnswerSink done) {
  auto call = std::make_shared<PendingCall>();
  call->done = std::move(done);
  app::Reply reply([call](const app::Result& result) {
    {
      const std::lock_guard lock(call->mutex);
      if (!call->dispatched) {
        call->early = result;
        return;
      }
    }
    call->done(Answer{true, result});
  });

  const bool found = app::dispatch_command(state, app::Invocation{name, std::move(payload), std::move(reply)});

  std::optional<app::Result> early;
  {
    const std::lock_guard lock(call->mutex);
    call->dispatched = true;
    early = std::move(call->early);
  }
  if (!found) {
    call->done(Answer{false, std::unexpected(app::command_not_found(name))});
  } else if (early) {
    call->done(Answer{true, std::move(*early)});
  }
}

std::string dump_json(const app::json& value) {
  return value.dump(-1, ' ', false, app::json::error_handler_t::replace);
}

}  // namespace virelda::hosts
