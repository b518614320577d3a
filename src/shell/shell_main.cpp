#include "shell/shell_main.hpp"

#include <gtk/gtk.h>

#include <cstdio>
#include <iostream>

#include "app/startup.hpp"
#include "bridge/invoke.hpp"
#include "shell/main_window.hpp"

namespace virelda::shell {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kUsage = "usage: virelda [--ui DIR] [--smoke-test SNAPSHOT.png]";
constexpr guint kSmokeTimeoutSeconds = 60;

// The `models` and `data` folders come with the program: in a `resources`
// folder beside the executable, or beside it directly.
fs::path program_resources() {
  std::error_code error;
  fs::path exe_dir = fs::read_symlink("/proc/self/exe", error).parent_path();
  if (!error && fs::is_directory(exe_dir / "resources", error)) return exe_dir / "resources";
  return exe_dir;
}

gboolean smoke_timed_out(gpointer data) {
  Shell& shell = *static_cast<Shell*>(data);
  std::fprintf(stderr, "virelda: the page asked for no status within %u s\n", kSmokeTimeoutSeconds);
  shell.exit_code = 1;
  if (shell.window != nullptr) gtk_widget_destroy(shell.window);
  return G_SOURCE_REMOVE;
}

}  // namespace

std::expected<WindowOptions, std::string> parse_window_options(const std::vector<std::string_view>& args) {
  WindowOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    std::optional<fs::path>* target = arg == "--ui"           ? &options.ui_dir
                                      : arg == "--smoke-test" ? &options.smoke_shot
                                                              : nullptr;
    if (target == nullptr) return std::unexpected("unknown option " + std::string(arg));
    if (i + 1 >= args.size() || args[i + 1].empty()) return std::unexpected(std::string(arg) + " needs a value");
    *target = fs::path(args[++i]);
  }
  return options;
}

int run_window(int argc, char** argv) {
  if (!gtk_init_check(&argc, &argv)) {
    std::cerr << "virelda: cannot open the display\n";
    return 1;
  }
  const std::vector<std::string_view> args(argv + std::min(argc, 1), argv + argc);
  auto options = parse_window_options(args);
  if (!options) {
    std::cerr << "virelda: " << options.error() << '\n' << kUsage << '\n';
    return 2;
  }

  const fs::path resources = program_resources();
  // Held for the whole process: a task may still be running when the loop
  // ends, and its reply finds the shell in place.
  auto* shell = new Shell;
  shell->state = app::start_app_state(resources).release();
  shell->interface_files = options->ui_dir ? folder_lookup(options->ui_dir->string()) : embedded_lookup();
  shell->smoke_shot = options->smoke_shot;
  if (shell->smoke_shot) g_timeout_add_seconds(kSmokeTimeoutSeconds, smoke_timed_out, shell);

  open_main_window(*shell);
  gtk_main();
  // A command still running when the window closed (a save, an export) ends
  // before the program does.
  bridge::finish_commands();
  return shell->exit_code;
}

}  // namespace virelda::shell
