#pragma once
// The program's one window, "main": 1280 by 820, at least 900 by 600, titled
// with the product's name until the page sets its own title, showing the
// interface from virelda://app/ in a web view whose local storage survives
// restarts.

#include "shell/shell.hpp"

namespace virelda::shell {

// Builds and shows the window and starts loading the page. The GTK main loop
// ends when the window is destroyed.
void open_main_window(Shell& shell);

}  // namespace virelda::shell
