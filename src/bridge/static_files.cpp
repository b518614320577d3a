/*
 * Maps an address path to a file on disk and picks the content type to send with it. The address
 * is first taken apart as text, which stops ".." before the disk is touched. The path is then
 * resolved through the file system, and the containment test runs on that result, because only
 * there do links show where they lead.
 */
#include "bridge/static_files.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace virelda::bridge {

namespace {

namespace fs = std::filesystem;

bool lies_inside(const fs::path& folder, const fs::path& file) {
  // Component by component: "/ui/dist-old" does not lie inside "/ui/dist".
  auto [folder_end, file_it] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
  // The folder must be used up and the file must have a component left, so the folder itself does
  // not count as inside.
  return folder_end == folder.end() && file_it != file.end();
}

}  // namespace

std::expected<fs::path, int> resolve_static_file(const fs::path& root, std::string_view url_path) {
  if (url_path.empty() || url_path.front() != '/') return std::unexpected(404);
  fs::path relative;
  std::string_view rest = url_path.substr(1);
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string_view segment = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (segment == "..") return std::unexpected(403);
    // Doubled slashes and "." add nothing: "//a/./b.js" becomes "a/b.js".
    if (segment.empty() || segment == ".") continue;
    relative /= segment;
  }
  if (relative.empty()) relative = "index.html";

  std::error_code error;
  // The root is resolved too; a root reached through a link would otherwise not match the resolved
  // file.
  const fs::path folder = fs::canonical(root, error);
  if (error) return std::unexpected(404);
  // Fails when the file does not exist, so a missing file is a 404 before the containment test.
  const fs::path file = fs::canonical(folder / relative, error);
  if (error) return std::unexpected(404);
  // A link inside the folder may point anywhere; what counts is where it ends.
  if (!lies_inside(folder, file)) return std::unexpected(403);
  if (!fs::is_regular_file(file, error)) return std::unexpected(404);
  return file;
}

std::string_view content_type_for(const fs::path& file) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 17> kTypes{{
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".geojson", "application/geo+json"},
      {".map", "application/json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".webp", "image/webp"},
      {".ico", "image/x-icon"},
      {".woff", "font/woff"},
      {".woff2", "font/woff2"},
      {".wasm", "application/wasm"},
      {".txt", "text/plain; charset=utf-8"},
  }};
  const std::string suffix = file.extension().string();
  for (const auto& [ext, type] : kTypes) {
    // Case counts: ".PNG" falls through to the general binary type.
    if (ext == suffix) return type;
  }
  return "application/octet-stream";
}

}  // namespace virelda::bridge
