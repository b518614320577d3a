/*
 * Turns the PDF bytes of a typeset document into PNG data URLs without writing a file.
 * render_page_previews opens the document once to check it and count its pages, then shares the
 * page numbers out over parallel pieces, each with a poppler document of its own. For each page
 * render_page draws the pixels, has rgb_image repack them for the image library, and encodes the
 * result. The outcomes land in one slot per page, so the order of the list does not depend on
 * which piece finishes first.
 */
#include "pdf/page_previews.hpp"

#include <poppler-document.h>
#include <poppler-image.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

#include <vips/vips8>

#include "base/parallel_ranges.hpp"
#include "media/image_encode.hpp"
#include "media/image_library.hpp"

namespace virelda::pdf {

namespace {

// The rendered page as 8-bit RGB. Poppler's ARGB32 pixels are 32-bit words,
// 0xAARRGGBB in the machine's byte order; the page's paper is opaque white.
std::expected<media::DecodedImage, std::string> rgb_image(const poppler::image& rendered) {
  const auto width = static_cast<std::size_t>(rendered.width());
  const auto height = static_cast<std::size_t>(rendered.height());
  // A row may take more bytes than its pixels, so rows are stepped by this and not by width * 4.
  const auto stride = static_cast<std::size_t>(rendered.bytes_per_row());
  std::vector<unsigned char> rgb(width * height * 3);
  const char* data = rendered.const_data();
  for (std::size_t y = 0; y < height; ++y) {
    for (std::size_t x = 0; x < width; ++x) {
      std::uint32_t pixel = 0;
      // Copied into a word because data is only a char pointer. The shifts then work in either
      // byte order: 0xFF336699 gives 0x33, 0x66 and 0x99, and the alpha is dropped.
      std::memcpy(&pixel, data + (y * stride) + (x * 4), sizeof pixel);
      unsigned char* out = &rgb[((y * width) + x) * 3];
      out[0] = static_cast<unsigned char>((pixel >> 16U) & 0xffU);
      out[1] = static_cast<unsigned char>((pixel >> 8U) & 0xffU);
      out[2] = static_cast<unsigned char>(pixel & 0xffU);
    }
  }
  media::start_image_library();
  // The image needs its own copy of the pixels, as rgb is freed when this function returns.
  VipsImage* copied = vips_image_new_from_memory_copy(rgb.data(), rgb.size(), static_cast<int>(width),
                                                      static_cast<int>(height), 3, VIPS_FORMAT_UCHAR);
  if (copied == nullptr) return std::unexpected(media::image_error_text(vips::VError()));
  return media::DecodedImage(copied);
}

// "data:image/png;base64,…" of page `index` of `pdf`.
std::expected<std::string, std::string> render_page(const poppler::document& pdf, std::size_t index, float scale) {
  // create_page hands over ownership, so the pointer is held here and the page freed on every
  // return.
  const std::unique_ptr<poppler::page> page(pdf.create_page(static_cast<int>(index)));
  if (!page) return std::unexpected(std::string("pdf: a page cannot be read"));
  poppler::page_renderer renderer;
  renderer.set_render_hint(poppler::page_renderer::antialiasing, true);
  renderer.set_render_hint(poppler::page_renderer::text_antialiasing, true);
  renderer.set_image_format(poppler::image::format_argb32);
  // A PDF point is 1/72 inch, so a scale of 2 means 144 dpi. The pixel size below uses the same
  // scale, so the slice drawn covers the whole page.
  const double dpi = 72.0 * static_cast<double>(scale);
  const poppler::rectf box = page->page_rect(poppler::media_box);
  const int width = preview_pixels(box.width(), scale);
  const int height = preview_pixels(box.height(), scale);
  const poppler::image rendered = renderer.render_page(page.get(), dpi, dpi, 0, 0, width, height);
  if (!rendered.is_valid()) return std::unexpected(std::string("pdf: a page cannot be rendered"));
  auto image = rgb_image(rendered);
  if (!image) return std::unexpected(std::move(image.error()));
  auto png = media::encode_png(*image);
  if (!png) return std::unexpected(std::move(png.error()));
  return media::data_url("image/png", *png);
}

constexpr std::string_view kUnreadable = "pdf: the document cannot be read";

// A page is worth a thread of its own.
constexpr std::size_t kPagesPerPiece = 1;

}  // namespace

int preview_pixels(double points, float scale) {
  // The lower bound keeps a tiny side from vanishing: 0.2 points at scale 1 round to 0 and become
  // 1.
  return std::max(1, static_cast<int>(std::lround(points * static_cast<double>(scale))));
}

std::expected<std::vector<std::string>, std::string> render_page_previews(const TypesetDocument& document,
                                                                          std::size_t max_pages, float scale) {
  // Answered before the document is opened, so with 0 pages even an unreadable one gives an empty
  // list and no error.
  if (max_pages == 0) return std::vector<std::string>();
  const auto load = [&] {
    // Poppler reads from these bytes in place, so document.pdf must stay alive and unchanged until
    // the last loaded copy is gone.
    return std::unique_ptr<poppler::document>(
        poppler::document::load_from_raw_data(document.pdf.data(), static_cast<int>(document.pdf.size())));
  };
  const std::unique_ptr<poppler::document> pdf = load();
  if (!pdf || pdf->is_locked()) return std::unexpected(std::string(kUnreadable));
  // A negative page count is raised to 0 before the cast, which would otherwise make it huge.
  // Asked for 100, a document of 12 pages gives 12 and one of 60 gives 40.
  const auto count = std::min({max_pages, kMaxPreviewPages, static_cast<std::size_t>(std::max(pdf->pages(), 0))});
  // A page costs a few hundred milliseconds to draw and encode, so the pages
  // are shared out over the processors; each piece reads its own copy of
  // the document, as one poppler document is not drawn from two threads.
  std::vector<std::expected<std::string, std::string>> pages(count);
  base::parallel_ranges(count, kPagesPerPiece, [&](std::size_t, std::size_t begin, std::size_t end) {
    const std::unique_ptr<poppler::document> own = load();
    for (std::size_t i = begin; i < end; ++i) {
      // Each index belongs to one piece, so the slots are filled without a lock. A failure is
      // stored here and does not stop the other pages.
      pages[i] = own ? render_page(*own, i, scale) : std::unexpected(std::string(kUnreadable));
    }
  });
  std::vector<std::string> previews;
  previews.reserve(count);
  for (auto& page : pages) {
    // The first failure in page order becomes the answer, and the pages that did succeed are
    // discarded.
    if (!page) return std::unexpected(std::move(page.error()));
    previews.push_back(std::move(*page));
  }
  return previews;
}

}  // namespace virelda::pdf
