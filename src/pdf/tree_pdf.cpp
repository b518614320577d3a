#include "pdf/tree_pdf.hpp"

#include <array>
#include <charconv>
#include <vector>

#include <fmt/format.h>

#include "base/product.hpp"
#include "base/texts.hpp"

namespace virelda::pdf {

namespace {

// The shortest decimal text that reads back as the same float, never with an
// exponent: 750, 750.75.
std::string point_text(float value) {
  std::array<char, 64> buffer{};
  const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
  return {buffer.data(), written.ptr};
}

// A Typst string literal of `text`.
std::string typst_string(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

constexpr std::string_view kTreeImage = R"(#image("tree.svg", width: 100%, height: 100%, fit: "contain"))";

// A heading above the drawing, whose texts come in as inputs; the drawing
// takes the rest of the page.
constexpr std::string_view kHeadedTreeImage =
    R"(#set text(font: ("Segoe UI", "Libertinus Serif"), lang: sys.inputs.lang)
#block(below: 2.5mm, text(size: 14pt, weight: "bold", sys.inputs.title))
#if sys.inputs.caption != "" { block(below: 4mm, text(size: 10.5pt, sys.inputs.caption)) }
#block(width: 100%, height: 1fr, image("tree.svg", width: 100%, height: 100%, fit: "contain")))";

}  // namespace

std::string tree_page_markup(float width, float height, bool a4, bool headed) {
  if (a4) {
    return fmt::format(
        "#set page(paper: \"a4\", flipped: true, margin: (left: 10mm, right: 10mm, top: 10mm, bottom: 12mm), "
        "footer: align(center, text(size: 7pt, fill: gray, {})))\n{}\n",
        typst_string(base::product::kWatermark), headed ? kHeadedTreeImage : kTreeImage);
  }
  const float points_wide = width * 0.75F;
  const float points_high = height * 0.75F;
  return fmt::format("#set page(width: {}pt, height: {}pt, margin: 0pt)\n{}\n", point_text(points_wide),
                     point_text(points_high), kTreeImage);
}

std::expected<ExportResult, std::string> export_svg_pdf(const TypstEngine& engine, std::string svg, float width,
                                                        float height, std::string_view out_path, bool a4,
                                                        const std::optional<TreePageHeading>& heading) {
  const std::vector<VirtualFile> files = {{"tree.svg", std::move(svg)}};
  const bool headed = a4 && heading.has_value();
  std::optional<app::json> inputs;
  if (headed) {
    inputs = app::json::object();
    (*inputs)["title"] = heading->title;
    (*inputs)["caption"] = heading->caption;
    (*inputs)["lang"] = base::DUTCH.load(std::memory_order_relaxed) ? "nl" : "en";
  }
  auto document = typeset_document(engine, tree_page_markup(width, height, a4, headed), files, inputs, true);
  if (!document) return std::unexpected(std::move(document.error()));
  return write_pdf_file(*document, out_path);
}

}  // namespace virelda::pdf
