#pragma once
// Calls commands the way a host does, and answers as text, so tests can
// compare whole replies.

#include <future>
#include <memory>
#include <string>

#include "app/dispatcher.hpp"

namespace virelda::app::testing {

// "ok:<compact JSON>" or "err:<text>"; "unknown" when the name is no command.
// A task is waited for.
inline std::string call(AppState& state, const std::string& name, const std::string& args_json = "{}") {
  auto answer = std::make_shared<std::promise<std::string>>();
  std::future<std::string> future = answer->get_future();
  Invocation invocation{name, Payload{json::parse(args_json), false}, Reply([answer](const Result& result) {
                          answer->set_value(result ? "ok:" + result->dump() : "err:" + result.error());
                        })};
  if (!dispatch_command(state, std::move(invocation))) return "unknown";
  return future.get();
}

}  // namespace virelda::app::testing
