#pragma once
// Decoding a file with the decoder its extension names, for the fingerprints:
// a file is compared as what its name says it is, so a JPEG saved as
// "photo.png" is no picture there.

#include <optional>
#include <string_view>

#include "media/image.hpp"
#include "media/image_decode.hpp"

namespace virelda::media {

// The loader of the image library that reads from a source, for an extension
// in lower case: jpg, jpeg, png, gif, tif, tiff or webp; none for another
// (BMP the library reads only from memory: `open_bmp`).
using SourceLoader = vips::VImage (*)(vips::VSource, vips::VOption*);
[[nodiscard]] SourceLoader source_loader_for(std::string_view extension);

// The picture in the open `file`, decoded with the decoder of the extension
// of its path in any case: jpg, jpeg, png, gif, bmp, tif, tiff or webp.
// Nothing for another extension, a header that decoder refuses, or a picture
// over the limit of decoded pixels. Only the header is read here; the pixels
// are read from the file when first used, so `file` must stay open until
// then, and damage further into the file shows only then, as an error of the
// image library.
// `jpeg_shrink` (1, 2, 4 or 8) has a JPEG decoded at that fraction of its
// size, several times faster; other formats decode whole.
[[nodiscard]] std::optional<DecodedImage> decode_by_extension(const ImageFile& file, int jpeg_shrink = 1);

}  // namespace virelda::media
