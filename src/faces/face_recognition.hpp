#pragma once
// Finding the faces on one photo and, for each, the persons of the tree it
// resembles: every face is compared with every face of the tree's face index,
// and each person keeps the best of their faces' similarities.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "app/json_args.hpp"
#include "faces/face_detection.hpp"
#include "faces/face_index_file.hpp"
#include "faces/face_models.hpp"
#include "media/image.hpp"
#include "media/model_files.hpp"

namespace virelda::store {
struct Project;
}

namespace virelda::faces {

inline constexpr float kMinCandidateSimilarity = 0.25F;
inline constexpr std::size_t kMaxCandidates = 4;

struct Candidate {
  std::string xref;
  float similarity = 0;  // the best cosine similarity with any of the person's index entries
  friend bool operator==(const Candidate&, const Candidate&) = default;
};

struct FoundFace {
  media::Rect rect;  // the square the editor offers as the portrait's crop
  media::Rect face;  // the detector's box
  float score = 0;
  std::vector<Candidate> candidates;  // best first, at most kMaxCandidates
  friend bool operator==(const FoundFace&, const FoundFace&) = default;
};

// ".thumbs/faces.json" in the tree's folder (see store::media_base_folder).
[[nodiscard]] std::filesystem::path face_index_path(const store::Project& project);
[[nodiscard]] std::filesystem::path face_index_path(const std::filesystem::path& tree_folder);

// The persons whose best similarity with `embedding` is kMinCandidateSimilarity
// or more, best first, at most kMaxCandidates; equal similarities keep the
// order in which their persons first appear in the index. Each similarity is
// summed in index order over the shorter of the two vectors.
[[nodiscard]] std::vector<Candidate> rank_candidates(const Index& index, std::span<const float> embedding);

// The square around a face that a portrait is cut to: one and a half times
// the box's larger side, centred on the nose across and between the eyes and
// the nose down, moved inside the photo and never larger than its shorter
// side.
[[nodiscard]] media::Rect portrait_square(const Detection& face, std::uint32_t width, std::uint32_t height);

// The faces on the photo at `photo`, left to right, with their candidates
// from the index at `index_path` (a missing or broken index gives none).
// Errors: the photo cannot be read, or a model cannot be loaded or run.
[[nodiscard]] std::expected<std::vector<FoundFace>, std::string> recognise_faces(
    const std::filesystem::path& index_path, const std::filesystem::path& photo, const media::FaceModelPaths& models,
    FaceModels& slots = face_models());

// {"rect":…,"face":…,"score":…,"candidates":[…]} and {"xref":…,"similarity":…};
// numbers are the shortest text that reads back as the same 32-bit float.
void to_json(app::json& out, const Candidate& candidate);
void to_json(app::json& out, const FoundFace& face);

}  // namespace virelda::faces
