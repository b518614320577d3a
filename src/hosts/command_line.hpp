#pragma once
// The options of `virelda-cmd`:
//
//   virelda-cmd                               JSON lines on stdin and stdout
//   virelda-cmd --serve [--port N] [--ui DIR] the loopback HTTP bridge
//
// With either, `--resources DIR` names the folder that holds the `models` and
// `data` folders in place of the `resources` folder beside the program (tests
// point it at stand-in models).

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace virelda::hosts {

struct CmdOptions {
  bool serve = false;
  std::uint16_t port = 0;  // 0: a free port
  std::optional<std::filesystem::path> ui_dir;
  std::optional<std::filesystem::path> resource_dir;
};

// The arguments after the program's name; the error names the bad one.
[[nodiscard]] std::expected<CmdOptions, std::string> parse_command_line(std::span<const std::string_view> args);

inline constexpr std::string_view kUsage = "usage: virelda-cmd [--resources DIR] [--serve [--port N] [--ui DIR]]";

}  // namespace virelda::hosts
