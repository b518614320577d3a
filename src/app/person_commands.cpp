#include "app/command_families.hpp"

namespace virelda::app {

std::vector<Command> person_commands() { return {}; }

}  // namespace virelda::app
