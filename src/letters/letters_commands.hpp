#pragma once
// The commands of relationships and letters. `relationship` reads the tree as
// it is when the call comes in and answers null when the two persons share no
// ancestor.

#include <vector>

#include "app/command.hpp"

namespace virelda::letters {

[[nodiscard]] std::vector<app::Command> letters_commands();

}  // namespace virelda::letters
