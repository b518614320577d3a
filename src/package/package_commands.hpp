#pragma once
// The commands of the export view. Each reads `options` before anything else,
// plans the package under the open tree's lock and works on the plan's copies.

#include <vector>

#include "app/command.hpp"

namespace virelda::package {

[[nodiscard]] std::vector<app::Command> package_commands();

}  // namespace virelda::package
