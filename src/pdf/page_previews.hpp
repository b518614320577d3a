#pragma once
// Page images of a typeset document for the interface to show: each page
// rasterised by poppler and encoded as PNG.

#include <cstddef>
#include <expected>
#include <string>
#include <vector>

#include "pdf/typesetting.hpp"

namespace virelda::pdf {

// The pixel size of one side: `points` x `scale`, rounded to the nearest
// whole pixel, at least 1. A4 (595.28 x 841.89 pt) at 2 is 1191 x 1684.
[[nodiscard]] int preview_pixels(double points, float scale);

// "data:image/png;base64,…" of each of the first `max_pages` pages, in page
// order, at `scale` pixels per point; or the reader's or the encoder's error
// text, and no list.
[[nodiscard]] std::expected<std::vector<std::string>, std::string> render_page_previews(const TypesetDocument& document,
                                                                                        std::size_t max_pages,
                                                                                        float scale);

}  // namespace virelda::pdf
