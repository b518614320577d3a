#include "media/portraits.hpp"

#include <system_error>

#include "base/progress.hpp"
#include "base/texts.hpp"
#include "gedcom/records.hpp"
#include "media/background_removal.hpp"
#include "media/image_decode.hpp"
#include "media/image_encode.hpp"
#include "media/image_library.hpp"
#include "media/image_scale.hpp"
#include "media/media_naming.hpp"
#include "media/photo_preview.hpp"
#include "store/atomic_write.hpp"
#include "store/media_paths.hpp"

namespace virelda::media {
namespace fs = std::filesystem;

void to_json(json& j, const SavedPortrait& portrait) {
  j = json{{"obje", portrait.obje}, {"file", portrait.file}, {"original", portrait.original}};
}

namespace {

std::expected<void, std::string> write_whole(const fs::path& path, std::string_view bytes) {
  if (auto written = store::write_file_atomically(path, bytes); !written)
    return std::unexpected(std::move(written.error().text));
  return {};
}

}  // namespace

std::expected<SavedPortrait, std::string> store_portrait(store::Project& project, std::string_view owner,
                                                         const fs::path& photo, Rect rect, std::string_view kind,
                                                         bool remove_bg, std::uint32_t limit,
                                                         const std::optional<fs::path>& model) {
  const base::ProgressJob job(remove_bg ? "Portret uitsnijden en achtergrond verwijderen…" : "Portret uitsnijden…");
  auto loaded = load_image_cached(photo);
  if (!loaded) return std::unexpected(std::move(loaded.error()));
  const DecodedImage& image = **loaded;
  try {
    DecodedImage crop = crop_clamped(image, rect);
    std::optional<DecodedImage> cutout;
    if (remove_bg) {
      if (!model) return std::unexpected(base::tr(kNoBackgroundModel));
      auto removed = remove_background(image, rect, *model, limit);
      if (!removed) return std::unexpected(std::move(removed.error()));
      cutout = shrink_to_fit(*removed, limit, ScaleFilter::Lanczos3);
    }
    crop = shrink_to_fit(crop, limit, ScaleFilter::Lanczos3);
    // Encoded before anything is written, so that a picture that cannot be
    // encoded leaves no file behind; without background removal the kept
    // crop and the picture are the same JPEG.
    auto crop_jpeg = encode_jpeg(crop, kStoredJpegQuality);
    if (!crop_jpeg) return std::unexpected(std::move(crop_jpeg.error()));
    std::expected<std::string, std::string> cutout_png;
    if (cutout) {
      cutout_png = encode_png(*cutout);
      if (!cutout_png) return std::unexpected(std::move(cutout_png.error()));
    }

    const std::string extension = remove_bg ? "png" : "jpg";
    const std::string media_kind = kind.empty() ? std::string("PORTRAIT") : std::string(kind);
    auto target = new_media_path(project, owner, media_kind, extension);
    if (!target) return std::unexpected(std::move(target.error()));
    const std::string stem = base::path_text(target->stem());
    const fs::path kept = originals_folder(target->parent_path()) / (stem + ".jpg");
    auto kept_inside = writable_media_path(project, kept);
    if (!kept_inside) return std::unexpected(std::move(kept_inside.error()));
    auto target_inside = writable_media_path(project, *target);
    if (!target_inside) return std::unexpected(std::move(target_inside.error()));

    std::error_code error;
    fs::create_directories(kept_inside->parent_path(), error);
    if (error) return std::unexpected(error.message());
    if (auto written = write_whole(*kept_inside, *crop_jpeg); !written) return std::unexpected(written.error());
    if (auto written = write_whole(*target_inside, cutout ? *cutout_png : *crop_jpeg); !written)
      return std::unexpected(written.error());

    SavedPortrait saved;
    saved.file = store::relative_media_path(project, *target);
    saved.original = store::relative_media_path(project, kept);
    const bool primary = !has_own_photo(project.doc, owner);
    saved.obje = gedcom::add_media_record(project.doc, {.owner = owner,
                                                        .file = saved.file,
                                                        .form = form_for_extension(extension),
                                                        .title = stem,
                                                        .kind = media_kind,
                                                        .primary = primary,
                                                        .orig = saved.original});
    return saved;
  } catch (const vips::VError& error) {
    return std::unexpected(image_error_text(error));
  }
}

}  // namespace virelda::media
