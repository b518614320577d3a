#pragma once
// The fingerprints of the photos a tree keeps in its folder "images", for the
// merge preview that recognises them in another tree: SHA-256 for identical
// copies, the perceptual hash for the same picture saved again, and the pixel
// count to tell the larger of two versions. They are kept in
// ".thumbs/media-hashes.json" so that only new and changed files are read.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/json_args.hpp"
#include "store/project.hpp"

namespace virelda::media {

inline constexpr std::string_view kFingerprintFile = "media-hashes.json";

struct Fingerprint {
  // "<lower-cased path>|<size>|<mtime in whole seconds, 0 before 1970>": an
  // entry whose stamp still matches the file is taken without reading it.
  std::string stamp;
  std::string sha;           // 64 lower-case hexadecimal digits
  std::uint64_t phash = 0;   // 0: no picture, or no hash could be made
  std::uint64_t pixels = 0;  // width x height; 0 when no picture

  friend bool operator==(const Fingerprint&, const Fingerprint&) = default;
};

// {"stamp":…,"sha":…,"phash":…,"pixels":…}
void to_json(app::json& j, const Fingerprint& fingerprint);
// The object (other members ignored) or the array of the four in order.
[[nodiscard]] bool from_json(const app::json& j, Fingerprint& fingerprint, std::string& error);

struct MediaFingerprints {
  // One per file that could be read, keyed by its FILE form ("images/…"), in
  // the order of the paths sorted component by component.
  std::vector<std::pair<std::string, Fingerprint>> entries;
  // Each SHA-256 to the key of the last file in that order that has it.
  std::unordered_map<std::string, std::string> by_sha;
};

// Scans "images" of the tree folder four levels deep, fingerprints what is
// new or changed, and rewrites the index with exactly the files found. Never
// fails: an unreadable index counts as empty, an unreadable file is left out,
// a failed write leaves the old index. Reports a progress step ("Eigen foto's
// herkennen…") every 25 files. Reads only the tree's folder, so it may run on
// a copy of the tree outside its lock; two runs at once each write a whole
// index.
[[nodiscard]] MediaFingerprints media_fingerprints(const store::Project& project);

}  // namespace virelda::media
