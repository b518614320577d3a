/*
 * Finds files by binary search in a table sorted by path and hands out views of the table's bytes,
 * copying nothing.
 */
#include "base/embedded_files.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace virelda::base {

std::string_view EmbeddedFile::text() const { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

std::optional<std::string_view> find_embedded_file(std::span<const EmbeddedFile> files, std::string_view path) {
  const auto found = std::ranges::lower_bound(files, path, {}, &EmbeddedFile::path);
  // lower_bound gives the first path not below the wanted one: for "b" among "a" and "c" it stops
  // at "c".
  if (found == files.end() || found->path != path) return std::nullopt;
  return found->text();
}

std::string_view embedded_text(std::span<const EmbeddedFile> files, std::string_view path) {
  const auto text = find_embedded_file(files, path);
  if (!text) throw std::out_of_range("not embedded: " + std::string(path));
  return *text;
}

}  // namespace virelda::base
