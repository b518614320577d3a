/*
 * Fits a turn, scale and shift from five landmarks to the template, then walks the aligned square
 * pixel by pixel and reads each colour from the photo through the inverse of that fit. Only the
 * window of the photo under the square is converted to RGB, and it has to exist before any pixel
 * is sampled. The resulting bytes become the model's float input, and the first output is scaled
 * to unit length. A degenerate fit or a window too small gives a black square, which still goes
 * through the model.
 */
#include "faces/face_embedding.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <mutex>

#include "media/image_encode.hpp"
#include "media/image_library.hpp"

namespace virelda::faces {

namespace {

// The sums of the template's x and y.
constexpr float kSumU = 280.1308F;
constexpr float kSumV = 359.5039F;
constexpr float kLandmarkCount = 5.0F;
constexpr std::size_t kAlignedPixels = std::size_t{kAlignedSide} * kAlignedSide;

// Aligned pixels back to image pixels: sx = ia·k − ib·r − ox, sy = ib·k + ia·r − oy.
struct Inverse {
  float ia = 1;
  float ib = 0;
  float ox = 0;
  float oy = 0;
  [[nodiscard]] Point source(float k, float r) const { return {ia * k - ib * r - ox, ib * k + ia * r - oy}; }
};

// Inverts the 2 x 2 part by dividing its transpose by a² + b², the squared scale, and stores the
// shift as the amount to subtract. With a = 2, b = 0, tx = 10, ty = 0 this gives ia = 0.5 and ox =
// 5, so aligned x = 0 reads image x = -5. When a and b are both 0 the result is not finite, and
// source_window rejects it.
Inverse inverse_of(const Similarity& s) {
  const float m = s.a * s.a + s.b * s.b;
  const float ia = s.a / m;
  const float ib = -s.b / m;
  return {ia, ib, ia * s.tx - ib * s.ty, ib * s.tx + ia * s.ty};
}

// The part of the image the warp reads, as 8-bit RGB: only the pixels under
// the aligned square are converted, not the whole photo.
struct SourceWindow {
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::int64_t w = 0;
  std::int64_t h = 0;
  media::DecodedImage pixels;
  // Takes image coordinates, not window ones; w doubles as the row length, so the pixels must lie
  // in memory without gaps. Callers check holds first.
  [[nodiscard]] const std::uint8_t* at(std::int64_t px, std::int64_t py) const {
    const auto* data = static_cast<const std::uint8_t*>(pixels.data());
    return data + static_cast<std::size_t>(((py - y) * w + (px - x)) * 3);
  }
  // True only when the right and lower neighbours are inside too, since blending reads all four.
  [[nodiscard]] bool holds(std::int64_t px, std::int64_t py) const {
    return px >= x && py >= y && px + 1 < x + w && py + 1 < y + h;
  }
};

std::optional<SourceWindow> source_window(const media::DecodedImage& image, const Inverse& inverse) {
  constexpr auto last = static_cast<float>(kAlignedSide - 1);
  float min_x = INFINITY, min_y = INFINITY, max_x = -INFINITY, max_y = -INFINITY;
  // The mapping is linear, so the extremes of the whole square lie at its corners.
  for (const Point corner :
       {inverse.source(0, 0), inverse.source(last, 0), inverse.source(0, last), inverse.source(last, last)}) {
    if (!std::isfinite(corner.x) || !std::isfinite(corner.y)) return std::nullopt;
    min_x = std::min(min_x, corner.x);
    min_y = std::min(min_y, corner.y);
    max_x = std::max(max_x, corner.x);
    max_y = std::max(max_y, corner.y);
  }
  // Two pixels of margin for the rounding of each pixel's own position.
  const auto clamp_to = [](float value, int limit) {
    // Clamping comes before the cast because a float beyond the integer's range has no defined
    // conversion.
    return static_cast<std::int64_t>(std::clamp(value, 0.0F, static_cast<float>(limit)));
  };
  const std::int64_t x0 = clamp_to(std::floor(min_x) - 2, image.width());
  const std::int64_t y0 = clamp_to(std::floor(min_y) - 2, image.height());
  // The end is exclusive: a max_x of 50.4 gives 53, so columns up to 52 are kept, one more than
  // the right neighbour 51 needs.
  const std::int64_t x1 = clamp_to(std::floor(max_x) + 3, image.width());
  const std::int64_t y1 = clamp_to(std::floor(max_y) + 3, image.height());
  // Blending needs two columns and two rows; a square wholly outside the image also ends here, its
  // edges clamped together.
  if (x1 - x0 < 2 || y1 - y0 < 2) return std::nullopt;
  SourceWindow window{.x = x0, .y = y0, .w = x1 - x0, .h = y1 - y0, .pixels = {}};
  // copy_memory makes libvips compute the area into one block, which the pointer arithmetic of at
  // relies on.
  window.pixels = media::to_rgb8(image.extract_area(static_cast<int>(x0), static_cast<int>(y0),
                                                    static_cast<int>(window.w), static_cast<int>(window.h)))
                      .copy_memory();
  return window;
}

// fx weighs the right column and fy the lower row: 0, 100 above 100, 200 with fx = 0.5 and fy =
// 0.25 gives 50 and 150, then 75.
std::uint8_t blend(float p00, float p10, float p01, float p11, float fx, float fy) {
  const float value = ((1 - fx) * p00 + fx * p10) * (1 - fy) + ((1 - fx) * p01 + fx * p11) * fy;
  return static_cast<std::uint8_t>(std::clamp(std::round(value), 0.0F, 255.0F));
}

}  // namespace

std::optional<Similarity> estimate_similarity(const Landmarks& landmarks) {
  float sx = 0, sy = 0, sxx = 0, p = 0, q = 0;
  for (std::size_t i = 0; i < landmarks.size(); ++i) {
    const auto [x, y] = landmarks[i];
    const auto [u, v] = ALIGN_TEMPLATE[i];
    sx += x;
    sy += y;
    sxx += x * x + y * y;
    p += x * u + y * v;
    q += x * v - y * u;
  }
  const float n = kLandmarkCount;
  // This is n times the summed squared distance of the landmarks from their mean, hence 0 when
  // they coincide.
  const float d = n * sxx - sx * sx - sy * sy;
  if (d == 0 || !std::isfinite(d)) return std::nullopt;
  const float a = (n * p - sx * kSumU - sy * kSumV) / d;
  const float b = (n * q - sx * kSumV + sy * kSumU) / d;
  // The shift takes the mean of the landmarks exactly onto the mean of the template.
  return Similarity{a, b, (kSumU - a * sx + b * sy) / n, (kSumV - b * sx - a * sy) / n};
}

std::vector<std::uint8_t> align_face(const media::DecodedImage& image, const Landmarks& landmarks) {
  std::vector<std::uint8_t> aligned(3 * kAlignedPixels, 0);
  const auto similarity = estimate_similarity(landmarks);
  if (!similarity) return aligned;
  const Inverse inverse = inverse_of(*similarity);
  media::start_image_library();
  const auto window = source_window(image, inverse);
  if (!window) return aligned;
  const auto width = static_cast<float>(image.width());
  const auto height = static_cast<float>(image.height());
  for (std::uint32_t r = 0; r < kAlignedSide; ++r) {
    for (std::uint32_t k = 0; k < kAlignedSide; ++k) {
      const Point s = inverse.source(static_cast<float>(k), static_cast<float>(r));
      // Written as a negated range so that NaN is skipped as well. In an image 100 wide, 98.9
      // blends columns 98 and 99, while 99.0 stays black.
      if (!(s.x >= 0 && s.x < width - 1 && s.y >= 0 && s.y < height - 1)) continue;
      const float fx0 = std::floor(s.x);
      const float fy0 = std::floor(s.y);
      const auto x0 = static_cast<std::int64_t>(fx0);
      const auto y0 = static_cast<std::int64_t>(fy0);
      if (!window->holds(x0, y0)) continue;
      const std::uint8_t* top = window->at(x0, y0);
      const std::uint8_t* bottom = window->at(x0, y0 + 1);
      std::uint8_t* out = &aligned[3 * (std::size_t{r} * kAlignedSide + k)];
      for (std::size_t c = 0; c < 3; ++c) {
        out[c] = blend(top[c], top[3 + c], bottom[c], bottom[3 + c], s.x - fx0, s.y - fy0);
      }
    }
  }
  return aligned;
}

std::expected<std::vector<float>, std::string> face_embedding(const media::DecodedImage& image,
                                                              const Landmarks& landmarks,
                                                              const std::filesystem::path& model, FaceModels& models) {
  std::vector<float> input(3 * kAlignedPixels);
  try {
    const std::vector<std::uint8_t> aligned = align_face(image, landmarks);
    for (std::size_t i = 0; i < kAlignedPixels; ++i) {
      // Interleaved bytes become three planes, each 12544 floats long, with 0 mapped to -1 and 255
      // to 1.
      for (std::size_t c = 0; c < 3; ++c) input[c * kAlignedPixels + i] = (aligned[3 * i + c] - 127.5F) / 127.5F;
    }
  } catch (const vips::VError& error) {
    return std::unexpected(media::image_error_text(error));
  }
  auto embedder = face_model_instance(models.embedder, model);
  if (!embedder) return std::unexpected(std::move(embedder.error()));
  const std::int64_t shape[] = {1, 3, kAlignedSide, kAlignedSide};
  // Held until the return, so calls sharing this instance run one at a time, and declared before
  // the outputs, so they are released first.
  const std::lock_guard lock((*embedder)->lock);
  auto outputs = media::run_model((*embedder)->instance, input, shape);
  if (!outputs) return std::unexpected(std::move(outputs.error()));
  auto values = media::output_floats(*outputs->front());
  if (!values) return std::unexpected(std::move(values.error()));
  if (values->empty()) return std::unexpected(std::string("de uitvoer van het model is leeg"));
  std::vector<float> embedding(values->begin(), values->end());
  float sum = 0;
  for (const float e : embedding) sum += e * e;
  // The floor avoids dividing by zero; (3, 4) has length 5 and becomes (0.6, 0.8).
  const float divisor = std::max(std::sqrt(sum), 0.000001F);
  for (float& e : embedding) e /= divisor;
  return embedding;
}

}  // namespace virelda::faces
