#pragma once
// The merge commands: `merge_preview` reads a second file and compares it
// with the open tree, `merge_resolve` records the user's answer for one
// doubtful person and compares again, `merge_report` writes the comparison
// report, `merge_apply` carries out the ticked changes. The prepared merge
// waits between them in the application state's slot.

#include <vector>

#include "app/command.hpp"

namespace virelda::merge {

[[nodiscard]] std::vector<app::Command> merge_commands();

}  // namespace virelda::merge
