#pragma once
// The commands of photos and media, for the command table.

#include <vector>

#include "app/command.hpp"

namespace virelda::media {

[[nodiscard]] std::vector<app::Command> media_commands();

}  // namespace virelda::media
