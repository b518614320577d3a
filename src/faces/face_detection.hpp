#pragma once
// Finding faces on a decoded photo with the detector model. Small faces are
// lost when a large photo is shrunk to the model's 640 x 640 input, so a large
// photo is also searched in a grid of overlapping tiles, and the passes'
// boxes are merged by suppressing overlaps, best score first.

#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "faces/face_models.hpp"
#include "media/image.hpp"

namespace virelda::faces {

struct Point {
  float x = 0;
  float y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// The two eyes, the nose tip and the two mouth corners, in the model's order:
// for an upright face seen from the front, the first eye and the first mouth
// corner are those nearer the image's left edge.
using Landmarks = std::array<Point, 5>;

// One face, in pixels of the image searched. Landmarks are not clipped to
// the image.
struct Detection {
  std::uint32_t x = 0;
  std::uint32_t y = 0;
  std::uint32_t w = 1;
  std::uint32_t h = 1;
  Landmarks landmarks{};
  float score = 0;
  friend bool operator==(const Detection&, const Detection&) = default;
};

inline constexpr std::uint32_t kDetectorSide = 640;  // the model's square input
inline constexpr float kMinFaceScore = 0.6F;
inline constexpr float kOverlapLimit = 0.35F;      // intersection over union that makes two boxes one face
inline constexpr std::uint32_t kMinFaceSide = 32;  // smaller boxes are dropped after the merge

// The faces on `image`, left to right (equal x in score order); an image
// without faces gives none. Errors: the model's load or run, or an output
// the decoding cannot use.
[[nodiscard]] std::expected<std::vector<Detection>, std::string> find_faces_in_image(
    const media::DecodedImage& image, const std::filesystem::path& model, FaceModels& models = face_models());

// The rectangles searched, in order: the whole image, then, for an image
// whose longer side exceeds 1100 pixels, n x n overlapping tiles row by row
// (n up to 4).
[[nodiscard]] std::vector<media::Rect> detection_passes(std::uint32_t width, std::uint32_t height);

// The passes' boxes made into the answer: best score first, each box
// dropped that overlaps a kept one by kOverlapLimit or more, boxes under
// kMinFaceSide dropped, the rest sorted by x.
[[nodiscard]] std::vector<Detection> merge_detections(std::vector<Detection> found);

// Float to pixel as the decoding wants it: truncated, NaN and negatives 0,
// too large the largest value.
[[nodiscard]] std::uint32_t saturating_u32(float value);

// One stride's outputs of one pass.
struct StrideOutputs {
  std::uint32_t stride = 8;
  std::span<const float> cls;
  std::span<const float> obj;
  std::span<const float> bbox;
  std::span<const float> kps;
};

// Appends the anchors of one stride that score kMinFaceScore or more, mapped
// back from the model's input to the image: `scale` is the factor the pass
// shrank by, `tile` the rectangle it searched. An output shorter than the
// anchors need gives an error text and appends nothing.
[[nodiscard]] std::expected<void, std::string> decode_stride(const StrideOutputs& outputs, float scale,
                                                             const media::Rect& tile, std::vector<Detection>& out);

}  // namespace virelda::faces
