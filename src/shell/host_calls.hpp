#pragma once
// The window's own operations that the page may call, next to the core's
// commands, through the same channel ("shell:..." names; see
// ui/src/lib/bridge.ts for the arguments):
//
//   shell:open_dialog, shell:save_dialog, shell:folder_dialog  -> path | null
//   shell:ask -> bool; shell:message -> button index | null
//   shell:open_url (http, https, mailto), shell:open_path (inside the tree folder)
//   shell:set_title, shell:intercept_close, shell:close -> null
//   shell:version -> "1.0.2"
//
// Any other name is refused with a text that names it: the page cannot move,
// resize, hide or make other windows.

#include <string>
#include <string_view>
#include <vector>

#include "shell/shell.hpp"

namespace virelda::shell {

// Answers through `reply` exactly once, now or when a dialog closes.
void handle_host_call(Shell& shell, std::string_view name, const app::json& args, ReplyFn reply);

// The names above, for tests and the refusal.
[[nodiscard]] std::vector<std::string_view> host_call_names();

// What the close button does: hands the decision to the page when it asked
// for it, else closes. True when the window should close now.
[[nodiscard]] bool close_now_or_ask_page(Shell& shell);

}  // namespace virelda::shell
