#pragma once
// What the web view may do on its own: it shows only the program's pages,
// opens links marked for a new window (or clicked with Ctrl or Shift) with
// the system's default handler when they are web or mail addresses, answers
// the page's alert with a native message box and refuses its confirm and
// prompt boxes, and tells the page which files were dropped onto it.

#include <string_view>

#include "shell/shell.hpp"

namespace virelda::shell {

// True for an address of the program's own origin.
[[nodiscard]] bool is_app_address(std::string_view uri);

struct LinkClick {
  bool link = false;        // a click on a link, not a script's navigation
  bool new_window = false;  // the link has the target "_blank"
  unsigned button = 0;      // 1 is the primary button
  bool ctrl = false, shift = false, alt = false, meta = false;
};

// Whether a click leaves the page for the system's handler (the address
// itself is checked by the opener).
[[nodiscard]] bool opens_outside(const LinkClick& click);

void connect_navigation(Shell& shell);

}  // namespace virelda::shell
