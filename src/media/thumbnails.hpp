#pragma once
// Small previews of image files as data addresses the page shows at once,
// kept in the folder ".thumbs" of the family tree folder: the next request for
// the same file, size and version reads the kept preview and decodes nothing.
//
// A kept preview is named by a key over the path (lower-cased), the file's
// size and its modification second, "_", the size asked for, and ".png" (for
// pictures with alpha) or ".jpg". Editing, replacing or moving the file gives
// a new key; old previews are never removed. Previews land whole, so an
// interrupted write never leaves a broken one; an empty file counts as none.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>

namespace virelda::media {

inline constexpr std::string_view kThumbnailFolder = ".thumbs";

// The largest preview made: `max` beyond it counts as this.
inline constexpr std::uint32_t kMaxThumbnailSide = 1600;

// The data address of a preview of `path` shrunk to fit a max x max box
// (`max` at most kMaxThumbnailSide), never larger than the photo; the path is
// read as given, not against the tree folder.
// Fails with "<path>: <system error>" when the file cannot be opened, or with
// the decoder's or encoder's text. A cache that cannot be written is passed
// over: the preview is answered and made again next time; so is a ".thumbs"
// that leads out of the tree folder, where nothing is written.
[[nodiscard]] std::expected<std::string, std::string> make_thumbnail(const std::filesystem::path& tree_folder,
                                                                     const std::filesystem::path& path,
                                                                     std::uint32_t max);

}  // namespace virelda::media
