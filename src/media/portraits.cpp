/*
 * Makes a portrait in three stages, each handing its result to the next. cut_portrait works in
 * memory and returns encoded bytes, stage_portrait writes those bytes to prepared files, and
 * add_portrait names the files and adds the record. Only the last changes the document. Names are
 * worked out in both later stages, because the folders may have changed in between. Failures
 * travel back as texts, and library exceptions during cutting are turned into texts too.
 */
#include "media/portraits.hpp"

#include <system_error>

#include "app/media_edits.hpp"
#include "base/progress.hpp"
#include "base/texts.hpp"
#include "gedcom/media_links.hpp"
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

std::expected<store::PreparedWrite, std::string> stage_file(const fs::path& path, std::string_view bytes) {
  auto prepared = store::prepare_write(path, bytes);
  if (!prepared) return std::unexpected(std::move(prepared.error().text));
  return std::move(*prepared);
}

// Used for the file name as well as the record, so that both agree on what an empty kind means.
std::string media_kind_of(std::string_view kind) { return kind.empty() ? std::string("PORTRAIT") : std::string(kind); }

// The picture's name for the owner and kind as the folders are now, and its
// kept crop's, both inside the family tree folder.
struct PortraitNames {
  fs::path picture;
  fs::path kept;
};

// The kept crop takes the picture's stem but is a .jpg whatever the extension: a picture `a.png`
// goes with `a.jpg` in the originals folder. Both paths must pass writable_media_path before
// either is returned, so a caller never gets half a pair.
std::expected<PortraitNames, std::string> portrait_names(const store::Project& project, std::string_view owner,
                                                         std::string_view kind, std::string_view extension) {
  auto target = new_media_path(project, owner, media_kind_of(kind), extension);
  if (!target) return std::unexpected(std::move(target.error()));
  const fs::path kept = originals_folder(target->parent_path()) / (base::path_text(target->stem()) + ".jpg");
  auto kept_inside = writable_media_path(project, kept);
  if (!kept_inside) return std::unexpected(std::move(kept_inside.error()));
  auto target_inside = writable_media_path(project, *target);
  if (!target_inside) return std::unexpected(std::move(target_inside.error()));
  return PortraitNames{*target_inside, *kept_inside};
}

}  // namespace

std::expected<PortraitPicture, std::string> cut_portrait(const fs::path& photo, Rect rect, bool remove_bg,
                                                         std::uint32_t limit, const std::optional<fs::path>& model) {
  // Named so that it lives until the function returns; an unnamed temporary would end at once.
  const base::ProgressJob job(remove_bg ? "Portret uitsnijden en achtergrond verwijderen…" : "Portret uitsnijden…");
  // Refused before the photo is loaded, which is the slow part.
  if (remove_bg && !model) return std::unexpected(base::tr(kNoBackgroundModel));
  auto loaded = load_image_cached(photo);
  if (!loaded) return std::unexpected(std::move(loaded.error()));
  // Refers to the picture held by `loaded`, which must therefore outlive every use of `image`.
  const DecodedImage& image = **loaded;
  try {
    DecodedImage crop = crop_clamped(image, rect);
    std::optional<DecodedImage> cutout;
    if (remove_bg) {
      // Gets the whole photo with the rectangle, not the crop, and runs before any shrinking here.
      auto removed = remove_background(image, rect, *model, limit);
      if (!removed) return std::unexpected(std::move(removed.error()));
      cutout = shrink_to_fit(*removed, limit, ScaleFilter::Lanczos3);
    }
    // The crop is shrunk and kept even when there is a cut-out, because it is stored as the
    // original.
    crop = shrink_to_fit(crop, limit, ScaleFilter::Lanczos3);
    // Encoded before anything is written, so that a picture that cannot be
    // encoded leaves no file behind; without background removal the kept
    // crop and the picture are the same JPEG.
    PortraitPicture picture;
    auto crop_jpeg = encode_jpeg(crop, kStoredJpegQuality);
    if (!crop_jpeg) return std::unexpected(std::move(crop_jpeg.error()));
    picture.crop_jpeg = std::move(*crop_jpeg);
    if (cutout) {
      auto cutout_png = encode_png(*cutout);
      if (!cutout_png) return std::unexpected(std::move(cutout_png.error()));
      picture.cutout_png = std::move(*cutout_png);
    }
    return picture;
  } catch (const vips::VError& error) {
    return std::unexpected(image_error_text(error));
  }
}

