#pragma once
// Calls the commands of the core and of the places by name and answers as text.

#include "app/app_commands.hpp"
#include "places/place_commands.hpp"
#include "support/command_calls.hpp"

namespace virelda::places::testing {

inline const virelda::testing::CommandCalls call{app::app_commands, place_commands};

}  // namespace virelda::places::testing
