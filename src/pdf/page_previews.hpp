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

// The most page images made for one document: as many as the interface
// shows (the export view's preview). Each is a picture of megabytes, so a
// larger `max_pages` would only take minutes and gigabytes.
inline constexpr std::size_t kMaxPreviewPages = 40;

// "data:image/png;base64,…" of each of the first `max_pages` pages (at most
// kMaxPreviewPages), in page order, at `scale` pixels per point; or the
// reader's or the encoder's error text, and no list.
[[nodiscard]] std::expected<std::vector<std::string>, std::string> render_page_previews(const TypesetDocument& document,
                                                                                        std::size_t max_pages,
                                                                                        float scale);

}  // namespace virelda::pdf