std::expected<StagedPortrait, std::string> stage_portrait(const store::Project& tree, std::string_view owner,
                                                          std::string_view kind, const PortraitPicture& picture) {
  // A cut-out needs PNG for its transparency, which JPEG cannot hold.
  const std::string extension = picture.cutout_png ? "png" : "jpg";
  // The names free now; the files get their final names under the lock.
  auto names = portrait_names(tree, owner, kind, extension);
  if (!names) return std::unexpected(std::move(names.error()));
  std::error_code error;
  // Creates missing parent folders as well, and a folder that already exists is no error.
  fs::create_directories(names->kept.parent_path(), error);
  if (error) return std::unexpected(error.message());
  auto kept = stage_file(names->kept, picture.crop_jpeg);
  if (!kept) return std::unexpected(std::move(kept.error()));
  // Without a cut-out the same JPEG bytes are written twice, so the picture and the kept crop are
  // separate files.
  auto shown = stage_file(names->picture, picture.cutout_png ? *picture.cutout_png : picture.crop_jpeg);
  if (!shown) return std::unexpected(std::move(shown.error()));
  return StagedPortrait{.kept = std::move(*kept), .picture = std::move(*shown), .extension = extension};
}

// The order keeps a refusal from leaving traces: the phase and names are checked first, then the
// files are placed, and the document is changed only once both have their names.
std::expected<SavedPortrait, std::string> add_portrait(store::Project& project, std::string_view owner,
                                                       std::string_view kind, StagedPortrait& staged,
                                                       const PortraitLinks& links) {
  if (links.phase && !gedcom::is_media_phase(*links.phase))
    return std::unexpected(base::tr_args(app::kUnknownPhase, {{"fase", *links.phase}}));
  // Worked out again because the names found while staging may have been taken since. The
  // extension comes from the staged portrait, as its bytes are already encoded in that format.
  auto names = portrait_names(project, owner, kind, staged.extension);
  if (!names) return std::unexpected(std::move(names.error()));
  if (auto placed = staged.kept.place_new(names->kept.filename().native()); !placed)
    return std::unexpected(std::move(placed.error().text));
  if (auto placed = staged.picture.place_new(names->picture.filename().native()); !placed) {
    // The crop already has its name here; without this it would stay behind with no record
    // pointing at it.
    staged.kept.withdraw();
    return std::unexpected(std::move(placed.error().text));
  }

  SavedPortrait saved;
  saved.file = store::relative_media_path(project, names->picture);
  saved.original = store::relative_media_path(project, names->kept);
  // Must be asked before the record is added, since afterwards the new portrait itself could count
  // as the owner's photo.
  const bool primary = !has_own_photo(project.doc, owner);
  const std::string media_kind = media_kind_of(kind);
  saved.obje = gedcom::add_media_record(project.doc, {.owner = owner,
                                                      .file = saved.file,
                                                      .form = form_for_extension(staged.extension),
                                                      .title = base::path_text(names->picture.stem()),
                                                      .kind = media_kind,
                                                      .primary = primary,
                                                      .orig = saved.original});
  // An empty source is treated like none, so no blank `_FROM` line is written.
  if (links.from && !links.from->empty()) {
    if (gedcom::Record* record = gedcom::find_record(project.doc.records, saved.obje))
      record->edit().set_child_value("_FROM", *links.from);
  }
  // The phase was already checked at the top, before any file was placed.
  if (links.phase) (void)gedcom::assign_media_phase(project.doc, saved.obje, *links.phase);
  return saved;
}

// The project is passed as const to staging, so a failure in the first two steps returns with the
// document unchanged.
std::expected<SavedPortrait, std::string> store_portrait(store::Project& project, std::string_view owner,
                                                         const fs::path& photo, Rect rect, std::string_view kind,
                                                         bool remove_bg, std::uint32_t limit,
                                                         const std::optional<fs::path>& model,
                                                         const PortraitLinks& links) {
  auto picture = cut_portrait(photo, rect, remove_bg, limit, model);
  if (!picture) return std::unexpected(std::move(picture.error()));
  auto staged = stage_portrait(project, owner, kind, *picture);
  if (!staged) return std::unexpected(std::move(staged.error()));
  return add_portrait(project, owner, kind, *staged, links);
}

}  // namespace virelda::media
