/*
 * Checks how a typeset document becomes PNG data URLs, one for a page, at the rounded page size
 * and up to a page limit. Documents come from the real Typst engine, through three_pages() or
 * inline. The size test decodes the previews with png_image() and compares them with what pdftoppm
 * draws from the same PDF. Its expected sizes come from preview_pixels(), which the first test
 * pins with fixed numbers.
 */
#include "pdf/page_previews.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <vips/vips8>

#include "media/image_library.hpp"
#include "pdf/poppler_tools.hpp"
#include "support/data_url.hpp"
#include "support/temp_dir.hpp"

namespace virelda::pdf {
namespace {

using ::testing::StartsWith;
using virelda::testing::TempDir;

// 101 points at 0.5 make 50.5 and must become 51, so halves go up. 0.2 and 0.0 would round to 0
// and are raised to 1.
TEST(PagePreviews, PixelsAreRoundedPointsTimesScaleAndAtLeastOne) {
  struct Case {
    double points;
    float scale;
    int pixels;
  };
  for (const Case& c : std::vector<Case>{{595.28, 2.0F, 1191},
                                         {841.89, 2.0F, 1684},
                                         {595.28, 1.0F, 595},
                                         {841.89, 1.0F, 842},
                                         {200.0, 0.5F, 100},
                                         {101.0, 0.5F, 51},
                                         {0.2, 1.0F, 1},
                                         {0.0, 2.0F, 1}}) {
    EXPECT_EQ(preview_pixels(c.points, c.scale), c.pixels) << c.points << " x " << c.scale;
  }
}

// Three pages of different sizes: A4, a small landscape page and a narrow one.
TypesetDocument three_pages() {
  const auto document = typeset_document(testing::engine(), R"(#set page(paper: "a4")
= Eerste
#page(width: 200pt, height: 101pt)[Tweede]
#page(width: 33.3pt, height: 300pt)[Derde])",
                                         {}, std::nullopt, false);
  // EXPECT and not ASSERT, because a GoogleTest ASSERT can leave only a void function; after a
  // failure an empty document goes back to the caller.
  EXPECT_TRUE(document.has_value()) << (document ? "" : document.error());
  return document ? *document : TypesetDocument{};
}

// Decoded at once: the library reads a buffer lazily, after `bytes` is gone.
vips::VImage png_image(const std::string& bytes) {
  media::start_image_library();
  vips::VImage image =
      vips::VImage::new_from_buffer(bytes.data(), bytes.size(), "").colourspace(VIPS_INTERPRETATION_sRGB);
  // The comparison subtracts band from band, so an alpha band in one of the two pictures would
  // upset it.
  if (image.has_alpha()) image = image.flatten();
  return image.cast(VIPS_FORMAT_FLOAT).copy_memory();
}

TEST(PagePreviews, EachPageAtItsRoundedSizeAsPdftoppmDrawsIt) {
  const TypesetDocument document = three_pages();
  ASSERT_EQ(document.pages, 3U);
  const TempDir dir;
  const auto pdf = dir.write("doc.pdf", document.pdf);
  const std::vector<std::vector<double>> sizes = {{595.28, 841.89}, {200, 101}, {33.3, 300}};
  for (const float scale : {2.0F, 1.0F, 0.5F, 1.37F}) {
    const auto previews = render_page_previews(document, 10, scale);
    ASSERT_TRUE(previews.has_value()) << previews.error();
    ASSERT_EQ(previews->size(), 3U);
    for (std::size_t i = 0; i < 3; ++i) {
      const std::string& preview = (*previews)[i];
      EXPECT_THAT(preview, StartsWith("data:image/png;base64,"));
      EXPECT_EQ(preview.find('\n'), std::string::npos);
      const vips::VImage ours = png_image(virelda::testing::data_url_bytes(preview));
      // For the narrow page at 1.37 this is 33.3 × 1.37 = 45.6, so 46 pixels.
      const int width = preview_pixels(sizes[i][0], scale);
      const int height = preview_pixels(sizes[i][1], scale);
      EXPECT_EQ(ours.width(), width) << "page " << i + 1 << " at " << scale;
      EXPECT_EQ(ours.height(), height) << "page " << i + 1 << " at " << scale;

      const std::string page = std::to_string(i + 1);
      const auto stem = dir / ("ref-" + page);
      // Pages count from 1 here. With -singlefile the output is the stem plus .png, without a page
      // number, and the two -scale-to options force the preview's size, so that the pixels can be
      // subtracted.
      testing::run_tool({"pdftoppm", "-png", "-singlefile", "-f", page, "-l", page, "-scale-to-x",
                         std::to_string(width), "-scale-to-y", std::to_string(height), pdf.string(), stem.string()});
      const vips::VImage reference = png_image(virelda::testing::read_file(stem.string() + ".png"));
      ASSERT_EQ(reference.width(), width);
      ASSERT_EQ(reference.height(), height);
      // The same page drawn by the same renderer: the pictures differ by
      // little more than antialiasing at the edges of glyphs.
      EXPECT_LT(ours.min(), 128.0) << "page " << i + 1 << " at " << scale << " shows no text";
      // The mean runs over the whole page on a scale of 0 to 255. Text covers little of it, so a
      // blank preview could pass here; the darkness check before it catches that.
      EXPECT_LT((ours - reference).abs().avg(), 2.0) << "page " << i + 1 << " at " << scale;
    }
  }
}

TEST(PagePreviews, AtMostMaxPages) {
  const TypesetDocument document = three_pages();
  // A limit of 0 gives an empty list and no error.
  for (const auto& [max_pages, expected] :
       std::vector<std::pair<std::size_t, std::size_t>>{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {40, 3}}) {
    const auto previews = render_page_previews(document, max_pages, 0.25F);
    ASSERT_TRUE(previews.has_value()) << previews.error();
    EXPECT_EQ(previews->size(), expected) << max_pages;
  }
}

// A page limit far beyond what the interface shows makes no more pages than it
// shows: a million asked for took minutes and gigabytes.
TEST(PagePreviews, NeverMoreThanTheInterfaceShows) {
  // The weak break after the last number adds no empty page, so the loop makes 45. Raising
  // kMaxPreviewPages above 45 needs a longer loop here.
  const auto document = typeset_document(testing::engine(), R"(#set page(width: 40pt, height: 40pt)
#for i in range(45) [#i #pagebreak(weak: true)])",
                                         {}, std::nullopt, false);
  ASSERT_TRUE(document.has_value()) << document.error();
  ASSERT_EQ(document->pages, 45U);
  const auto previews = render_page_previews(*document, 1'000'000, 0.25F);
  ASSERT_TRUE(previews.has_value()) << previews.error();
  EXPECT_EQ(previews->size(), kMaxPreviewPages);
}

TEST(PagePreviews, BytesThatAreNoPdfAreAnError) {
  // pages says 1 so that there is a page to draw and the failure has to come from the bytes.
  const auto previews = render_page_previews(TypesetDocument{.pdf = "no pdf", .pages = 1}, 1, 1.0F);
  ASSERT_FALSE(previews.has_value());
  EXPECT_THAT(previews.error(), StartsWith("pdf: "));
}

}  // namespace
}  // namespace virelda::pdf
