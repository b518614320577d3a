#pragma once
// The one table of every command: the lists that the application core and
// each subsystem built on it export, put together once. A new subsystem adds
// its list here and nowhere else.

#include <string_view>
#include <vector>

#include "app/command.hpp"

namespace virelda::commands {

[[nodiscard]] const std::vector<app::Command>& command_table();

// The row named exactly `name` (no case folding, no trimming); nullptr for
// any other name.
[[nodiscard]] const app::Command* find_command(std::string_view name);

}  // namespace virelda::commands
