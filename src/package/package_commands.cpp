#include "package/package_commands.hpp"

namespace virelda::package {

std::vector<app::Command> package_commands() { return {}; }

}  // namespace virelda::package
