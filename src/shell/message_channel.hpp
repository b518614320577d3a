#pragma once
// The page and the window talk through one message handler, "virelda":
//
//   page -> host  window.webkit.messageHandlers.virelda.postMessage({id, cmd, args})
//                 id: a positive integer; cmd: a command of the core, or a
//                 host call "shell:..." (see host_calls.hpp); args: an object.
//   host -> page  window.__vireldaReply(id, ok, value), once per id: the
//                 result when ok, else the error text.
//   host -> page  window.__vireldaEvent(name, payload): "progress",
//                 "close-requested", "files-dropped".
//
// This module only reads the messages and writes the scripts; the window
// moves them.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "app/command.hpp"

namespace virelda::shell {

struct PageCall {
  std::uint64_t id = 0;
  std::string cmd;
  app::json args;  // an empty object when the page sent none
};

// Reads one message as JSON text. A message without a usable id cannot be
// answered, so it is an error; a missing or null `args` is an empty object.
[[nodiscard]] std::expected<PageCall, std::string> read_page_call(std::string_view message_json);

// The script that answers call `id` with `result`.
[[nodiscard]] std::string reply_script(std::uint64_t id, const app::Result& result);

// The script that hands event `name` with its payload (JSON text) to the page.
// It does nothing in a page that has not set up its receiver yet.
[[nodiscard]] std::string event_script(std::string_view name, std::string_view json_payload);

// True for the name of a host call rather than a command of the core.
[[nodiscard]] bool is_host_call(std::string_view cmd);

}  // namespace virelda::shell
