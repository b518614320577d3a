/*
 * Turns the arguments into CmdOptions in one left-to-right pass that ends at the first one it
 * cannot accept. Whether options fit together is checked after the pass, so their order does not
 * matter.
 */
#include "hosts/command_line.hpp"

#include <charconv>
#include <limits>

namespace virelda::hosts {

namespace {

std::optional<std::uint16_t> parse_port(std::string_view text) {
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars reads "80x" as 80 and stops at the "x", hence the check of the end; 65536 fits in
  // value but not in a port.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() ||
      value > std::numeric_limits<std::uint16_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::uint16_t>(value);
}

}  // namespace

std::expected<CmdOptions, std::string> parse_command_line(std::span<const std::string_view> args) {
  CmdOptions options;
  // Tells an explicit "--port 0" from the default 0, so that it too is refused without --serve.
  bool port_given = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    const bool has_value = i + 1 < args.size();
    if (arg == "--serve") {
      options.serve = true;
    } else if (arg == "--port") {
      const auto port = has_value ? parse_port(args[++i]) : std::nullopt;
      if (!port) return std::unexpected(std::string("--port needs a number from 0 to 65535"));
      options.port = *port;
      port_given = true;
    } else if (arg == "--ui") {
      if (!has_value) return std::unexpected(std::string("--ui needs a folder"));
      options.ui_dir = std::filesystem::path(args[++i]);
    } else if (arg == "--resources") {
      if (!has_value) return std::unexpected(std::string("--resources needs a folder"));
      options.resource_dir = std::filesystem::path(args[++i]);
    } else {
      return std::unexpected("unknown option " + std::string(arg));
    }
  }
  if (!options.serve && (port_given || options.ui_dir)) {
    return std::unexpected(std::string("--port and --ui go with --serve"));
  }
  return options;
}

}  // namespace virelda::hosts
