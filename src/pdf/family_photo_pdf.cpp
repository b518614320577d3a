/*
 * Typesets one family photo with its legend as a PDF, and lists the photos that belong to a
 * person's relatives. The PDF path looks up the record, checks where its file lies, lets
 * family_photo_svg draw the picture and page texts, and passes both to the typesetter with the
 * joined template. Each failure on the way returns as a text.
 */
#include "pdf/family_photo_pdf.hpp"

#include <algorithm>
#include <set>
#include <utility>

#include "app/person_scope.hpp"
#include "base/product.hpp"
#include "base/texts.hpp"
#include "gedcom/record_index.hpp"
#include "media/family_photo_info.hpp"
#include "media/family_photo_lists.hpp"
#include "media/family_photo_store.hpp"
#include "pdf/family_photo_page.hpp"
#include "pdf/template_files.hpp"
#include "store/media_paths.hpp"

namespace virelda::pdf {

std::string_view family_photo_template() {
  // Joined once, on the first call; being static, the text outlives every view returned.
  static const std::string text = std::string(base::embedded_text(template_files(), "photo_with_legend.typ")) +
                                  std::string(base::embedded_text(template_files(), "family_photo_page.typ"));
  return text;
}

std::expected<TypesetDocument, std::string> build_family_photo_pdf(const TypstEngine& engine,
                                                                   const store::Project& project,
                                                                   std::string_view obje) {
  const gedcom::RecordIndex records(project.doc);
  const gedcom::Node* record = records.find(obje);
  // An unknown xref and a record that yields no photo info end in the same error.
  auto info = record != nullptr ? media::family_photo_info(project, records, *record) : std::nullopt;
  if (!info) return std::unexpected(std::string(media::kFamilyPhotoNotFound));
  // The page is sent on, and a tree from someone else may name any picture
  // of this machine: only one inside the tree folder is printed.
  const std::optional<std::filesystem::path> inside = store::contained_media_file(project, info->file);
  // A web address is not reported as lying outside the folder; it falls through to the
  // missing-file error below.
  if (!inside && !store::is_web_address(info->file))
    return std::unexpected(base::tr_args("{pad} staat buiten de map van de stamboom", {{"pad", info->file}}));
  if (!inside || !info->exists)
    return std::unexpected(base::tr_args("bestand ontbreekt: {pad}", {{"pad", info->file}}));
  // family_photo_svg opens info.path, so it must hold the path that passed the folder check.
  info->path = base::path_text(*inside);
  auto page = family_photo_svg(*info);
  if (!page) return std::unexpected(std::move(page.error()));
  page->inputs["watermark"] = base::product::kWatermark;
  page->inputs["lang"] = base::DUTCH ? "nl" : "en";
  const std::vector<VirtualFile> files = {{"photo.svg", std::move(page->svg)}};
  return typeset_document(engine, family_photo_template(), files, page->inputs, false);
}

std::vector<media::FamilyPhotoInfo> family_photo_candidates(const store::Project& project, std::string_view xref,
                                                            ReportDirection direction, std::uint32_t generations) {
  const std::string_view mode = direction == ReportDirection::Up ? "ancestors" : "descendants";
  // The person counts as the first generation: 4 asks for 3 further ones, and 0 gives 0 like 1
  // instead of wrapping around.
  const std::uint64_t further = generations >= 1 ? generations - 1 : 0;
  const auto scope = app::collect_scope(project.doc, mode, xref, further);
  auto photos = media::family_candidates(project, {scope.begin(), scope.end()});
  // Photos whose file names compare equal keep the order in which family_candidates gave them.
  std::ranges::stable_sort(photos, media::lowercase_less, &media::FamilyPhotoInfo::file);
  return photos;
}

}  // namespace virelda::pdf
