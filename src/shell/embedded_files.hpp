#pragma once
// The built interface, compiled into the program: every file of the
// interface's output folder with its path below that folder. The table is
// generated at build time from that folder (cmake/embed.cmake).

#include <optional>
#include <span>
#include <string_view>

#include "base/embedded_files.hpp"

namespace virelda::shell {

// Every embedded file; empty when the interface was not built.
[[nodiscard]] std::span<const base::EmbeddedFile> interface_files();

// The file with exactly this address path ("/" first), if embedded.
[[nodiscard]] std::optional<std::string_view> find_interface_file(std::string_view path);

}  // namespace virelda::shell
