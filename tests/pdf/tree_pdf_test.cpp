/*
 * Checks how a drawing becomes a one-page PDF, first through the inputs handed to the page
 * template and then through the export_svg_pdf command. The command tests write into a temporary
 * folder and look at the result from outside: poppler's tools give the page size and the words,
 * and a rendered preview shows where the drawing landed. The drawings are plain black rectangles,
 * so the dark area of the preview is the drawing itself. Expected positions are worked out in
 * points, which match pixels because the preview is rendered at one pixel per point.
 */
#include "pdf/tree_pdf.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <vips/vips8>

#include "app/app_state.hpp"
#include "media/image_library.hpp"
#include "pdf/page_previews.hpp"
#include "pdf/pdf_commands.hpp"
#include "pdf/poppler_tools.hpp"
#include "support/command_calls.hpp"
#include "support/data_url.hpp"
#include "support/temp_dir.hpp"

namespace virelda::pdf {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;
using virelda::testing::read_file;
using virelda::testing::TempDir;

// Points per millimetre: 72 points to an inch of 25.4 mm, so the 297 mm of an A4 page come to
// 841.89 points.
constexpr double kMillimetre = 72.0 / 25.4;

// The rectangle covers the whole drawing, so the edges of the ink are also the edges of the
// drawing on the page.
std::string black_drawing(int width, int height) {
  const std::string w = std::to_string(width);
  const std::string h = std::to_string(height);
  return R"(<svg xmlns="http://www.w3.org/2000/svg" width=")" + w + R"(" height=")" + h + R"("><rect width=")" + w +
         R"(" height=")" + h + R"(" fill="black"/></svg>)";
}

// Width and height are passed apart from the SVG, and the command does not derive them from it
// here; callers give the same numbers in both places.
std::string call_args(const std::string& svg, double width, double height, const std::string& out, bool a4) {
  return app::json{{"svg", svg}, {"width", width}, {"height", height}, {"outPath", out}, {"a4", a4}}.dump();
}

// In whole pixels from the page's top left corner, which are also points at the scale used below.
struct Ink {
  int left, top, width, height;
};

// Where the page's first preview at one pixel per point is not white.
Ink ink_of(const std::filesystem::path& pdf) {
  // Only the file's bytes and the page count are filled in, enough to render a PDF that was read
  // back from the disk.
  const TypesetDocument document{.pdf = read_file(pdf), .pages = 1};
  const auto previews = render_page_previews(document, 1, 1.0F);
  EXPECT_TRUE(previews.has_value());
  // EXPECT_TRUE does not leave the function, so this return keeps front() from being called on an
  // empty list; the zeros then fail the caller's checks as well.
  if (!previews || previews->empty()) return {};
  // Must come before the first vips call below.
  media::start_image_library();
  const std::string png = virelda::testing::data_url_bytes(previews->front());
  // vips reads from the buffer without copying it, so png has to outlive the image. One band is
  // enough, since black is dark in each of them.
  const vips::VImage page =
      vips::VImage::new_from_buffer(png.data(), png.size(), "").flatten().extract_band(0).copy_memory();
  // Only the black drawing, not the grey footer, is darker than 50.
  const vips::VImage black = (page < 50).ifthenelse(0, 255);
  Ink ink{};
  // find_trim returns the left edge and hands back the other three through the pointers.
  ink.left = black.find_trim(&ink.top, &ink.width, &ink.height,
                             vips::VImage::option()->set("background", std::vector<double>{255}));
  return ink;
}

// The page's size goes to the template in points, each the shortest number
// that reads back as the float; an A4 page keeps its own size whatever the
// drawing's, and only it carries the heading.
TEST(TreePdf, PageInputsGiveTheSizeInPointsAndTheHeadingOnA4) {
  // Sizes come in as pixels and go out times 0.75, that is 72 / 96: 1000 gives 750.0 and 1001
  // gives 750.75. The dumps are compared as text, so the order of the keys and the form of the
  // numbers count too.
  struct Case {
    float width, height;
    bool a4;
    std::string_view inputs;
  };
  // The drawing's size is passed on for A4 as well, 1 * 0.75 = 0.75, while "paper" is what selects
  // the page.
  constexpr std::string_view kA4 = R"({"paper":"a4","width":0.75,"height":0.75,"watermark":"virelda.example"})";
  for (const Case& c : std::vector<Case>{
           {1000, 600, false, R"({"paper":"drawing","width":750.0,"height":450.0,"watermark":"virelda.example"})"},
           {1001, 600, false, R"({"paper":"drawing","width":750.75,"height":450.0,"watermark":"virelda.example"})"},
           {1.5F, 3000000, false,
            R"({"paper":"drawing","width":1.125,"height":2250000.0,"watermark":"virelda.example"})"},
           {1, 1, true, kA4},
       }) {
    EXPECT_EQ(tree_page_inputs(c.width, c.height, c.a4).dump(), c.inputs) << c.width << " x " << c.height;
  }
  const TreePageHeading heading{.title = "Verwantschap", .caption = "volle nichten"};
  // The substr drops the closing brace so that the heading's keys can be added after the
  // watermark.
  EXPECT_EQ(
      tree_page_inputs(1, 1, true, heading).dump(),
      std::string(kA4.substr(0, kA4.size() - 1)) + R"(,"title":"Verwantschap","caption":"volle nichten","lang":"en"})");
  // A heading given for a page of the drawing's own size is left out, so the inputs equal those
  // without one.
  EXPECT_EQ(tree_page_inputs(1, 1, false, heading), tree_page_inputs(1, 1, false));
}

