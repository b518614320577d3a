#pragma once
// Bringing the face index up to date with the tree. Each face source is a
// person's portrait (or a linked photo of no kind), or the rectangle tagged
// for the person on a family photo; a source the index has not seen yet is
// searched, its largest face embedded and recorded under the person.
//
// The index follows the tree: a source is known by its key and its person
// together, so a rectangle tagged to another person gives that person an
// entry, and entries of sources that are no longer in the tree (an untagged,
// deleted or renumbered person, a replaced photo) are dropped.
//
// The work falls in two steps: the sources are listed while the tree is
// locked, and the slow part runs without the lock.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/json_args.hpp"
#include "faces/face_models.hpp"
#include "media/image.hpp"
#include "media/model_files.hpp"

namespace virelda::store {
struct Project;
}

namespace virelda::faces {

inline constexpr std::uint32_t kIndexWorkSide = 1600;  // whole photos are searched at most this large

struct FaceSource {
  std::string xref;
  std::filesystem::path path;
  std::string key;
  std::optional<media::Rect> rect;  // only on a family photo
  friend bool operator==(const FaceSource&, const FaceSource&) = default;
};

struct FaceIndexCounts {
  std::uint64_t faces = 0;    // entries in the index after the build
  std::uint64_t persons = 0;  // distinct persons among them
  std::uint64_t added = 0;    // entries this build added
  friend bool operator==(const FaceIndexCounts&, const FaceIndexCounts&) = default;
};

// {"faces":…,"persons":…,"added":…}.
void to_json(app::json& out, const FaceIndexCounts& counts);

// The tree's folder (store::media_base_folder), which keeps the index, and
// the tree's face sources, sorted by photo path (the sources of one photo
// keep the order of persons and links). Links to a missing record or file
// give none.
[[nodiscard]] std::pair<std::filesystem::path, std::vector<FaceSource>> collect_face_sources(
    const store::Project& project);

// Reads the index of the tree folder (face_index_path), drops what is no
// longer among `sources`, adds an entry for every new source with a face (its
// key goes to the empty list when it has none or does not decode) and writes
// the index back when its text changed. Builds wait for each other, so none
// throws away another's additions. Errors: detection or embedding failed
// (nothing is written), or the index could not be written, also where it
// would land outside the tree folder.
[[nodiscard]] std::expected<FaceIndexCounts, std::string> update_face_index(const std::filesystem::path& tree_folder,
                                                                            const std::vector<FaceSource>& sources,
                                                                            const media::FaceModelPaths& models,
                                                                            FaceModels& slots = face_models());

}  // namespace virelda::faces
