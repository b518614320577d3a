#pragma once
// What the photos view shows of one family photo: its file, its size, the
// tagged persons, the years it can have been taken, relatives who may be
// missing from it, and warnings about its quality. The checks of the picture
// itself are kept per file in ".thumbs/quality_<key>.json", so a photo is
// decoded once until its path or size changes.

#include <optional>
#include <string_view>

#include "gedcom/node.hpp"
#include "gedcom/record_index.hpp"
#include "media/photo_records.hpp"
#include "store/project.hpp"

namespace virelda::media {

// Tag rectangles narrower or lower than this get a warning.
inline constexpr std::uint32_t kMinTagSide = 120;

// The quality cache file of a photo: "quality_" and the SipHash-1-3 of the
// lower-cased path, a 0xFF byte and the size (8 bytes, least significant
// first), in the tree folder's ".thumbs". The modification time is not part
// of the key.
[[nodiscard]] std::filesystem::path quality_cache_path(const std::filesystem::path& tree_folder,
                                                       std::string_view path_text, std::uint64_t size);

// The information of an OBJE record of `project` (whatever its `_KIND`);
// nothing when the record has no xref. Reads the tree only; may create
// ".thumbs" and write the photo's quality cache there. `records` indexes the
// project's document.
[[nodiscard]] std::optional<FamilyPhotoInfo> family_photo_info(const store::Project& project,
                                                               const gedcom::RecordIndex& records,
                                                               const gedcom::Node& record);

}  // namespace virelda::media
