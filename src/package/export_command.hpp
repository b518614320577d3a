#pragma once
// The command that writes a package: `export_package` plans under the open
// tree's lock, lets it go, and writes from the plan's copies, so the user can
// go on editing meanwhile.

#include <vector>

#include "app/command.hpp"

namespace virelda::package {

[[nodiscard]] std::vector<app::Command> export_commands();

}  // namespace virelda::package
