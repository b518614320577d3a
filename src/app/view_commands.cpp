#include "app/command_families.hpp"

namespace virelda::app {

std::vector<Command> view_commands() { return {}; }

}  // namespace virelda::app
