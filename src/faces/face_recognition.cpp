/*
 * Turns one photo into a list of faces, each with a portrait crop and the persons it resembles.
 * recognise_faces decodes the photo, reads the index and runs the detector; each detection is then
 * embedded, and rank_candidates compares that embedding with the index. The first step that fails
 * ends the call with its error, dropping the faces already done.
 */
#include "faces/face_recognition.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "app/json_answers.hpp"
#include "base/progress.hpp"
#include "base/texts.hpp"
#include "faces/face_embedding.hpp"
#include "media/image_decode.hpp"
#include "media/photo_records.hpp"
#include "media/thumbnails.hpp"
#include "store/media_paths.hpp"

namespace virelda::faces {

namespace {

constexpr float kPortraitGrowth = 1.5F;

// Dot products in index order. Eight entries are summed side by side, each
// in its own order, so that the additions of one do not wait for another's.
void dot_products(const Index& index, std::span<const float> face, std::vector<float>& out) {
  const std::size_t count = index.entries.size();
  out.assign(count, 0.0F);
  // Sums entry `e` from position `from` onward, starting at `sum`, so it can do a whole entry or
  // finish one the block loop began.
  const auto dot = [&](std::size_t e, std::size_t from, float sum) {
    const std::vector<float>& emb = index.entries[e].emb;
    const std::size_t length = std::min(emb.size(), face.size());
    for (std::size_t i = from; i < length; ++i) sum += emb[i] * face[i];
    return sum;
  };
  constexpr std::size_t kLanes = 8;
  std::size_t e = 0;
  // With 19 entries this loop takes two blocks of eight, and the last three are summed one at a
  // time below.
  for (; e + kLanes <= count; e += kLanes) {
    const float* rows[kLanes];
    // The block stops at the shortest of its eight embeddings and the face, so no row is read past
    // its end.
    std::size_t shortest = face.size();
    for (std::size_t l = 0; l < kLanes; ++l) {
      rows[l] = index.entries[e + l].emb.data();
      shortest = std::min(shortest, index.entries[e + l].emb.size());
    }
    float sums[kLanes] = {};
    for (std::size_t i = 0; i < shortest; ++i) {
      const float f = face[i];
#pragma GCC unroll 8
      for (std::size_t l = 0; l < kLanes; ++l) sums[l] += rows[l][i] * f;
    }
    // Each entry resumes where the block stopped, with its own running sum. Its additions thus
    // keep the index order whether it was summed in a block or alone.
    for (std::size_t l = 0; l < kLanes; ++l) out[e + l] = dot(e + l, shortest, sums[l]);
  }
  for (; e < count; ++e) out[e] = dot(e, 0, 0.0F);
}

}  // namespace

std::filesystem::path face_index_path(const store::Project& project) {
  return face_index_path(store::media_base_folder(project));
}

std::filesystem::path face_index_path(const std::filesystem::path& tree_folder) {
  return tree_folder / media::kThumbnailFolder / "faces.json";
}

std::vector<Candidate> rank_candidates(const Index& index, std::span<const float> embedding) {
  std::vector<float> similarities;
  dot_products(index, embedding, similarities);
  std::vector<Candidate> persons;
  // Maps a person to their place in `persons`. The keys are views of the index's own strings,
  // which this function leaves untouched.
  std::unordered_map<std::string_view, std::size_t> seat;
  for (std::size_t e = 0; e < index.entries.size(); ++e) {
    const auto [at, added] = seat.try_emplace(index.entries[e].xref, persons.size());
    if (added) persons.push_back({index.entries[e].xref, -1.0F});
    float& best = persons[at->second].similarity;
    // std::max keeps its first argument when the comparison is false, so a NaN similarity leaves
    // `best` as it was. Entries A 0.3, B 0.6, A 0.5 give A 0.5 and B 0.6, which the sort turns
    // into B, A.
    best = std::max(best, similarities[e]);
  }
  std::erase_if(persons, [](const Candidate& c) { return !(c.similarity >= kMinCandidateSimilarity); });
  std::ranges::stable_sort(persons, std::ranges::greater{}, &Candidate::similarity);
  if (persons.size() > kMaxCandidates) persons.resize(kMaxCandidates);
  return persons;
}

media::Rect portrait_square(const Detection& face, std::uint32_t width, std::uint32_t height) {
  const auto w = static_cast<float>(width);
  const auto h = static_cast<float>(height);
  // A box of 200 by 240 asks for 360; on a photo 300 high the side becomes 300. As the side never
  // exceeds either dimension, the upper limits `w - side` and `h - side` below cannot be negative.
  const float side = std::min({kPortraitGrowth * static_cast<float>(std::max(face.w, face.h)), w, h});
  const Landmarks& p = face.landmarks;
  // With a side of 360 on a photo 1000 wide, a nose at 100 gives -80, moved to 0, and a nose at
  // 950 gives 770, moved back to 640.
  const float x = std::min(std::max(p[2].x - side / 2, 0.0F), w - side);
  const float centre_y = ((p[0].y + p[1].y) / 2 + p[2].y) / 2;
  const float y = std::min(std::max(centre_y - side / 2, 0.0F), h - side);
  // A box without size still gives a square of one pixel.
  const std::uint32_t square = saturating_u32(std::max(side, 1.0F));
  return {saturating_u32(x), saturating_u32(y), square, square};
}

std::expected<std::vector<FoundFace>, std::string> recognise_faces(const std::filesystem::path& index_path,
                                                                   const std::filesystem::path& photo,
                                                                   const media::FaceModelPaths& models,
                                                                   FaceModels& slots) {
  const base::ProgressJob job("Gezichten zoeken…");
  auto image = media::load_image_cached(photo);
  if (!image) return std::unexpected(std::move(image.error()));
  // Read once, before the loop, so that all faces of the photo are ranked against the same index.
  const Index index = read_face_index(index_path);
  auto detections = find_faces_in_image(**image, models.detector, slots);
  if (!detections) return std::unexpected(std::move(detections.error()));
  const auto width = static_cast<std::uint32_t>((*image)->width());
  const auto height = static_cast<std::uint32_t>((*image)->height());
  const std::string total = std::to_string(detections->size());
  std::vector<FoundFace> faces;
  for (std::size_t k = 0; k < detections->size(); ++k) {
    const Detection& d = (*detections)[k];
    // The text counts from one but the position is the number of faces finished: the first of
    // three reports "1 van 3" at 0 of 3.
    base::report_progress(
        base::tr_args("Gezicht {n} van {total} herkennen…", {{"n", std::to_string(k + 1)}, {"total", total}}), k,
        detections->size());
    auto embedding = face_embedding(**image, d.landmarks, models.embedder, slots);
    if (!embedding) return std::unexpected(std::move(embedding.error()));
    faces.push_back({
        .rect = portrait_square(d, width, height),
        .face = {d.x, d.y, d.w, d.h},
        .score = d.score,
        .candidates = rank_candidates(index, *embedding),
    });
  }
  return faces;
}

void to_json(app::json& out, const Candidate& candidate) {
  out = app::json{{"xref", candidate.xref}, {"similarity", app::float_json(candidate.similarity)}};
}

void to_json(app::json& out, const FoundFace& face) {
  out = app::json{{"rect", face.rect},
                  {"face", face.face},
                  {"score", app::float_json(face.score)},
                  {"candidates", face.candidates}};
}

}  // namespace virelda::faces
