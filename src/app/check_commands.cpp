#include "app/command_families.hpp"

namespace virelda::app {

std::vector<Command> check_commands() { return {}; }

}  // namespace virelda::app
