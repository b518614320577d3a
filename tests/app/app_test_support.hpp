#pragma once
// Calls the core's commands by name and answers as text.

#include "app/app_commands.hpp"
#include "support/command_calls.hpp"

namespace virelda::app::testing {

inline const virelda::testing::CommandCalls call{app_commands};

}  // namespace virelda::app::testing
