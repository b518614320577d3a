#pragma once
// Decoded images turned into file bytes and into the data addresses the page
// shows at once. Encoders answer bytes; the caller decides how they land.
//
// Every JPEG the program writes is a baseline JFIF file without chroma
// subsampling (4:4:4) and without EXIF or a colour profile, so that the pixels
// as stored are the pixels as shown, upright, on every viewer.

#include <expected>
#include <string>
#include <string_view>

#include "media/image.hpp"

namespace virelda::media {

inline constexpr int kPreviewJpegQuality = 85;    // previews in the editor
inline constexpr int kThumbnailJpegQuality = 82;  // the thumbnail cache
inline constexpr int kStoredJpegQuality = 92;     // portraits and their kept crops

// The image as 8-bit sRGB: 3 bands, an alpha channel dropped without blending
// (a transparent pixel shows its stored colour); grey becomes colour, 16-bit
// and floating-point channels are scaled to 8 bits.
[[nodiscard]] DecodedImage to_rgb8(const DecodedImage& image);
// The same with 4 bands: the alpha kept, or opaque when there is none.
[[nodiscard]] DecodedImage to_rgba8(const DecodedImage& image);

// A JPEG file of the image in 8-bit RGB, transparent parts laid on white,
// with the standard quantisation tables scaled by `quality` (1 to 100); or the
// encoder's error text.
[[nodiscard]] std::expected<std::string, std::string> encode_jpeg(const DecodedImage& image, int quality);
// A PNG file of the image in 8-bit RGBA, fast compression, each row's filter
// chosen adaptively; or the image library's error text.
[[nodiscard]] std::expected<std::string, std::string> encode_png(const DecodedImage& image);

// Standard base64 with "=" padding.
[[nodiscard]] std::string base64(std::string_view bytes);
// "data:<mime>;base64,<bytes in base64>".
[[nodiscard]] std::string data_url(std::string_view mime, std::string_view bytes);

// "data:image/jpeg;base64,…" of the image as a JPEG of quality 85.
[[nodiscard]] std::expected<std::string, std::string> jpeg_data_url(const DecodedImage& image);

}  // namespace virelda::media
