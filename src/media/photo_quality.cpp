/*
 * Reduces a decoded picture to a small grey copy, measures that copy, and words the measures as
 * warnings. image_quality calls reduced_grey once and takes both the mean and the Laplacian
 * variance from its result, while width and height come from the source. quality_warnings needs
 * only the stored figures, so no pixels are read when the texts are shown. Sharpness depends on
 * scale, so bringing pictures to one size first is what lets them share a single limit.
 */
#include "media/photo_quality.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "base/texts.hpp"
#include "media/grey.hpp"

namespace virelda::media {

namespace {

// The longer side becomes this many pixels: 4000×3000 gives a scale of 0.256 and a copy of
// 1024×768. Changing it shifts the sharpness figures, so kMinSharpness and measures already stored
// would no longer fit.
constexpr double kReducedSide = 1024.0;
constexpr int kStripRows = 64;

// The floor of 1 matters for very narrow pictures: 5000×2 has scale 0.2048, its height rounds to
// 0, and area_shares would then divide by zero.
std::uint32_t reduced_side(std::uint32_t side, double scale) {
  return static_cast<std::uint32_t>(std::max(1.0, std::round(side * scale)));
}

// How source pixels 0 .. from-1 of one axis spread over target pixels
// 0 .. to-1: each target pixel covers from / to source pixels, and each
// source pixel gives every target pixel it overlaps the share of its area.
struct Share {
  std::uint32_t target;
  double weight;
};
// The result is indexed by source pixel, so the source can be read once, in order. For 5 to 2 the
// span is 2.5: pixels 0 and 1 give target 0 a weight of 0.4 each, and pixel 2 gives 0.2 to both
// targets. The weights into one target add up to 1, apart from rounding, which makes the weighted
// sum a mean.
std::vector<std::vector<Share>> area_shares(std::uint32_t from, std::uint32_t to) {
  const double span = static_cast<double>(from) / to;
  std::vector<std::vector<Share>> shares(from);
  for (std::uint32_t t = 0; t < to; ++t) {
    const double lo = t * span;
    const double hi = (t + 1) * span;
    const auto first = static_cast<std::uint32_t>(lo);
    // Rounding can put the last `hi` just above `from`; without the limit, ceil would then give an
    // index past the end of `shares`.
    const auto last = std::min(from, static_cast<std::uint32_t>(std::ceil(hi)));
    for (std::uint32_t s = first; s < last; ++s) {
      const double overlap = std::min<double>(s + 1, hi) - std::max<double>(s, lo);
      if (overlap > 0) shares[s].push_back({t, overlap / span});
    }
  }
  return shares;
}

double mean_of(const GreyPixels& grey) {
  double sum = 0;
  for (const std::uint8_t value : grey.values) sum += value;
  return grey.values.empty() ? 0.0 : sum / static_cast<double>(grey.values.size());
}

}  // namespace

// The keys must stay equal to those from_json reads, or stored measures cannot be read back.
void to_json(app::json& j, const QualityCache& cache) {
  j = app::json{{"width", cache.width},
                {"height", cache.height},
                {"brightness", cache.brightness},
                {"sharpness", cache.sharpness}};
}

bool from_json(const app::json& j, QualityCache& cache, std::string& error) {
  return app::read_record(j, "QualityCache",
                          {app::field("width", cache.width), app::field("height", cache.height),
                           app::field("brightness", cache.brightness), app::field("sharpness", cache.sharpness)},
                          error);
}

// The limits themselves pass: a mean of exactly 60 or 200 gives no warning. Dark and light exclude
// each other, so the list holds at most three texts.
std::vector<std::string> quality_warnings(const QualityCache& quality) {
  std::vector<std::string> warnings;
  // The cast comes before the product, which could overflow 32 bits. The test uses the unrounded
  // value, so 1.49 MP is warned about although the text shows 1.5.
  const double megapixels = static_cast<double>(quality.width) * quality.height / 1'000'000.0;
  if (megapixels < kMinMegapixels) {
    warnings.push_back(
        base::tr_args("lage resolutie ({breedte}×{hoogte}, {mp} MP)", {{"breedte", std::to_string(quality.width)},
                                                                       {"hoogte", std::to_string(quality.height)},
                                                                       {"mp", fmt::format("{:.1f}", megapixels)}}));
  }
  const std::string brightness = fmt::format("{:.0f}", quality.brightness);
  if (quality.brightness < kDarkMean) {
    warnings.push_back(base::tr_args("te donker (gemiddelde helderheid {waarde}/255)", {{"waarde", brightness}}));
  } else if (quality.brightness > kLightMean) {
    warnings.push_back(base::tr_args("te licht (gemiddelde helderheid {waarde}/255)", {{"waarde", brightness}}));
  }
  if (quality.sharpness < kMinSharpness) {
    warnings.push_back(base::tr_args("onscherp (scherptemaat {waarde}, richtwaarde > 40)",
                                     {{"waarde", fmt::format("{:.0f}", quality.sharpness)}}));
  }
  return warnings;
}

GreyPixels reduced_grey(const DecodedImage& image) {
  const auto width = static_cast<std::uint32_t>(image.width());
  const auto height = static_cast<std::uint32_t>(image.height());
  const double scale = std::min(kReducedSide / width, kReducedSide / height);
  GreyPixels grey{reduced_side(width, scale), reduced_side(height, scale), {}};
  const std::vector<std::vector<Share>> columns = area_shares(width, grey.width);
  const std::vector<std::vector<Share>> rows = area_shares(height, grey.height);
  std::vector<double> sums(std::size_t{grey.width} * grey.height, 0.0);
  std::vector<double> row_sums(grey.width);

  // The cast fixes the sample type that the float pointer below relies on.
  const DecodedImage luma = rec709_luma(image).cast(VIPS_FORMAT_FLOAT);
  const vips::VRegion region = luma.region();
  for (std::uint32_t top = 0; top < height; top += kStripRows) {
    const std::uint32_t strip = std::min<std::uint32_t>(kStripRows, height - top);
    // A region's addresses are valid only for the area last prepared, so this must precede the
    // addr calls for the strip. With 100 rows the strips are 64 and 36 high.
    region.prepare(0, static_cast<int>(top), static_cast<int>(width), static_cast<int>(strip));
    for (std::uint32_t y = top; y < top + strip; ++y) {
      const auto* line = reinterpret_cast<const float*>(region.addr(0, static_cast<int>(y)));
      // Each source row is first narrowed into row_sums, then added to the target rows it
      // overlaps. Scaling columns and rows separately gives the same area mean with far fewer
      // additions.
      std::ranges::fill(row_sums, 0.0);
      for (std::uint32_t x = 0; x < width; ++x)
        for (const Share& share : columns[x]) row_sums[share.target] += line[x] * share.weight;
      for (const Share& share : rows[y]) {
        double* target_row = &sums[std::size_t{share.target} * grey.width];
        for (std::uint32_t t = 0; t < grey.width; ++t) target_row[t] += row_sums[t] * share.weight;
      }
    }
  }
  grey.values.reserve(sums.size());
  // Rounding happens once, after all shares are added. The clamp keeps a sum that drifted outside
  // 0..255 from an undefined conversion.
  for (const double sum : sums)
    grey.values.push_back(static_cast<std::uint8_t>(std::clamp(std::round(sum), 0.0, 255.0)));
  return grey;
}

// Uses variance = mean of squares minus square of the mean: responses of 10 and -10 give 100 - 0 =
// 100. A flat picture gives 0, and so does a 3×3 one, which has a single inner pixel. The size
// check also keeps the unsigned `width - 2` from wrapping.
double sharpness(const GreyPixels& grey) {
  if (grey.width < 3 || grey.height < 3) return 0.0;
  double sum = 0;
  double squares = 0;
  for (std::uint32_t y = 1; y + 1 < grey.height; ++y) {
    for (std::uint32_t x = 1; x + 1 < grey.width; ++x) {
      // `at` returns double, so the difference can go below zero, down to -1020.
      const double laplacian =
          4 * grey.at(x, y) - grey.at(x - 1, y) - grey.at(x + 1, y) - grey.at(x, y - 1) - grey.at(x, y + 1);
      sum += laplacian;
      squares += laplacian * laplacian;
    }
  }
  const double count = static_cast<double>(grey.width - 2) * (grey.height - 2);
  const double mean = sum / count;
  return squares / count - mean * mean;
}

QualityCache image_quality(const DecodedImage& image) {
  const GreyPixels grey = reduced_grey(image);
  return {static_cast<std::uint32_t>(image.width()), static_cast<std::uint32_t>(image.height()), mean_of(grey),
          sharpness(grey)};
}

}  // namespace virelda::media
