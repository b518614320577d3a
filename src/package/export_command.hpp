#pragma once
// The commands that make a package's files: `export_package` writes the
// package, `package_preview` shows the first pages of its first PDF document.
// Both plan on a reading of the open tree, without its lock, and work from
// the plan's copies, so the user can go on editing meanwhile.

#include <vector>

#include "app/command.hpp"

namespace virelda::package {

[[nodiscard]] std::vector<app::Command> export_commands();

}  // namespace virelda::package
