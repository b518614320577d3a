#pragma once
// The part of start-up that every host shares: the tree named by
// WERVLAAN_OPEN and the one shared state of the process. A host (the window
// or the command line) calls `start_app_state` before it accepts any command,
// so no command can see a half-opened tree, and then stores its event sink
// with `set_app_handle` once it can deliver events.
//
//   auto state = start_app_state(resource_dir);   // may print one line
//   base::set_app_handle(sink);
//   ... dispatch_command(*state, invocation) for every call ...

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string_view>

#include "app/app_state.hpp"
#include "store/project.hpp"

namespace virelda::app {

inline constexpr const char* kOpenVariable = "WERVLAAN_OPEN";

// Opens the file `value` names (the variable's text; nothing when it is not
// set). A failure writes "WERVLAAN_OPEN: " and the error as one line to
// `errors` and answers nothing: the program starts without a tree.
[[nodiscard]] std::optional<store::Project> open_at_start(std::optional<std::string_view> value, std::ostream& errors);

// The same with the variable as it is set now; a value that is not valid
// UTF-8 counts as not set.
[[nodiscard]] std::optional<store::Project> open_at_start(std::ostream& errors);

// The shared state of the process: the tree from WERVLAAN_OPEN or none, no
// prepared merge, and the folder that holds `models` and `data`. AppState
// holds mutexes and never moves, hence the pointer.
[[nodiscard]] std::unique_ptr<AppState> start_app_state(std::filesystem::path resource_dir, std::ostream& errors);
[[nodiscard]] std::unique_ptr<AppState> start_app_state(std::filesystem::path resource_dir);  // errors to stderr

}  // namespace virelda::app
