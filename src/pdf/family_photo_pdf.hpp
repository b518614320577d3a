#pragma once
// One family photo of the open tree as a landscape A4 page, written as a PDF
// or shown as a page image, and the family photos that belong to the persons
// of a report. Every tree text reaches the template as a named input, never
// as markup.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "app/json_args.hpp"
#include "media/photo_records.hpp"
#include "pdf/report_choices.hpp"
#include "pdf/typesetting.hpp"
#include "store/project.hpp"

namespace virelda::pdf {

// The page's Typst template: the picture "photo.svg" beside its legend, with
// the watermark and the page numbers in the footer.
[[nodiscard]] std::string_view family_photo_template();

// The photo whose OBJE xref (with its at-signs) is `obje`, typeset on its
// page. Fails with "familiefoto niet gevonden", "bestand ontbreekt: <FILE>",
// the decoder's or encoder's text, or "typst: …".
[[nodiscard]] std::expected<TypesetDocument, std::string> build_family_photo_pdf(const TypstEngine& engine,
                                                                                 const store::Project& project,
                                                                                 std::string_view obje);

// [ExportResult, page images]: with `preview` the first page at one pixel per
// point and nothing written (the path empty, the bytes 0); otherwise the PDF
// written whole to `out_path` and no images.
[[nodiscard]] std::expected<app::json, std::string> export_family_pdf(const TypstEngine& engine,
                                                                      const store::Project& project,
                                                                      std::string_view obje, std::string_view out_path,
                                                                      bool preview);

// The family photos on which a person of the report's scope is tagged, sorted
// by FILE without regard to case (equal names keep the tree's order). Up
// walks the ancestors, down the descendants; `generations` counts the root's
// own, and 0 is taken as 1.
[[nodiscard]] std::vector<media::FamilyPhotoInfo> family_photo_candidates(const store::Project& project,
                                                                          std::string_view xref,
                                                                          ReportDirection direction,
                                                                          std::uint32_t generations);

}  // namespace virelda::pdf
