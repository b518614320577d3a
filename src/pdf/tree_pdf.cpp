/*
 * Puts one finished SVG on one PDF page: it gathers the template's inputs, hands the drawing to
 * the typesetter as a virtual file and writes the resulting document to the chosen path. A failure
 * in typesetting returns before anything is written.
 */
#include "pdf/tree_pdf.hpp"

#include <vector>

#include "app/json_answers.hpp"
#include "base/product.hpp"
#include "base/texts.hpp"
#include "pdf/template_files.hpp"

namespace virelda::pdf {

app::json tree_page_inputs(float width, float height, bool a4, const std::optional<TreePageHeading>& heading) {
  app::json inputs = {{"paper", a4 ? "a4" : "drawing"},
                      {"width", app::float_json(width * 0.75F)},
                      {"height", app::float_json(height * 0.75F)},
                      {"watermark", base::product::kWatermark}};
  // Without a heading the three keys are left out, not set empty; a heading given for a page of
  // the drawing's own size is ignored.
  if (a4 && heading) {
    inputs["title"] = heading->title;
    inputs["caption"] = heading->caption;
    inputs["lang"] = base::DUTCH.load(std::memory_order_relaxed) ? "nl" : "en";
  }
  return inputs;
}

std::expected<ExportResult, std::string> export_svg_pdf(const TypstEngine& engine, std::string svg, float width,
                                                        float height, std::string_view out_path, bool a4,
                                                        const std::optional<TreePageHeading>& heading) {
  // The name must match the one the template loads.
  const std::vector<VirtualFile> files = {{"tree.svg", std::move(svg)}};
  auto document = typeset_document(engine, base::embedded_text(template_files(), "tree_page.typ"), files,
                                   tree_page_inputs(width, height, a4, heading), true);
  if (!document) return std::unexpected(std::move(document.error()));
  return write_pdf_file(*document, out_path);
}

}  // namespace virelda::pdf
