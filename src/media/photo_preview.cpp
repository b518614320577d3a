/*
 * Builds the editor's answers as texts that can be shown directly: both entry points take the
 * photo from the cache, scale it with a box filter and encode the result as a data address. Errors
 * of loading, encoding and background removal are passed on unchanged, while exceptions of the
 * image library are caught here and turned into error texts, so callers meet one kind of failure.
 */
#include "media/photo_preview.hpp"

#include "app/json_answers.hpp"
#include "base/progress.hpp"
#include "base/texts.hpp"
#include "media/background_removal.hpp"
#include "media/image_decode.hpp"
#include "media/image_encode.hpp"
#include "media/image_library.hpp"
#include "media/image_scale.hpp"

namespace virelda::media {

void to_json(json& j, const LoadedPhoto& photo) {
  j = json{{"path", photo.path},
           {"width", photo.width},
           {"height", photo.height},
           {"preview", photo.preview},
           {"scale", app::float_json(photo.scale)}};
}

void to_json(json& j, const CropPreview& preview) {
  j = json{{"original", preview.original}, {"cutout", app::or_null(preview.cutout)}};
}

std::expected<LoadedPhoto, std::string> open_photo(const std::filesystem::path& path, std::uint32_t size) {
  const base::ProgressJob job("Foto laden…");
  auto photo = load_image_cached(path);
  if (!photo) return std::unexpected(std::move(photo.error()));
  const DecodedImage& image = **photo;
  const auto width = static_cast<std::uint32_t>(image.width());
  const auto height = static_cast<std::uint32_t>(image.height());
  const Size scaled = fit_within(width, height, size, size);
  try {
    auto preview = jpeg_data_url(scale_to(image, scaled, ScaleFilter::Box));
    if (!preview) return std::unexpected(std::move(preview.error()));
    // The factor comes from the rounded preview width, so it matches the picture shown: 4000 x
    // 3000 in a 1600 box gives 1600 x 1200 and 0.4. Multiplying a photo coordinate by it gives the
    // preview coordinate.
    return LoadedPhoto{base::path_text(path), width, height, std::move(*preview),
                       static_cast<float>(scaled.w) / static_cast<float>(width)};
  } catch (const vips::VError& error) {
    return std::unexpected(image_error_text(error));
  }
}

std::expected<CropPreview, std::string> make_crop_preview(const std::filesystem::path& path, Rect rect, bool remove_bg,
                                                          const std::optional<std::filesystem::path>& model) {
  const base::ProgressJob job(remove_bg ? "Voorbeeld met achtergrondverwijdering…" : "Voorbeeld maken…");
  auto photo = load_image_cached(path);
  if (!photo) return std::unexpected(std::move(photo.error()));
  const DecodedImage& image = **photo;
  try {
    CropPreview preview;
    if (remove_bg) {
      // Checked only after the photo has loaded, so an unreadable photo is reported before a
      // missing model.
      if (!model) return std::unexpected(base::tr(kNoBackgroundModel));
      auto cutout = remove_background(image, rect, *model, kCropPreviewSize);
      if (!cutout) return std::unexpected(std::move(cutout.error()));
      // PNG because the cut-out needs transparency, which JPEG cannot hold.
      auto png = encode_png(shrink_to_fit(*cutout, kCropPreviewSize, ScaleFilter::Box));
      if (!png) return std::unexpected(std::move(png.error()));
      preview.cutout = data_url("image/png", *png);
    }
    // Cropped before scaling, so a small rectangle keeps the photo's full detail instead of being
    // cut from an already reduced picture.
    auto original = jpeg_data_url(shrink_to_fit(crop_clamped(image, rect), kCropPreviewSize, ScaleFilter::Box));
    if (!original) return std::unexpected(std::move(original.error()));
    preview.original = std::move(*original);
    return preview;
  } catch (const vips::VError& error) {
    return std::unexpected(image_error_text(error));
  }
}

}  // namespace virelda::media
