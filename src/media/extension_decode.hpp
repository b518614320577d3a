#pragma once
// Decoding a file with the decoder its extension names, for the fingerprints:
// a file is compared as what its name says it is, so a JPEG saved as
// "photo.png" is no picture there.

#include <optional>
#include <string_view>

#include "media/image.hpp"

namespace virelda::media {

// The picture in `bytes` (copied, so they need not outlive it), decoded with
// the decoder of the extension of `name` in any case: jpg, jpeg, png, gif,
// bmp, tif, tiff or webp. Nothing for another extension, a header that
// decoder refuses, or a picture over the limit of decoded pixels. The pixels are read
// when first used, so damage further into the file shows only then, as an
// error of the image library.
// `jpeg_shrink` (1, 2, 4 or 8) has a JPEG decoded at that fraction of its
// size, several times faster; other formats decode whole.
[[nodiscard]] std::optional<DecodedImage> decode_by_extension(std::string_view bytes, std::string_view name,
                                                              int jpeg_shrink = 1);

}  // namespace virelda::media
