#pragma once
// The tree's face index, "faces.json" in ".thumbs": for each person the
// embeddings of the faces taken from that person's photos, and the keys of
// the photo regions that gave no face. The file holds only derived data, so
// whatever cannot be read exactly counts as an empty index, which the next
// build computes again.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "media/image.hpp"

namespace virelda::faces {

// One known face.
struct Entry {
  std::string xref;        // the person, with its at-signs
  std::string key;         // the face source key of the region it came from
  std::vector<float> emb;  // unit length, as long as the recognition model makes it
  friend bool operator==(const Entry&, const Entry&) = default;
};

// Both lists only grow: entries oldest first, and the keys of regions that
// gave no entry (a key may occur more than once).
struct Index {
  std::vector<Entry> entries;
  std::vector<std::string> empty;
  friend bool operator==(const Index&, const Index&) = default;
};

// The index in `text`, or nothing when it is not exactly the file's form:
// strict JSON, the root an object with "entries" and "empty" (other keys are
// skipped, no key given twice) or an array of those two, each entry an object
// with "xref", "key" and "emb" or an array of those three, nothing but white
// space after the root. Each number is read as the nearest 32-bit float; one
// too small for a float reads as zero, one too large makes the text
// unreadable.
[[nodiscard]] std::optional<Index> parse_face_index(std::string_view text);

// The whole file, read in one pass; a missing, unreadable or unparsable file
// is the empty index.
[[nodiscard]] Index read_face_index(const std::filesystem::path& file);

// The compact JSON text of the index. A float is written in the shortest form
// that reads back as the same float; a value that is not finite (which the
// reader would refuse, losing the whole index) is written as 0.
[[nodiscard]] std::string face_index_text(const Index& index);

// Writes the index over `file` in the tree's folder `tree_folder`, making its
// folder first (`store::write_side_file`). The file is replaced whole, so a
// reader meets the old index or the new one, never part of one. The error is
// "<path>: <system message>", or the containment check's text when the file
// would land outside the tree folder.
[[nodiscard]] std::expected<void, std::string> write_face_index(const std::filesystem::path& tree_folder,
                                                                const std::filesystem::path& file, const Index& index);
// The same for a text face_index_text made already, so that a caller that
// compares the text with the file's does not make it twice.
[[nodiscard]] std::expected<void, std::string> write_face_index_text(const std::filesystem::path& tree_folder,
                                                                     const std::filesystem::path& file,
                                                                     std::string_view text);

// Where a face came from: the photo's FILE form lower-cased (full Unicode
// lower-casing, so paths that differ only in case agree), "|", the photo's
// modification time in whole seconds since 1970 (0 when it cannot be read or
// lies before 1970) and, for a tagged rectangle, "|x,y,w,h". A photo changed
// on disk gets a new key, and is looked at again.
[[nodiscard]] std::string face_source_key(std::string_view file_form, const std::filesystem::path& photo,
                                          const std::optional<media::Rect>& rect);

}  // namespace virelda::faces
