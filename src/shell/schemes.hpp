#pragma once
// The two address schemes of the window: virelda://app/ serves the interface
// files, virelda-file:/// serves local files from the allowed folders.

#include "shell/shell.hpp"

namespace virelda::shell {

void register_schemes(Shell& shell, WebKitWebContext* context);

}  // namespace virelda::shell
