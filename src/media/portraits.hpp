#pragma once
// A portrait cut out of a photo: the rectangle is stored in "images" of the
// family tree folder under a name made from the person, the crop as it was
// before background removal is kept in "images/originals", and a media record
// linked to the person points at both.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/json_args.hpp"
#include "media/image.hpp"
#include "store/project.hpp"

namespace virelda::media {

using app::json;

inline constexpr std::uint32_t kPortraitSize = 1600;

struct SavedPortrait {
  std::string obje;      // the new OBJE record's xref
  std::string file;      // FILE value of the picture
  std::string original;  // FILE value of the kept crop
};

// {"obje", "file", "original"}.
void to_json(json& j, const SavedPortrait& portrait);

// Cuts `rect` (clamped into the photo) out of the photo at `photo`, removes
// its background with the model at `model` when asked, shrinks both to fit
// limit x limit with Lanczos3, and stores:
// - the crop as a JPEG (quality 92) in "images/originals" under the
//   picture's stem;
// - the picture at new_media_path for the owner and kind (an empty kind is
//   PORTRAIT): the crop as JPEG, or the cut-out as RGBA PNG;
// - an OBJE record (FILE, FORM, TITL the stem, _KIND, _ORIG the kept crop)
//   linked from the owner, primary when the owner had no photo of their own.
// The tree changes only at the very end, after both files landed. Files are
// written only inside the family tree folder.
[[nodiscard]] std::expected<SavedPortrait, std::string> store_portrait(
    store::Project& project, std::string_view owner, const std::filesystem::path& photo, Rect rect,
    std::string_view kind, bool remove_bg, std::uint32_t limit, const std::optional<std::filesystem::path>& model);

}  // namespace virelda::media
