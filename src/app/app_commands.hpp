#pragma once
// The commands of the application core: the document, the persons and
// families, the inline edits, the lists, the tree chart and the checks.

#include <vector>

#include "app/command.hpp"

namespace virelda::app {

[[nodiscard]] std::vector<Command> app_commands();

}  // namespace virelda::app
