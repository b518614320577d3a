#pragma once
// The whole of `virelda`: options, start-up (the tree of WERVLAAN_OPEN), the
// window, and the GTK main loop until the window is closed.
//
//   virelda [--ui DIR] [--smoke-test SNAPSHOT.png]
//
// --ui DIR serves the interface from a folder instead of the compiled-in
// files (for working on the interface). --smoke-test makes the window write a
// snapshot of itself once the page has had its first status reply, and close:
// exit 0 when that worked, 1 when it did not within a minute.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace virelda::shell {

struct WindowOptions {
  std::optional<std::filesystem::path> ui_dir;
  std::optional<std::filesystem::path> smoke_shot;
};

[[nodiscard]] std::expected<WindowOptions, std::string> parse_window_options(const std::vector<std::string_view>& args);

// The exit status: 0 after the window closed, 1 when it could not open (or
// the smoke test failed), 2 for bad options.
[[nodiscard]] int run_window(int argc, char** argv);

}  // namespace virelda::shell
