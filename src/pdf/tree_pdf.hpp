#pragma once
// The tree view's and the map view's drawing on one PDF page: the interface
// sends an SVG it has drawn, and the program places it, unread, as one image
// on an A4 landscape page with the watermark footer, or on a page of exactly
// the drawing's size.

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "pdf/typesetting.hpp"

namespace virelda::pdf {

// What the page says above the drawing, as the screen shows it: the title
// and a sentence (the relationship of two persons), or nothing.
struct TreePageHeading {
  std::string title;
  std::string caption;
};

// The inputs of the page template "tree_page.typ" for the image "tree.svg":
// `paper` ("a4" or "drawing"), the drawing's size in points (`width` x 0.75
// by `height` x 0.75: CSS pixels to points, in single precision, each the
// shortest number that reads back as that float), the watermark, and on A4
// with a heading its `title`, `caption` and `lang`.
[[nodiscard]] app::json tree_page_inputs(float width, float height, bool a4,
                                         const std::optional<TreePageHeading>& heading = std::nullopt);

// Typesets the drawing (system fonts included: its text names fonts of the
// system first) and writes the one-page PDF to `out_path`; on A4 with the
// heading above the drawing when there is one.
[[nodiscard]] std::expected<ExportResult, std::string> export_svg_pdf(
    const TypstEngine& engine, std::string svg, float width, float height, std::string_view out_path, bool a4,
    const std::optional<TreePageHeading>& heading = std::nullopt);

}  // namespace virelda::pdf
