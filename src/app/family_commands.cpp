#include "app/command_families.hpp"

namespace virelda::app {

std::vector<Command> family_commands() { return {}; }

}  // namespace virelda::app
