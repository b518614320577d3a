#pragma once
// A fingerprint of what a picture looks like: the same picture scaled or saved
// again gives the same or a nearly equal 64-bit number, so that two copies
// are recognised by the few bits in which their hashes differ.

#include <cstdint>
#include <filesystem>
#include <optional>

#include "media/image.hpp"

namespace virelda::media {

// The hash of the picture: shrunk to 32 x 32 (linear filter, proportions
// ignored) and turned to Rec. 709 grey, the 8 x 8 lowest frequencies of its
// DCT-II without the (0, 0) term give one bit each (bit 8v + u - 1), set when
// the coefficient lies above their median. Bit 63 is 0, at most 31 bits are
// set. Nothing when the image library cannot read the pixels.
[[nodiscard]] std::optional<std::uint64_t> perceptual_hash_of(const DecodedImage& image);

struct PictureFingerprint {
  std::uint64_t phash = 0;
  std::uint64_t pixels = 0;  // width x height as stored
};

// The hash and the size of the picture in the file, decoded as the extension
// of its name says (`decode_by_extension`), read from the file as it is
// decoded: a file is never held in memory whole. A large JPEG is decoded at
// an eighth, a quarter or half of its size, still four times the 32 pixels
// the hash keeps, which changes a bit at most and spares most of the
// decoding. Nothing when the file cannot be read or decoded.
[[nodiscard]] std::optional<PictureFingerprint> fingerprint_picture(const std::filesystem::path& path);

// The hash of the picture in a file; nothing when the file cannot be read or
// decoded.
[[nodiscard]] std::optional<std::uint64_t> perceptual_hash(const std::filesystem::path& path);

}  // namespace virelda::media
