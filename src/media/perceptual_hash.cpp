/*
 * Reduces a picture to 32 x 32 grey values, takes their two-dimensional cosine transform and packs
 * the signs of 63 low frequencies against their median into one number. A file is decoded once for
 * its size and, when it is a large enough JPEG, again at a reduced size for the hash. Failures at
 * any stage come back as an empty result without a reason.
 */
#include "media/perceptual_hash.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "media/extension_decode.hpp"
#include "media/grey.hpp"
#include "media/image_decode.hpp"
#include "media/image_library.hpp"

namespace virelda::media {

namespace {

constexpr int kSide = 32;
constexpr int kBlock = 8;
// A reduced decode keeps at least this many pixels on its shorter side.
constexpr std::uint32_t kMinReducedSide = 4 * kSide;
using Matrix = std::array<std::array<float, kSide>, kSide>;

// The unnormalised DCT-II of one line, in single precision, the cosine
// argument formed as ((n + 0.5) * (pi / 32)) * k and summed in order of n, so
// that the bits are the same on every machine that rounds floats the same.
std::array<float, kSide> dct(const std::array<float, kSide>& line) {
  constexpr float kStep = 0.09817477F;  // pi / 32
  std::array<float, kSide> out{};
  for (int k = 0; k < kSide; ++k) {
    float sum = 0.0F;
    for (int n = 0; n < kSide; ++n) {
      sum +=
          line[static_cast<std::size_t>(n)] * std::cos((static_cast<float>(n) + 0.5F) * kStep * static_cast<float>(k));
    }
    out[static_cast<std::size_t>(k)] = sum;
  }
  return out;
}

std::uint64_t hash_of_grey(const Matrix& grey) {
  Matrix rows{};
  for (std::size_t y = 0; y < kSide; ++y) rows[y] = dct(grey[y]);
  Matrix both = rows;
  // The column pass reads the finished row pass, so v becomes the vertical frequency and u the
  // horizontal one.
  for (std::size_t x = 0; x < kSide; ++x) {
    std::array<float, kSide> column{};
    for (std::size_t y = 0; y < kSide; ++y) column[y] = rows[y][x];
    const std::array<float, kSide> transformed = dct(column);
    for (std::size_t y = 0; y < kSide; ++y) both[y][x] = transformed[y];
  }
  std::array<float, kBlock * kBlock - 1> low{};
  for (std::size_t v = 0; v < kBlock; ++v) {
    for (std::size_t u = 0; u < kBlock; ++u) {
      // The (0, 0) term is the sum of all pixels, so it follows brightness, not shape. Skipping it
      // moves each index down by one: v = 1, u = 0 lands at 7.
      if (v == 0 && u == 0) continue;
      low[v * kBlock + u - 1] = both[v][u];
    }
  }
  std::array<float, low.size()> sorted = low;
  std::ranges::sort(sorted);
  const float median = sorted[low.size() / 2];
  std::uint64_t hash = 0;
  for (std::size_t i = 0; i < low.size(); ++i) {
    // Strictly above: coefficients equal to the median, itself included, leave their bit at 0.
    if (low[i] > median) hash |= std::uint64_t{1} << i;
  }
  return hash;
}

bool is_jpeg(const DecodedImage& image) {
  // The type is asked first because get_string throws when the field is absent, and
  // fingerprint_picture calls this outside a try block.
  return image.get_typeof(VIPS_META_LOADER) != 0 &&
         std::string_view(image.get_string(VIPS_META_LOADER)).starts_with("jpegload");
}

}  // namespace

std::optional<std::uint64_t> perceptual_hash_of(const DecodedImage& image) {
  try {
    // Each axis has its own factor: 640 x 480 is scaled by 0.05 across and about 0.067 down.
    const DecodedImage small = image.resize(
        double{kSide} / image.width(),
        vips::VImage::option()->set("vscale", double{kSide} / image.height())->set("kernel", VIPS_KERNEL_LINEAR));
    if (small.width() != kSide || small.height() != kSide) return std::nullopt;
    const DecodedImage grey = rec709_grey(small);
    std::size_t size = 0;
    void* pixels = grey.write_to_memory(&size);
    Matrix matrix{};
    // One byte per pixel is expected, 1024 in all. Any other size skips the copy, yet still
    // reaches g_free before the refusal.
    if (size == std::size_t{kSide} * kSide) {
      const auto* bytes = static_cast<const unsigned char*>(pixels);
      for (std::size_t y = 0; y < kSide; ++y)
        for (std::size_t x = 0; x < kSide; ++x) matrix[y][x] = bytes[y * kSide + x];
    }
    g_free(pixels);
    if (size != std::size_t{kSide} * kSide) return std::nullopt;
    return hash_of_grey(matrix);
  } catch (const vips::VError&) {
    forget_image_error();
    return std::nullopt;
  }
}

std::optional<PictureFingerprint> fingerprint_picture(const std::filesystem::path& path) {
  // Open for the whole run: the pixels are read from it as they are used.
  const auto file = ImageFile::open(path);
  if (!file) return std::nullopt;
  const auto whole = decode_by_extension(*file);
  if (!whole) return std::nullopt;
  const auto width = static_cast<std::uint32_t>(whole->width());
  const auto height = static_cast<std::uint32_t>(whole->height());
  // Halved until the shorter side keeps 128 pixels: 4000 x 3000 stays at 8 (375), 800 x 600 goes
  // to 4 (150), 200 x 200 ends at 1 and reuses the first decode.
  int shrink = is_jpeg(*whole) ? 8 : 1;
  while (shrink > 1 && std::min(width, height) / static_cast<std::uint32_t>(shrink) < kMinReducedSide) shrink /= 2;
  const auto reduced = shrink > 1 ? decode_by_extension(*file, shrink) : whole;
  if (!reduced) return std::nullopt;
  const auto hash = perceptual_hash_of(*reduced);
  if (!hash) return std::nullopt;
  // Width and height come from the full decode, not the reduced one, and are multiplied in 64
  // bits, since 70000 x 70000 overflows 32.
  return PictureFingerprint{*hash, std::uint64_t{width} * height};
}

std::optional<std::uint64_t> perceptual_hash(const std::filesystem::path& path) {
  const auto picture = fingerprint_picture(path);
  if (!picture) return std::nullopt;
  return picture->phash;
}

}  // namespace virelda::media
