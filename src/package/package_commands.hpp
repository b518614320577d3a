#pragma once
// The commands of the export view. Each reads `options` before anything else,
// plans the package on a reading of the open tree, without its lock, and works
// on the plan's copies.

#include <vector>

#include "app/command.hpp"

namespace virelda::package {

[[nodiscard]] std::vector<app::Command> package_commands();

}  // namespace virelda::package
