#pragma once
// The commands of relationships and letters. `relationship` reads the tree as
// it is when the call comes in and answers null when the two persons share no
// ancestor. `ask_preview` typesets an enquiry without the tree and answers the
// images of its first pages; `ask_make` holds the tree while it writes the
// letter beside the tree's file.

#include <vector>

#include "app/command.hpp"

namespace virelda::letters {

[[nodiscard]] std::vector<app::Command> letters_commands();

}  // namespace virelda::letters
