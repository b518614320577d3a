#pragma once
// The pixel size of a photo read from its file's header alone, for pages that
// place boxes on a photo without showing its pixels themselves.

#include <filesystem>
#include <optional>

#include "media/image.hpp"

namespace virelda::media {

// The size of the photo in `path` as a viewer shows it: a quarter-turning EXIF
// orientation swaps width and height, as the browser turns the photo upright
// and the tags on it are drawn on the upright photo. The decoder is the one
// the file's extension names (jpg, jpeg, png, gif, bmp, tif, tiff, webp, in
// any case) and reads only the header. Nothing for another extension, a path
// that is no regular file or cannot be opened, or a header that decoder
// refuses.
[[nodiscard]] std::optional<Size> image_header_size(const std::filesystem::path& path);

}  // namespace virelda::media
