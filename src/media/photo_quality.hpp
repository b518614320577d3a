#pragma once
// The quality checks of a family photo that look at the picture itself: too
// few pixels, too dark or too light, blurred. Decoding a large photo is slow,
// so the measures are kept per file in ".thumbs" (see family_photo_info), and
// the warnings are worded from them when they are shown, in the language of
// that moment.

#include <cstdint>
#include <string>
#include <vector>

#include "app/json_args.hpp"
#include "media/image.hpp"

namespace virelda::media {

// Below these the photo gets a warning; the brightness also above the light
// limit.
inline constexpr double kMinMegapixels = 1.5;
inline constexpr double kDarkMean = 60.0;
inline constexpr double kLightMean = 200.0;
inline constexpr double kMinSharpness = 40.0;

// What the checks measured of one picture: its size, its mean grey value
// (0..255) and the variance of its Laplacian (see `sharpness`).
struct QualityCache {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  double brightness = 0;
  double sharpness = 0;

  friend bool operator==(const QualityCache&, const QualityCache&) = default;
};

// {"width":…,"height":…,"brightness":…,"sharpness":…}
void to_json(app::json& j, const QualityCache& cache);
// The object in any key order (other keys ignored) or the array of the four.
// A cache file of the older form, with worded warnings and no measures, is no
// QualityCache: the picture is measured again.
[[nodiscard]] bool from_json(const app::json& j, QualityCache& cache, std::string& error);

// The warnings about resolution, brightness and sharpness, in that order,
// worded in the user's language.
[[nodiscard]] std::vector<std::string> quality_warnings(const QualityCache& quality);

// A 8-bit grey picture, rows top to bottom.
struct GreyPixels {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> values;

  [[nodiscard]] double at(std::uint32_t x, std::uint32_t y) const { return values[std::size_t{y} * width + x]; }
};

// The picture scaled by min(1024 / width, 1024 / height), also upwards, each
// side rounded and at least 1, every new pixel the mean of the area it covers,
// in Rec. 709 grey rounded to 8 bits. The photo is read strip by strip, so a
// large one needs no second copy in memory. Throws the image library's error
// when the pixels cannot be read.
[[nodiscard]] GreyPixels reduced_grey(const DecodedImage& image);

// The variance of the 4-neighbour Laplacian over the pixels off the border;
// 0 when the picture is less than 3 pixels wide or high.
[[nodiscard]] double sharpness(const GreyPixels& grey);

// Measures a decoded photo. Throws the image library's error when the pixels
// cannot be read.
[[nodiscard]] QualityCache image_quality(const DecodedImage& image);

}  // namespace virelda::media
