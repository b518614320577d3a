#pragma once
// What the window's parts share: the core's state, the window and its web
// view, where the interface files come from, and the few things the page has
// asked of the window. Lives on the GTK main thread for the whole process.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/app_state.hpp"
#include "app/command.hpp"
#include "bridge/local_files.hpp"
#include "shell/interface_server.hpp"
#include "shell/opener.hpp"

namespace virelda::shell {

struct Shell {
  app::AppState* state = nullptr;
  GtkWidget* window = nullptr;  // null once destroyed
  WebKitWebView* view = nullptr;
  InterfaceLookup interface_files;
  bool intercept_close = false;  // the page asked to decide on closing
  DialogGrants dialog_grants;    // what the user chose in a save or folder dialog
  // Smoke test: after the page's first get_status reply, write a snapshot
  // of the window here and close.
  std::optional<std::filesystem::path> smoke_shot;
  bool smoke_started = false;
  int exit_code = 0;
};

using ReplyFn = std::function<void(const app::Result&)>;

// Runs `script` in the page, on the main thread; dropped once the window is gone.
void run_in_page(Shell& shell, const std::string& script);

// The same from any thread: queued to the main thread.
void run_in_page_later(Shell& shell, std::string script);

using bridge::open_tree_folder;

}  // namespace virelda::shell
