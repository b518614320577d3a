#include "places/place_commands.hpp"

namespace virelda::places {

std::vector<app::Command> place_commands() { return {}; }

}  // namespace virelda::places
