#pragma once
// A portrait cut out of a photo: the rectangle is stored in "images" of the
// family tree folder under a name made from the person, the crop as it was
// before background removal is kept in "images/originals", and a media record
// linked to the person points at both. Cutting, background removal and
// writing the files take long and need no lock; naming the files and adding
// the record is quick and happens under the tree's lock.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/json_args.hpp"
#include "media/image.hpp"
#include "store/atomic_write.hpp"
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

// A portrait cut out and encoded, not yet stored: the slow part of saving
// one, which needs no tree.
struct PortraitPicture {
  std::string crop_jpeg;                  // the kept crop; also the picture without background removal
  std::optional<std::string> cutout_png;  // the picture with its background removed
};

// The portrait's two files written beside "images/originals" and "images" of
// the family tree folder, not yet named.
struct StagedPortrait {
  store::PreparedWrite kept;
  store::PreparedWrite picture;
  std::string extension;  // of the picture: "jpg", or "png" for a cut-out
};

// What the portrait's record says besides its files: the family photo it was
// cut from (`_FROM`) and the life phase (`_PHASE`, one `gedcom::is_media_phase`
// takes; nothing for none or empty).
struct PortraitLinks {
  std::optional<std::string> from;
  std::optional<std::string> phase;
};

// Cuts `rect` (clamped into the photo) out of the photo at `photo`, removes
// its background with the model at `model` when asked, shrinks both to fit
// limit x limit with Lanczos3, and encodes the crop as a JPEG (quality 92)
// and the cut-out as an RGBA PNG.
[[nodiscard]] std::expected<PortraitPicture, std::string> cut_portrait(
    const std::filesystem::path& photo, Rect rect, bool remove_bg, std::uint32_t limit,
    const std::optional<std::filesystem::path>& model);

// Writes the picture's files beside where they go in `tree` (a reading of the
// open tree will do), each whole and synced, under names of their own. Fails
// as new_media_path does for the owner and kind, when links lead out of the
// tree folder, or with the write's error.
[[nodiscard]] std::expected<StagedPortrait, std::string> stage_portrait(const store::Project& tree,
                                                                        std::string_view owner, std::string_view kind,
                                                                        const PortraitPicture& picture);

// The quick part, under the tree's lock: the staged files get the names
// new_media_path gives now for the owner and kind (an empty kind is
// PORTRAIT), the picture in "images" and the crop under the picture's stem in
// "images/originals", and an OBJE record (FILE, FORM, TITL the stem, _KIND,
// _ORIG the kept crop, and the `links`) is linked from the owner, primary
// when the owner had no photo of their own. A refusal leaves no file named
// and the tree as it was.
[[nodiscard]] std::expected<SavedPortrait, std::string> add_portrait(store::Project& project, std::string_view owner,
                                                                     std::string_view kind, StagedPortrait& staged,
                                                                     const PortraitLinks& links);

// The three steps at once, for a caller that holds the tree throughout.
[[nodiscard]] std::expected<SavedPortrait, std::string> store_portrait(
    store::Project& project, std::string_view owner, const std::filesystem::path& photo, Rect rect,
    std::string_view kind, bool remove_bg, std::uint32_t limit, const std::optional<std::filesystem::path>& model,
    const PortraitLinks& links = {});

}  // namespace virelda::media
