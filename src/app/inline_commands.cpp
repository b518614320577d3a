#include "app/command_families.hpp"

namespace virelda::app {

std::vector<Command> inline_commands() { return {}; }

}  // namespace virelda::app
