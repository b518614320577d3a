#pragma once
// The headers of a BMP file. The image library reads BMP only whole and from
// memory (through ImageMagick), so the picture's size is read here first,
// from the file's first bytes alone: a file of gigabytes that starts with
// "BM" is then refused, or read only as far as its picture reaches, instead
// of being read whole into memory.

#include <cstdint>
#include <optional>

#include "media/image.hpp"

namespace virelda::media {

struct BmpHeader {
  Size size;                 // a top-down picture's negative height made positive
  std::uint32_t bits = 0;    // bits per pixel as written: 1, 4, 8, 16, 24 or 32 for plain rows
  std::uint64_t needed = 0;  // the bytes of the file a decoder reads: headers, palette, pixel rows
};

// The headers at the start of the open file `fd` (read without moving its
// position): "BM", the file header with the pixels' offset, then the info
// header, in its oldest form (16-bit sides) or a later one (32-bit sides, the
// height negative for a top-down picture). For run-length compressed rows
// `needed` allows two bytes a pixel, their worst. Nothing when the file is
// shorter than the headers, or they describe no picture.
[[nodiscard]] std::optional<BmpHeader> read_bmp_header(int fd);

}  // namespace virelda::media
