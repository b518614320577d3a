/*
 * Finds faces in a picture by running a detection model over the whole picture and, for large
 * ones, over overlapping tiles as well. Each pass scales its tile to the model's input, runs the
 * model under its lock and turns the raw outputs into boxes and landmarks in coordinates of the
 * full picture. The results of all passes are then merged, so that a face seen in several passes
 * is reported once. An error in one pass ends the search without partial results.
 */
#include "faces/face_detection.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <mutex>

#include <fmt/format.h>

#include "base/texts.hpp"
#include "media/image_encode.hpp"
#include "media/image_library.hpp"
#include "media/image_scale.hpp"

namespace virelda::faces {

namespace {

using media::DecodedImage;
using media::Rect;

// Pixels per grid cell for the three output sets; on a side of 640 they give grids of 80, 40 and
// 20 cells.
constexpr std::uint32_t kStrides[] = {8, 16, 32};
constexpr float kTileSide = 1100.0F;  // a longer side beyond this is also searched in tiles
constexpr std::uint32_t kMaxTilesPerAxis = 4;

std::expected<void, std::string> too_short(std::string_view name, std::uint32_t stride, std::size_t have,
                                           std::size_t need) {
  return std::unexpected(base::tr_args(
      "uitvoer {naam} van het model is te kort: {n} waarden, {m} nodig",
      {{"naam", fmt::format("{}_{}", name, stride)}, {"n", std::to_string(have)}, {"m", std::to_string(need)}}));
}

// The picture of `tile` as the model takes it: scaled to fit 640 x 640 with
// its proportions, in the top-left corner of a black canvas, as planes of
// blue, green and red from 0 to 255.
std::vector<float> detector_input(const DecodedImage& image, const Rect& tile, float scale) {
  const DecodedImage cut = image.extract_area(static_cast<int>(tile.x), static_cast<int>(tile.y),
                                              static_cast<int>(tile.w), static_cast<int>(tile.h));
  const auto target_w = static_cast<std::uint32_t>(static_cast<float>(tile.w) * scale);
  const auto target_h = static_cast<std::uint32_t>(static_cast<float>(tile.h) * scale);
  DecodedImage scaled = cut;
  if (target_w != tile.w || target_h != tile.h) {
    // One ratio for both sides keeps the proportions: a tile of 1000 x 500 has scale 0.64 and
    // becomes 640 x 320. Small tiles are enlarged in the same way.
    const double ratio = std::min(static_cast<double>(target_w) / tile.w, static_cast<double>(target_h) / tile.h);
    const auto side = [ratio](std::uint32_t length) {
      return static_cast<std::uint32_t>(std::max(std::round(length * ratio), 1.0));
    };
    scaled = media::scale_to(cut, {side(tile.w), side(tile.h)}, media::ScaleFilter::Linear);
  }
  // Renders the picture into one block of memory without gaps between rows, which the pointer
  // arithmetic below relies on.
  const DecodedImage rgb = media::to_rgb8(scaled).copy_memory();
  const auto* pixels = static_cast<const std::uint8_t*>(rgb.data());
  const auto width = static_cast<std::size_t>(rgb.width());
  // Pixels beyond the canvas are dropped, so rounding in the scaling cannot make the loops write
  // outside a plane.
  const std::size_t rows = std::min<std::size_t>(static_cast<std::size_t>(rgb.height()), kDetectorSide);
  const std::size_t columns = std::min<std::size_t>(width, kDetectorSide);
  constexpr std::size_t plane = std::size_t{kDetectorSide} * kDetectorSide;
  std::vector<float> input(3 * plane, 0.0F);
  for (std::size_t r = 0; r < rows; ++r) {
    const std::uint8_t* row = pixels + r * width * 3;
    for (std::size_t c = 0; c < columns; ++c) {
      const std::size_t at = r * kDetectorSide + c;
      // The source is red, green, blue; the planes are filled in reverse order.
      input[at] = row[3 * c + 2];
      input[plane + at] = row[3 * c + 1];
      input[2 * plane + at] = row[3 * c];
    }
  }
  return input;
}

// One detector pass over `tile`; its detections are appended to `out` only
// when the whole pass succeeds.
std::expected<void, std::string> detect_in_tile(const DecodedImage& image, std::vector<Detection>& out,
                                                media::SharedModel& model, const Rect& tile) {
  if (tile.w == 0 || tile.h == 0) return {};
  const float scale = static_cast<float>(kDetectorSide) / static_cast<float>(std::max(tile.w, tile.h));
  std::vector<float> input = detector_input(image, tile, scale);
  const std::int64_t shape[] = {1, 3, kDetectorSide, kDetectorSide};
  std::vector<Detection> pass;
  // Taken only after the input is ready, so other threads can use the model while this one scales
  // its tile. It is held until the outputs have been decoded.
  const std::lock_guard lock(model.lock);
  auto outputs = media::run_model(model.instance, input, shape);
  if (!outputs) return std::unexpected(std::move(outputs.error()));
  for (const std::uint32_t stride : kStrides) {
    StrideOutputs stride_outputs;
    stride_outputs.stride = stride;
    // Runs parallel to `names`: the order of both must match. For stride 8 the first output looked
    // up is "cls_8".
    std::span<const float>* const fields[] = {&stride_outputs.cls, &stride_outputs.obj, &stride_outputs.bbox,
                                              &stride_outputs.kps};
    const char* const names[] = {"cls", "obj", "bbox", "kps"};
    for (std::size_t k = 0; k < 4; ++k) {
      auto values = named_output(model.instance, *outputs, std::string(names[k]) + "_" + std::to_string(stride));
      if (!values) return std::unexpected(std::move(values.error()));
      *fields[k] = *values;
    }
    if (auto decoded = decode_stride(stride_outputs, scale, tile, pass); !decoded) return decoded;
  }
  out.insert(out.end(), pass.begin(), pass.end());
  return {};
}

std::uint64_t area(const Detection& d) { return std::uint64_t{d.w} * d.h; }

// The side of the box both boxes share on one axis, 0 when they do not meet.
float shared_length(std::uint32_t a, std::uint32_t a_len, std::uint32_t b, std::uint32_t b_len) {
  // Computed in 64 bits, so that start plus length cannot wrap and the difference may be negative.
  // Boxes at 100 and 120, both 50 long, share 150 - 120 = 30.
  const std::int64_t end = std::min(std::int64_t{a} + a_len, std::int64_t{b} + b_len);
  const std::int64_t start = std::max<std::int64_t>(a, b);
  return std::max(static_cast<float>(end - start), 0.0F);
}

bool same_face(const Detection& a, const Detection& b) {
  const float shared = shared_length(a.x, a.w, b.x, b.w) * shared_length(a.y, a.h, b.y, b.h);
  const float both = static_cast<float>(area(a) + area(b)) - shared;
  // Shared area divided by the area of the union. Two boxes of 100 x 100 shifted by 50 share 5000
  // of 15000, a third. The first test avoids dividing by zero.
  return both > 0 && shared / both >= kOverlapLimit;
}

}  // namespace

std::uint32_t saturating_u32(float value) {
  if (!(value > 0)) return 0;  // NaN too
  // Converting a float outside the target's range is undefined, so it is capped first. The limit
  // is 2^32 because the largest 32-bit value has no exact float.
  if (value >= 4294967296.0F) return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(value);
}

std::vector<Rect> detection_passes(std::uint32_t width, std::uint32_t height) {
  std::vector<Rect> passes{{0, 0, width, height}};
  // A longer side of 1100 still gives one pass, 1101 gives two tiles per axis, and beyond 4400 the
  // tiles grow instead of becoming more.
  auto n = static_cast<std::uint32_t>(std::ceil(static_cast<float>(std::max(width, height)) / kTileSide));
  n = std::clamp<std::uint32_t>(n, 1, kMaxTilesPerAxis);
  if (n == 1) return passes;
  const std::uint32_t tw = width / n;
  const std::uint32_t th = height / n;
  const std::uint32_t ox = tw / 4;
  const std::uint32_t oy = th / 4;
  for (std::uint32_t r = 0; r < n; ++r) {
    for (std::uint32_t q = 0; q < n; ++q) {
      // Each tile reaches a quarter of its size into its neighbours, so a face on a seam can lie
      // whole in one of them. For 3000 x 2000, n is 3 and tw is 1000: the middle column runs from
      // 750 to 2250. The clipping to the picture also lets the last tile take in pixels lost in
      // the division, such as 2000 - 3 * 666.
      const std::uint32_t x0 = q * tw > ox ? q * tw - ox : 0;
      const std::uint32_t y0 = r * th > oy ? r * th - oy : 0;
      const std::uint32_t x1 = std::min((q + 1) * tw + ox, width);
      const std::uint32_t y1 = std::min((r + 1) * th + oy, height);
      passes.push_back({x0, y0, x1 - x0, y1 - y0});
    }
  }
  return passes;
}

std::expected<void, std::string> decode_stride(const StrideOutputs& outputs, float scale, const Rect& tile,
                                               std::vector<Detection>& out) {
  // The class scores set the number of cells; the other outputs must hold at least one, four and
  // ten values for each, or the indexing below would read past their end.
  const std::size_t anchors = outputs.cls.size();
  if (outputs.obj.size() < anchors) return too_short("obj", outputs.stride, outputs.obj.size(), anchors);
  if (outputs.bbox.size() / 4 < anchors) return too_short("bbox", outputs.stride, outputs.bbox.size(), 4 * anchors);
  if (outputs.kps.size() / 10 < anchors) return too_short("kps", outputs.stride, outputs.kps.size(), 10 * anchors);
  const std::size_t grid = kDetectorSide / outputs.stride;
  const auto s = static_cast<float>(outputs.stride);
  const auto x0 = static_cast<float>(tile.x);
  const auto y0 = static_cast<float>(tile.y);
  for (std::size_t i = 0; i < anchors; ++i) {
    // The geometric mean of the two scores: 0.81 and 0.64 give 0.72.
    const float score = std::sqrt(std::clamp(outputs.cls[i], 0.0F, 1.0F) * std::clamp(outputs.obj[i], 0.0F, 1.0F));
    // Written as a negation so that a NaN score is rejected too; the later sort by score needs
    // comparable values.
    if (!(score >= kMinFaceScore)) continue;
    const std::size_t row_index = i / grid;  // whole rows of the grid
    const auto col = static_cast<float>(i % grid);
    const auto row = static_cast<float>(row_index);
    const float* box = &outputs.bbox[4 * i];
    // Centres are offsets from the cell, sizes are logarithms, both in units of the stride. At
    // stride 8, cell 165 is column 5, row 2; an offset of 0.5 puts cx at 44 and a size of 0 makes
    // bw 8. With scale 0.5 and a tile starting at 250, the box begins at (44 - 4) / 0.5 + 250 =
    // 330 and is 16 wide.
    const float cx = (box[0] + col) * s;
    const float cy = (box[1] + row) * s;
    const float bw = std::exp(box[2]) * s;
    const float bh = std::exp(box[3]) * s;
    Detection found{
        .x = saturating_u32(std::max((cx - 0.5F * bw) / scale + x0, 0.0F)),
        .y = saturating_u32(std::max((cy - 0.5F * bh) / scale + y0, 0.0F)),
        .w = saturating_u32(std::max(bw / scale, 1.0F)),
        .h = saturating_u32(std::max(bh / scale, 1.0F)),
        .score = score,
    };
    const float* points = &outputs.kps[10 * i];
    for (std::size_t k = 0; k < 5; ++k) {
      // Landmarks use the same mapping but stay fractional and are not clamped, so a point may lie
      // outside the picture.
      found.landmarks[k] = {(points[2 * k] + col) * s / scale + x0, (points[2 * k + 1] + row) * s / scale + y0};
    }
    out.push_back(found);
  }
  return {};
}

std::vector<Detection> merge_detections(std::vector<Detection> found) {
  // Best score first, so the box kept for a face is its strongest one. With equal scores the
  // stable sort favours the earlier pass, and the whole picture comes before the tiles.
  std::ranges::stable_sort(found, std::ranges::greater{}, &Detection::score);
  std::vector<Detection> kept;
  for (const Detection& candidate : found) {
    // Compares with kept boxes only: if B overlaps a stronger A and C overlaps just B, then B goes
    // and both A and C stay.
    if (std::ranges::none_of(kept, [&](const Detection& k) { return same_face(candidate, k); }))
      kept.push_back(candidate);
  }
  // Runs after the merging, so a box that is too small still suppresses weaker boxes over the same
  // face before it is dropped itself.
  std::erase_if(kept, [](const Detection& d) { return d.w < kMinFaceSide || d.h < kMinFaceSide; });
  std::ranges::stable_sort(kept, std::ranges::less{}, &Detection::x);
  return kept;
}

std::expected<std::vector<Detection>, std::string> find_faces_in_image(const DecodedImage& image,
                                                                       const std::filesystem::path& model,
                                                                       FaceModels& models) {
  auto detector = face_model_instance(models.detector, model);
  if (!detector) return std::unexpected(std::move(detector.error()));
  const auto width = static_cast<std::uint32_t>(std::max(image.width(), 0));
  const auto height = static_cast<std::uint32_t>(std::max(image.height(), 0));
  std::vector<Detection> found;
  try {
    media::start_image_library();
    // A picture without width or height yields one empty pass, which is skipped, and the result is
    // an empty list.
    for (const Rect& pass : detection_passes(width, height)) {
      if (auto done = detect_in_tile(image, found, **detector, pass); !done) return std::unexpected(done.error());
    }
  } catch (const vips::VError& error) {
    return std::unexpected(media::image_error_text(error));
  }
  return merge_detections(std::move(found));
}

}  // namespace virelda::faces