// Runs the command inside the test process on a fresh state with no tree open. The answer comes
// back as text that starts with "ok:" or "err:".
class ExportSvgPdf : public ::testing::Test {
 protected:
  std::string call(const std::string& args) { return commands(state, "export_svg_pdf", args); }
  TempDir dir;
  app::AppState state;
  virelda::testing::CommandCalls commands{pdf_commands};
};

// The width and height do not change an A4 page; the drawing fills the area
// inside the margins in one direction, proportions kept, and the watermark
// stands centred in the footer.
TEST_F(ExportSvgPdf, A4LandscapeWithMarginsAndTheWatermark) {
  const double page_w = 297 * kMillimetre;
  const double page_h = 210 * kMillimetre;
  // The margins are 10 mm at the left, right and top and 12 mm at the bottom: 297 - 20 = 277 and
  // 210 - 10 - 12 = 188.
  const double area_w = 277 * kMillimetre;
  const double area_h = 188 * kMillimetre;
  struct Case {
    int width, height;
    double ink_w, ink_h;
  };
  // The first has the area's own proportions and fills it both ways. 5000 x 300 is held by the
  // width, 785.2 points, and gets 47.1 high; 100 x 400 is held by the height, 532.9 points, and
  // gets 133.2 wide. The 1 x 1 drawing shows that small ones are enlarged.
  for (const Case& c : std::vector<Case>{{277, 188, area_w, area_h},
                                         {5000, 300, area_w, area_w * 300 / 5000},
                                         {100, 400, area_h / 4, area_h},
                                         {1, 1, area_h, area_h}}) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const std::string out = (dir / "boom.pdf").string();
    const std::string reply = call(call_args(black_drawing(c.width, c.height), c.width, c.height, out, true));
    EXPECT_EQ(reply, R"(ok:{"path":")" + out + R"(","pages":1,"bytes":)" + std::to_string(read_file(out).size()) + "}");
    EXPECT_EQ(testing::pdfinfo(out, "Page size"), "841.89 x 595.276 pts (A4)");
    EXPECT_EQ(testing::pdfinfo(out, "Pages"), "1");

    const Ink ink = ink_of(out);
    EXPECT_NEAR(ink.width, c.ink_w, 2.0);
    EXPECT_NEAR(ink.height, c.ink_h, 2.0);
    // Exact comparison works because the table holds the very same value when the width is the
    // limit; only then does the drawing touch the left margin.
    if (c.ink_w == area_w) {
      EXPECT_NEAR(ink.left, 10 * kMillimetre, 1.5);
    }
    if (c.ink_h == area_h) {
      EXPECT_NEAR(ink.top, 10 * kMillimetre, 1.5);
    }
    // Centred in the area whichever way it fits.
    EXPECT_NEAR(ink.left + (ink.width / 2.0), page_w / 2, 1.5);
    // The area's centre lies 10 + 94 = 104 mm from the top, a millimetre above the page's centre,
    // because the bottom margin is wider.
    EXPECT_NEAR(ink.top + (ink.height / 2.0), (10 * kMillimetre) + (area_h / 2), 1.5);

    const std::string words = testing::run_tool({"pdftotext", "-bbox", out, "-"});
    const std::size_t word = words.find(">virelda.example<");
    ASSERT_NE(word, std::string::npos) << words;
    // Cuts out the opening tag of the watermark's word, whose attributes hold its box.
    const std::string line = words.substr(words.rfind("<word", word), word - words.rfind("<word", word));
    const auto number = [&](std::string_view key) {
      // The 2 skips the equals sign and the quote after the key; strtod then stops at the closing
      // quote.
      const std::size_t at = line.find(std::string(key) + "=\"") + key.size() + 2;
      return std::strtod(line.c_str() + at, nullptr);
    };
    EXPECT_NEAR((number("xMin") + number("xMax")) / 2, page_w / 2, 0.5);
    // The box is measured from the top of the page, so this puts the word inside the 12 mm below
    // the area.
    EXPECT_GT(number("yMin"), page_h - (12 * kMillimetre));
  }
}

