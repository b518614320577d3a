#include "faces/area_average.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "media/image_encode.hpp"
#include "media/image_library.hpp"

namespace virelda::faces {

namespace {

// The source pixels under one new pixel: from `first`, one weight each.
struct Span {
  std::size_t first = 0;
  std::vector<float> weights;
};

// For each of `to` new pixels along an axis of `from` pixels, the pixels it
// covers and the share of each, summing to 1.
std::vector<Span> spans(std::size_t from, std::size_t to) {
  std::vector<Span> out(to);
  const double step = static_cast<double>(from) / static_cast<double>(to);
  for (std::size_t i = 0; i < to; ++i) {
    const double start = static_cast<double>(i) * step;
    const double end = std::min(static_cast<double>(i + 1) * step, static_cast<double>(from));
    const auto first = static_cast<std::size_t>(std::floor(start));
    out[i].first = first;
    for (std::size_t p = first; static_cast<double>(p) < end; ++p) {
      const double covered = std::min(end, static_cast<double>(p + 1)) - std::max(start, static_cast<double>(p));
      out[i].weights.push_back(static_cast<float>(covered / step));
    }
  }
  return out;
}

}  // namespace

media::DecodedImage area_average(const media::DecodedImage& image, media::Size size) {
  media::start_image_library();
  const media::DecodedImage rgb = media::to_rgb8(image).copy_memory();
  const auto width = static_cast<std::size_t>(rgb.width());
  const auto height = static_cast<std::size_t>(rgb.height());
  const std::size_t out_w = std::clamp<std::size_t>(size.w, 1, width);
  const std::size_t out_h = std::clamp<std::size_t>(size.h, 1, height);
  const auto* pixels = static_cast<const std::uint8_t*>(rgb.data());
  const std::vector<Span> across = spans(width, out_w);
  const std::vector<Span> down = spans(height, out_h);

  // Each output row sums the source rows under it, each shrunk across first;
  // a source row that two output rows share is shrunk for both.
  std::vector<std::uint8_t> shrunk(out_h * out_w * 3);
  std::vector<float> sum(out_w * 3);
  for (std::size_t y = 0; y < out_h; ++y) {
    std::ranges::fill(sum, 0.0F);
    for (std::size_t k = 0; k < down[y].weights.size(); ++k) {
      const std::uint8_t* row = pixels + (down[y].first + k) * width * 3;
      for (std::size_t x = 0; x < out_w; ++x) {
        float pixel[3] = {};
        for (std::size_t j = 0; j < across[x].weights.size(); ++j) {
          const std::uint8_t* p = row + (across[x].first + j) * 3;
          for (std::size_t c = 0; c < 3; ++c) pixel[c] += across[x].weights[j] * p[c];
        }
        for (std::size_t c = 0; c < 3; ++c) sum[x * 3 + c] += down[y].weights[k] * pixel[c];
      }
    }
    for (std::size_t i = 0; i < sum.size(); ++i) {
      shrunk[y * out_w * 3 + i] = static_cast<std::uint8_t>(std::clamp(std::round(sum[i]), 0.0F, 255.0F));
    }
  }
  VipsImage* copied = vips_image_new_from_memory_copy(shrunk.data(), shrunk.size(), static_cast<int>(out_w),
                                                      static_cast<int>(out_h), 3, VIPS_FORMAT_UCHAR);
  if (copied == nullptr) throw vips::VError();
  return media::DecodedImage(copied).copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

}  // namespace virelda::faces
