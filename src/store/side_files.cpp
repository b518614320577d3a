/*
 * Writes a file below the tree's folder, checking where the path really lands before any folder is
 * made.
 */
#include "store/side_files.hpp"

#include <system_error>

#include "base/texts.hpp"
#include "store/media_paths.hpp"

namespace virelda::store {
namespace fs = std::filesystem;

std::expected<void, WriteError> write_side_file(const fs::path& tree_folder, const fs::path& path,
                                                std::string_view bytes) {
  auto inside = contained_path(tree_folder.empty() ? fs::path(".") : tree_folder, path);
  // No system code goes with this refusal, only the text.
  if (!inside) return std::unexpected(WriteError{WriteError::Step::Write, {}, std::move(inside.error())});
  std::error_code error;
  fs::create_directories(inside->parent_path(), error);
  if (error)
    return std::unexpected(
        WriteError{WriteError::Step::Write, error, base::io_error_text(inside->parent_path(), error)});
  // Written to the path the check answered, not to the one passed in.
  return write_file_atomically(*inside, bytes);
}

}  // namespace virelda::store
