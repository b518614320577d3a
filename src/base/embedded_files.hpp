#pragma once
// Files compiled into the program at build time (cmake/embed.cmake): the
// built interface of the window, the Typst templates, the package's HTML
// page. Each subsystem that embeds a folder declares one function that
// answers its table, sorted by path in byte order.
//
//   std::string_view page = base::embedded_text(package::template_files(), "viewer_page.html");

#include <optional>
#include <span>
#include <string_view>

namespace virelda::base {

struct EmbeddedFile {
  std::string_view path;  // below the embedded folder: "index.html", "assets/index-1a2b.js"
  std::span<const unsigned char> bytes;

  [[nodiscard]] std::string_view text() const;
};

// The file with exactly this path in a table, if there is one.
[[nodiscard]] std::optional<std::string_view> find_embedded_file(std::span<const EmbeddedFile> files,
                                                                 std::string_view path);

// The text of a file that the build always embeds (a template). A path not in
// the table is a fault of the build; it throws std::out_of_range.
[[nodiscard]] std::string_view embedded_text(std::span<const EmbeddedFile> files, std::string_view path);

}  // namespace virelda::base
