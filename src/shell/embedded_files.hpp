#pragma once
// The built interface, compiled into the program: every file of the
// interface's output folder with its address path below the application's
// origin. The table is generated at build time from that folder.

#include <optional>
#include <span>
#include <string_view>

namespace virelda::shell {

struct EmbeddedFile {
  std::string_view path;  // "/index.html", "/assets/index-1a2b.js", ...
  std::span<const unsigned char> bytes;
};

// Every embedded file; empty when the interface was not built.
[[nodiscard]] std::span<const EmbeddedFile> interface_files();

// The file with exactly this address path ("/" first), if embedded.
[[nodiscard]] std::optional<std::string_view> find_interface_file(std::string_view path);

}  // namespace virelda::shell
