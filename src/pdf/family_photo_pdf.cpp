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
#include "pdf/page_previews.hpp"
#include "pdf/photo_legend_markup.hpp"

namespace virelda::pdf {

// Everything it prints comes from `sys.inputs` or the picture; only the page
// number pattern is its own.
constexpr std::string_view kFamilyPhotoPage = R"(#let inputs = sys.inputs
#set page(
  paper: "a4",
  flipped: true,
  margin: (left: 12mm, right: 12mm, top: 12mm, bottom: 14mm),
  footer: grid(
    columns: (1fr, 1fr),
    align(left, text(size: 7pt, fill: gray, inputs.watermark)),
    align(right, text(size: 8pt, fill: gray, context counter(page).display("1 / 1", both: true))),
  ),
)
#set text(font: "Libertinus Serif", size: 10pt, lang: inputs.lang)
#block(below: 3mm, {
  text(size: 16pt, weight: "bold", inputs.title)
  h(1em)
  text(size: 9pt, fill: gray, inputs.subtitle)
})
#photo-with-legend("photo.svg", 158mm, inputs.legend, inputs.notes)
)";

std::string_view family_photo_template() {
  static const std::string text = std::string(kPhotoWithLegendMarkup) + std::string(kFamilyPhotoPage);
  return text;
}

std::expected<TypesetDocument, std::string> build_family_photo_pdf(const TypstEngine& engine,
                                                                   const store::Project& project,
                                                                   std::string_view obje) {
  const gedcom::RecordIndex records(project.doc);
  const gedcom::Node* record = records.find(obje);
  auto info = record != nullptr ? media::family_photo_info(project, records, *record) : std::nullopt;
  if (!info) return std::unexpected(std::string(media::kFamilyPhotoNotFound));
  if (!info->exists) return std::unexpected(base::tr_args("bestand ontbreekt: {pad}", {{"pad", info->file}}));
  auto page = family_photo_svg(*info);
  if (!page) return std::unexpected(std::move(page.error()));
  page->inputs["watermark"] = base::product::kWatermark;
  page->inputs["lang"] = base::DUTCH ? "nl" : "en";
  const std::vector<VirtualFile> files = {{"photo.svg", std::move(page->svg)}};
  return typeset_document(engine, family_photo_template(), files, page->inputs, false);
}

std::expected<app::json, std::string> export_family_pdf(const TypstEngine& engine, const store::Project& project,
                                                        std::string_view obje, std::string_view out_path,
                                                        bool preview) {
  if (!preview) {
    if (auto allowed = check_pdf_target(project, out_path); !allowed) return std::unexpected(allowed.error());
  }
  auto document = build_family_photo_pdf(engine, project, obje);
  if (!document) return std::unexpected(std::move(document.error()));
  if (preview) {
    auto images = render_page_previews(*document, 1, 1.0F);
    if (!images) return std::unexpected(std::move(images.error()));
    return app::json::array({ExportResult{.path = "", .pages = document->pages, .bytes = 0}, *images});
  }
  auto written = write_pdf_file(*document, out_path);
  if (!written) return std::unexpected(std::move(written.error()));
  return app::json::array({*written, app::json::array()});
}

std::vector<media::FamilyPhotoInfo> family_photo_candidates(const store::Project& project, std::string_view xref,
                                                            ReportDirection direction, std::uint32_t generations) {
  const std::string_view mode = direction == ReportDirection::Up ? "ancestors" : "descendants";
  const std::uint64_t further = generations >= 1 ? generations - 1 : 0;
  const auto scope = app::collect_scope(project.doc, mode, xref, further);
  auto photos = media::family_candidates(project, {scope.begin(), scope.end()});
  std::ranges::stable_sort(photos, media::lowercase_less, &media::FamilyPhotoInfo::file);
  return photos;
}

}  // namespace virelda::pdf
