#pragma once
// A face turned into the vector the recognition model computes for it. The
// face is first warped by a similarity transform (turn, uniform scale, shift)
// that puts its five landmarks as near as it can to fixed places of a
// 112 x 112 picture; two vectors of one person then lie close together, and
// their dot product is high.

#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "faces/face_detection.hpp"
#include "faces/face_models.hpp"
#include "media/image.hpp"

namespace virelda::faces {

inline constexpr std::uint32_t kAlignedSide = 112;

// Where the landmarks land in the aligned face, in the order of Landmarks.
inline constexpr Landmarks ALIGN_TEMPLATE = {{
    {38.2946F, 51.6963F},
    {73.5318F, 51.5014F},
    {56.0252F, 71.7366F},
    {41.5493F, 92.3655F},
    {70.7299F, 92.2041F},
}};

// u = a·x − b·y + tx, v = b·x + a·y + ty: image pixels to aligned pixels.
struct Similarity {
  float a = 1;
  float b = 0;
  float tx = 0;
  float ty = 0;
};

// The least-squares similarity that takes `landmarks` onto ALIGN_TEMPLATE,
// in 32-bit float; nothing when the landmarks all coincide.
[[nodiscard]] std::optional<Similarity> estimate_similarity(const Landmarks& landmarks);

// The 112 x 112 aligned face as interleaved 8-bit RGB, sampled bilinearly
// from `image` (no half-pixel offset); what maps outside the image, or onto
// its last row or column, is black. All black when the landmarks coincide.
[[nodiscard]] std::vector<std::uint8_t> align_face(const media::DecodedImage& image, const Landmarks& landmarks);

// The face's vector of unit length (all zeros stay zeros), as long as the
// model's first output. Errors: the model's load or run, or an output that is
// no float tensor or holds nothing.
[[nodiscard]] std::expected<std::vector<float>, std::string> face_embedding(const media::DecodedImage& image,
                                                                            const Landmarks& landmarks,
                                                                            const std::filesystem::path& model,
                                                                            FaceModels& models = face_models());

}  // namespace virelda::faces
