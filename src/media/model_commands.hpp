#pragma once
// The commands that tell the interface whether the models are there.

#include <vector>

#include "app/command.hpp"

namespace virelda::media {

[[nodiscard]] std::vector<app::Command> model_commands();

}  // namespace virelda::media
