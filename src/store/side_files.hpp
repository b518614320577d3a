#pragma once
// Files the program keeps in the family tree's folder besides the tree: the
// caches of ".thumbs" (previews, picture checks, fingerprints, the face
// index), "places.json" and the reports. Each is written only where it lands
// inside that folder after every link on the way is followed, so a ".thumbs"
// or a file name that is a link leading out of the folder never makes the
// program write elsewhere.

#include <expected>
#include <filesystem>
#include <string_view>

#include "store/atomic_write.hpp"

namespace virelda::store {

// Writes `path`, which lies in `tree_folder` (the current folder when empty),
// whole or not at all (`write_file_atomically`), making the folders on the
// way. Refused, with nothing written and no folder made, when the path after
// its links lies outside the tree folder: the text of `contained_path`.
[[nodiscard]] std::expected<void, WriteError> write_side_file(const std::filesystem::path& tree_folder,
                                                              const std::filesystem::path& path,
                                                              std::string_view bytes);

}  // namespace virelda::store