// The relationship's page says above the drawing what the screen says: its
// title and the sentence, texts taken as they are, never as markup; the
// drawing keeps to the room below them.
TEST_F(ExportSvgPdf, AHeadingStandsAboveTheDrawing) {
  const std::string out = (dir / "verwantschap.pdf").string();
  app::json args = app::json::parse(call_args(black_drawing(400, 300), 400, 300, out, true));
  args["title"] = "Verwantschap VERMEER Anna — DEWITTE Lotte";
  // The end of the caption is Typst code. Run as markup it would shrink the page to a width of
  // 1pt, which the page size below would show, and the characters would be missing from the text.
  args["caption"] = "VERMEER Anna en DEWITTE Lotte: volle nichten (4e graad). #set page(width: 1pt) \\ *x*";
  ASSERT_THAT(call(args.dump()), StartsWith("ok:"));
  EXPECT_EQ(testing::pdfinfo(out, "Page size"), "841.89 x 595.276 pts (A4)");
  EXPECT_EQ(testing::pdfinfo(out, "Pages"), "1");
  const std::string text = testing::run_tool({"pdftotext", "-layout", out, "-"});
  EXPECT_THAT(text, HasSubstr("Verwantschap VERMEER Anna — DEWITTE Lotte"));
  EXPECT_THAT(text, HasSubstr("VERMEER Anna en DEWITTE Lotte: volle nichten (4e graad). #set page(width: 1pt) \\ *x*"));
  // The lines at the top; the drawing below them, down to the bottom margin.
  const std::string words = testing::run_tool({"pdftotext", "-bbox", out, "-"});
  // pdftotext lists the words one by one, so the title's first word stands for its line; the
  // caption does not contain it.
  const std::size_t title = words.find(">Verwantschap<");
  ASSERT_NE(title, std::string::npos) << words;
  const std::string box = words.substr(words.rfind("<word", title), title - words.rfind("<word", title));
  EXPECT_LT(std::strtod(box.c_str() + box.find("yMin=\"") + 6, nullptr), 12 * kMillimetre);
  const Ink ink = ink_of(out);
  // At 4 to 3 the drawing is held by the height, so it reaches the bottom margin at 198 mm.
  EXPECT_NEAR(ink.top + ink.height, (210 - 12) * kMillimetre, 1.5);
  EXPECT_EQ(testing::pdf_complaints(out), "");
  EXPECT_TRUE(testing::overlapping_words(out).empty());
}

// 1000 x 600 pixels times 0.75 give 750 x 450 points. The ink is compared without tolerance, since
// the drawing has to cover the page from corner to corner.
TEST_F(ExportSvgPdf, WithoutA4ThePageIsTheDrawingsSizeWithNothingElse) {
  const std::string out = (dir / "kaart.pdf").string();
  const std::string reply = call(call_args(black_drawing(1000, 600), 1000, 600, out, false));
  ASSERT_THAT(reply, StartsWith("ok:"));
  EXPECT_EQ(testing::pdfinfo(out, "Page size"), "750 x 450 pts");
  EXPECT_EQ(testing::pdfinfo(out, "Pages"), "1");
  EXPECT_EQ(testing::run_tool({"pdftotext", out, "-"}).find("virelda"), std::string::npos);
  const Ink ink = ink_of(out);
  EXPECT_EQ(ink.left, 0);
  EXPECT_EQ(ink.top, 0);
  EXPECT_EQ(ink.width, 750);
  EXPECT_EQ(ink.height, 450);
}

// Covers a drawing the typesetter rejects, a target that cannot be written and a call without a
// needed key. The error's prefix tells which step failed: the typesetter's name or the output
// path.
TEST_F(ExportSvgPdf, FailuresWriteNoFile) {
  const std::string out = (dir / "boom.pdf").string();
  EXPECT_THAT(call(call_args("dit is geen svg", 100, 100, out, true)), StartsWith("err:typst: "));
  EXPECT_FALSE(std::filesystem::exists(out));

  const std::string nowhere = (dir / "geen-map" / "boom.pdf").string();
  EXPECT_THAT(call(call_args(black_drawing(10, 10), 10, 10, nowhere, true)), StartsWith("err:" + nowhere + ": "));
  // The missing folder is not created on the way to the error.
  EXPECT_FALSE(std::filesystem::exists(dir / "geen-map"));

  EXPECT_THAT(call(R"({"svg":"<svg/>","width":1,"height":1,"outPath":"x.pdf"})"),
              HasSubstr("command export_svg_pdf missing required key a4"));
  // Counting the entries of the folder also catches a partial or temporary file left there under
  // another name.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 0);
}

}  // namespace
}  // namespace virelda::pdf
