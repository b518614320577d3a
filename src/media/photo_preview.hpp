#pragma once
// What the crop and tag editor shows: the photo scaled to the screen with its
// size and the factor between the two, and a small preview of one rectangle,
// with its background removed when asked. The photo is read through the
// decoded-image cache, so the editor's road decodes it once.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "app/json_args.hpp"
#include "media/image.hpp"

namespace virelda::media {

using app::json;

inline constexpr std::uint32_t kEditorPreviewSize = 1600;
inline constexpr std::uint32_t kCropPreviewSize = 700;
inline constexpr std::string_view kNoBackgroundModel = "model voor achtergrondverwijdering niet gevonden";

struct LoadedPhoto {
  std::string path;         // the path as given, as text
  std::uint32_t width = 0;  // of the decoded, upright photo
  std::uint32_t height = 0;
  std::string preview;  // JPEG data address of the scaled photo
  float scale = 0;      // preview width / width
};

// {"path", "width", "height", "preview", "scale"}; scale as the shortest
// decimal of the float.
void to_json(json& j, const LoadedPhoto& photo);

struct CropPreview {
  std::string original;               // JPEG data address of the crop, at most 700 pixels a side
  std::optional<std::string> cutout;  // PNG data address without background; none when not asked
};

// {"original", "cutout"}; cutout null when absent.
void to_json(json& j, const CropPreview& preview);

// The photo and its preview, scaled (up or down) to touch a size x size box.
[[nodiscard]] std::expected<LoadedPhoto, std::string> open_photo(const std::filesystem::path& path, std::uint32_t size);

// The rectangle of the photo (clamped into it) and, when `remove_bg`, the same
// without its background by the model at `model`; "model voor
// achtergrondverwijdering niet gevonden" when there is no model. The cut-out is
// made first, so a missing or failing model answers no preview at all.
[[nodiscard]] std::expected<CropPreview, std::string> make_crop_preview(
    const std::filesystem::path& path, Rect rect, bool remove_bg, const std::optional<std::filesystem::path>& model);

}  // namespace virelda::media
