#include "app/command_families.hpp"

namespace virelda::app {

std::vector<Command> startup_commands() { return {}; }

}  // namespace virelda::app
