/*
 * Checks the page of one family photo: an SVG with the embedded picture, a frame for each tag and
 * a numbered label, and the JSON inputs with title, subtitle, legend and notes. The drawing tests
 * write a grey PNG of a known size into a temporary folder, fill a FamilyPhotoInfo by hand, call
 * family_photo_svg and read the SVG back as a flat list of elements. The subtitle and the legend
 * years are tested through their own functions, without a picture. Expected texts are English
 * unless a test switches the language; that setting is shared state, so it has to be put back
 * before the next test.
 */
#include "pdf/family_photo_page.hpp"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glib.h>
#include <vips/vips8>

#include "base/texts.hpp"
#include "media/image_library.hpp"
#include "places/svg_elements.hpp"
#include "support/data_url.hpp"
#include "support/fed_fifo.hpp"
#include "support/language.hpp"
#include "support/temp_dir.hpp"

namespace virelda::pdf {
namespace {

using virelda::testing::elements_where;
using virelda::testing::svg_elements;
using virelda::testing::SvgElement;
using virelda::testing::TempDir;

// A grey PNG of the given size, written into `dir`.
std::string photo_file(const TempDir& dir, int width, int height) {
  // vips has to be started before its first use. The helper does so itself on every call, so a
  // test needs no set-up of its own.
  media::start_image_library();
  // Adding constants to a vips image gives floating-point pixels; the cast brings them back to 8
  // bits per band.
  const vips::VImage grey =
      (vips::VImage::black(width, height, vips::VImage::option()->set("bands", 3)) + std::vector<double>{90, 90, 90})
          .cast(VIPS_FORMAT_UCHAR);
  // vips allocates this buffer and leaves it to the caller, so the bytes are copied into a string
  // before g_free releases them.
  void* buffer = nullptr;
  std::size_t size = 0;
  grey.write_to_buffer(".png", &buffer, &size);
  // The name is made from the size alone: two photos of one size in the same folder get the same
  // path.
  const std::string name = "foto_" + std::to_string(width) + "x" + std::to_string(height) + ".png";
  dir.write(name, std::string(static_cast<const char*>(buffer), size));
  g_free(buffer);
  return (dir / name).string();
}

// The rectangle is in photo pixels, counted from the top-left corner. The person stays empty, so a
// test that looks at names fills them in afterwards.
media::PhotoTag tag(std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h) {
  return {.person = {}, .rect = {x, y, w, h}};
}

// A failed parse is recorded and gives an empty list; ASSERT_TRUE would not compile here, as it
// returns without a value. The message shows the first 200 bytes, since the whole SVG carries the
// picture as base64.
std::vector<SvgElement> parsed(const FamilyPhotoPage& page) {
  const auto elements = svg_elements(page.svg);
  EXPECT_TRUE(elements.has_value()) << page.svg.substr(0, 200);
  return elements ? *elements : std::vector<SvgElement>{};
}

// "x y" of each number label's box, in order.
std::vector<std::string> label_places(const std::vector<SvgElement>& elements) {
  std::vector<std::string> places;
  // Frames have the same colour as their stroke but "none" as their fill, so asking for the fill
  // finds the label boxes alone.
  for (const auto& rect : elements_where(elements, "rect", "fill", "#f4d67a")) {
    places.push_back(rect.attr("x") + " " + rect.attr("y"));
  }
  return places;
}

// The photo of 3500 x 2000 with one tag: the picture is reduced, the drawing
// keeps the photo's pixel grid, and the label sits above the frame's left edge.
TEST(FamilyPhotoSvg, DrawsALargePhotoInItsOwnPixels) {
  const TempDir dir;
  media::FamilyPhotoInfo info;
  info.path = photo_file(dir, 3500, 2000);
  info.tags = {tag(1000, 800, 400, 500)};
  const auto page = family_photo_svg(info);
  ASSERT_TRUE(page.has_value()) << page.error();
  EXPECT_TRUE(page->svg.starts_with(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 3500 2000" )"
                                    R"(width="3500" height="2000"><image href="data:image/jpeg;base64,)"));
  // The SVG is one line, which also rules out base64 text wrapped into lines.
  EXPECT_EQ(page->svg.find('\n'), std::string::npos);

  const auto elements = parsed(*page);
  ASSERT_EQ(elements.size(), 5U);  // svg, image, frame, label box, number
  const SvgElement& image = elements[1];
  // The picture is stretched over the whole grid. With the aspect ratio kept, the rounded height
  // of the reduced picture would reach 1257 * 3500 / 2200 = 1999.8 instead of 2000.
  EXPECT_EQ(image.attr("x") + " " + image.attr("y") + " " + image.attr("width") + " " + image.attr("height") + " " +
                image.attr("preserveAspectRatio"),
            "0 0 3500 2000 none");
  const std::string jpeg = virelda::testing::data_url_bytes(image.attr("href"));
  // new_from_buffer reads from the string's memory without copying it, so jpeg has to outlive the
  // image. copy_memory decodes the pixels at once, so that a damaged picture fails here and does
  // not pass on its header alone.
  const vips::VImage embedded = vips::VImage::new_from_buffer(jpeg.data(), jpeg.size(), "").copy_memory();
  // The width goes from 3500 to 2200 and the height follows in proportion: 2000 * 2200 / 3500 =
  // 1257.1, rounded to 1257.
  EXPECT_EQ(embedded.width(), 2200);
  EXPECT_EQ(embedded.height(), 1257);
  EXPECT_EQ(embedded.bands(), 3);

  // The frame is exactly the tag's rectangle. Had it followed the reduced picture, its x would be
  // 1000 * 2200 / 3500 = 628.6.
  const SvgElement& frame = elements[2];
  EXPECT_EQ(frame.attributes, (std::map<std::string, std::string>{{"x", "1000"},
                                                                  {"y", "800"},
                                                                  {"width", "400"},
                                                                  {"height", "500"},
                                                                  {"fill", "none"},
                                                                  {"stroke", "#f4d67a"},
                                                                  {"stroke-width", "10"},
                                                                  {"rx", "10"}}));
  // The measures agree with the font size of 75: the height is 1.3 * 75 = 97.5, the width 1.6 * 75
  // = 120 and the gap to the frame 0.15 * 97.5 = 14.625. With the frame's top at 800 the box
  // starts at 800 - 14.625 - 97.5 = 687.875.
  const SvgElement& label = elements[3];
  EXPECT_EQ(label.attributes, (std::map<std::string, std::string>{{"x", "1000"},
                                                                  {"y", "687.875"},
                                                                  {"width", "120"},
                                                                  {"height", "97.5"},
                                                                  {"fill", "#f4d67a"},
                                                                  {"stroke", "#333"},
                                                                  {"stroke-width", "4"}}));
  // The middle anchor centres the number in its box, at 1000 + 120 / 2 = 1060. Its baseline lies
  // one font size below the top of the box: 687.875 + 75 = 762.875.
  const SvgElement& number = elements[4];
  EXPECT_EQ(number.name, "text");
  EXPECT_EQ(number.text, "1");
  EXPECT_EQ(number.attributes, (std::map<std::string, std::string>{{"x", "1060"},
                                                                   {"y", "762.875"},
                                                                   {"font-size", "75"},
                                                                   {"font-weight", "bold"},
                                                                   {"font-family", "Libertinus Serif, serif"},
                                                                   {"text-anchor", "middle"}}));
}

// On a 600 x 400 photo the line unit stays at its least, 2: labels of 24 x
// 19.5 with a gap of 2.925, and the picture at its own size.
TEST(FamilyPhotoSvg, PlacesEachLabelWhereItIsFree) {
  const TempDir dir;
  const std::string small = photo_file(dir, 600, 400);
  struct Case {
    const char* what;
    std::vector<media::PhotoTag> tags;
    std::vector<std::string> labels;
  };
  // Above a frame the label's y is the top - 2.925 - 19.5, so 77.575 for a top at 100; below it is
  // the bottom + 2.925. Places above go first: flush left, then centred, where the second label
  // starts at 100 + (100 - 24) / 2 = 138. In the third case the other frame covers y 60 to 90
  // across the whole width of the first, which blocks the strip from 77.575 to 97.075. A label in
  // the top-right corner starts at 600 - 24 = 576.
  const std::vector<Case> cases = {
      {"touching the top edge: below", {tag(100, 0, 100, 100)}, {"100 102.925"}},
      {"the same rectangle twice: the second label beside the first",
       {tag(100, 100, 100, 100), tag(100, 100, 100, 100)},
       {"100 77.575", "138 77.575"}},
      {"another frame over all three places above: below, left edges flush",
       {tag(100, 100, 100, 100), tag(90, 60, 120, 30)},
       {"100 202.925", "90 37.575"}},
      // Numbered from the left, the small frame first. Its every place lies on
      // the whole-photo frame: all corners count 1, the first wins. The whole
      // photo has no place outside; its top-left corner would cover the small
      // frame, so the top-right corner wins.
      {"no place outside: the corner with the fewest overlaps, the first on equal counts",
       {tag(0, 0, 600, 400), tag(0, 0, 50, 50)},
       {"0 0", "576 0"}},
  };
  for (const Case& c : cases) {
    media::FamilyPhotoInfo info;
    info.path = small;
    info.tags = c.tags;
    const auto page = family_photo_svg(info);
    ASSERT_TRUE(page.has_value()) << page.error();
    const auto elements = parsed(*page);
    // Labels come in the order of their numbers, not of the tags: in the last case the small
    // frame, its middle at 25, goes before the whole photo, its middle at 300. In the third case
    // both middles are 150 and the listed order stays.
    EXPECT_EQ(label_places(elements), c.labels) << c.what;
    // The font size is 7.5 times the line unit: 15 for 2 here, 75 for 10 on the large photo above.
    EXPECT_EQ(elements_where(elements, "rect", "fill", "none").front().attr("stroke-width"), "2") << c.what;
    EXPECT_EQ(elements_where(elements, "text").front().attr("font-size"), "15") << c.what;
    // At 600 pixels the photo is narrower than the 2200 a large one is reduced to, so it is
    // embedded at its own width.
    const std::string jpeg = virelda::testing::data_url_bytes(elements[1].attr("href"));
    EXPECT_EQ(vips::VImage::new_from_buffer(jpeg.data(), jpeg.size(), "").width(), 600) << c.what;
  }
}

TEST(FamilyPhotoSvg, ThePageTexts) {
  const TempDir dir;
  media::FamilyPhotoInfo info;
  info.path = photo_file(dir, 600, 400);
  info.file = "fotos/familie.png";
  // The info has no date of its own, so the subtitle is worded from this estimate.
  info.estimate = {.from = 1921, .to = 1930, .conflict = false};
  info.tags = {tag(10, 10, 50, 50), tag(300, 100, 50, 50)};
  info.tags[0].person.surname = "Smit";
  // The characters < > & are special in markup, but the inputs are data: they have to arrive there
  // as typed, not escaped.
  info.tags[0].person.given = "Jan <Pieter> & Co";
  info.tags[0].person.birth = "12 MAR 1890";
  info.tags[0].person.death = "BET 1950 AND 1951";
  info.tags[1].person.given = "Anna";
  const auto page = family_photo_svg(info);
  ASSERT_TRUE(page.has_value()) << page.error();
  // A title-less photo is titled by the family names of those on it and
  // shows its FILE value as notes; names go to the inputs only, never into
  // the drawing.
  EXPECT_EQ(page->inputs.dump(),
            R"({"title":"The Smit family","subtitle":"probably between 1921 and 1930 · 2 people","legend":[)"
            R"({"n":1,"surname":"Smit","given":"Jan <Pieter> & Co","years":"1890–1951"},)"
            R"({"n":2,"surname":"","given":"Anna","years":""}],"notes":"fotos/familie.png"})");
  EXPECT_EQ(page->svg.find("Pieter"), std::string::npos);

  struct Case {
    const char* title;
    std::vector<const char*> surnames;
    const char* shown;
  };
  // A blank title counts as none, and so does "familie", the stem of info.file. Family names then
  // make the title: Smit, borne by two persons, comes before Vos, names borne once keep the order
  // of the persons, and empty surnames are left out. With no surname at all a general title
  // remains.
  const Case cases[] = {
      {"Bruiloft", {"Smit"}, "Bruiloft"},
      // The name of the file is what a photo taken in gets as its title.
      {"familie", {"Smit"}, "The Smit family"},
      {" ", {"Vos", "Smit", "Smit", ""}, "The Smit and Vos family"},
      {"", {"Vos", "Smit", "Bos"}, "The Vos, Smit and Bos family"},
      {"", {"", ""}, "Family photo"},
  };
  for (const Case& c : cases) {
    info.title = c.title;
    info.tags.clear();
    for (std::size_t i = 0; i < c.surnames.size(); ++i) {
      // Frames 50 wide start at 10, 70 and 130, so they do not overlap and their order from the
      // left is the order of the surnames.
      info.tags.push_back(tag(static_cast<std::uint32_t>(10 + 60 * i), 10, 50, 50));
      info.tags.back().person.surname = c.surnames[i];
    }
    EXPECT_EQ(family_photo_svg(info)->inputs["title"], c.shown) << c.title;
  }
  // info still holds the last case: no title and two persons without a surname. The checks below
  // rely on that, also for tags[0] and tags[1] to exist, so a case added at the end of the table
  // changes them.
  const testing::InDutch dutch;
  EXPECT_EQ(family_photo_svg(info)->inputs["title"], "Familiefoto");
  info.tags[0].person.surname = "Smit";
  info.tags[1].person.surname = "De Vries";
  EXPECT_EQ(family_photo_svg(info)->inputs["title"], "Familie Smit en De Vries");
}

// The frames and the legend are numbered as the persons stand, from left to
// right by the middle of their frames, whatever order the tree lists them in.
TEST(FamilyPhotoSvg, FramesAreNumberedFromLeftToRight) {
  const TempDir dir;
  media::FamilyPhotoInfo info;
  info.path = photo_file(dir, 600, 400);
  // The middles lie at 450, 70, 280 and 290. The last two tell the rules apart: by left edge
  // Robert at 190 would precede John at 250, but by middle John comes first.
  info.tags = {tag(400, 50, 100, 150), tag(20, 60, 100, 150), tag(250, 40, 60, 150), tag(190, 200, 200, 150)};
  const char* names[] = {"Joseph", "Rose", "John", "Robert"};
  for (std::size_t i = 0; i < 4; ++i) info.tags[i].person.given = names[i];
  const auto page = family_photo_svg(info);
  ASSERT_TRUE(page.has_value()) << page.error();
  std::vector<std::string> legend;
  for (const app::json& entry : page->inputs["legend"])
    legend.push_back(std::to_string(entry["n"].get<int>()) + " " + entry["given"].get<std::string>());
  EXPECT_EQ(legend, (std::vector<std::string>{"1 Rose", "2 John", "3 Robert", "4 Joseph"}));
  std::vector<std::string> frames;
  for (const SvgElement& frame : elements_where(parsed(*page), "rect", "fill", "none"))
    frames.push_back(frame.attr("x"));
  EXPECT_EQ(frames, (std::vector<std::string>{"20", "250", "190", "400"}));
}

TEST(FamilyPhotoSvg, TheSubtitle) {
  struct Case {
    std::string date;
    std::optional<std::int32_t> from;
    std::optional<std::int32_t> to;
    std::size_t tags;
    bool dutch;
    std::string subtitle;
  };
  // The photo's own date wins over the estimate, and a text that is not a known date form is shown
  // as it stands. An estimate with both ends reads as a range and one with a start alone as
  // "after"; an end alone gives no period. One person takes the singular, none the plural.
  const std::vector<Case> cases = {
      {"1923", 1900, 1930, 5, true, "1923 · 5 personen"},
      // The photo's own date, worded.
      {"ABT 1923", std::nullopt, std::nullopt, 5, true, "omstreeks 1923 · 5 personen"},
      {"ABT 1923", std::nullopt, std::nullopt, 5, false, "about 1923 · 5 people"},
      {"BET AUG 1923 AND 1925", std::nullopt, std::nullopt, 2, false, "between August 1923 and 1925 · 2 people"},
      {"zomer 1923", std::nullopt, std::nullopt, 2, true, "zomer 1923 · 2 personen"},
      {"", 1921, 1930, 4, true, "vermoedelijk tussen 1921 en 1930 · 4 personen"},
      {"", 1921, 1930, 4, false, "probably between 1921 and 1930 · 4 people"},
      {"", 1921, std::nullopt, 1, true, "na 1921 · 1 persoon"},
      {"", -5, std::nullopt, 1, false, "after -5 · 1 person"},
      {"", std::nullopt, 1930, 2, true, "2 personen"},
      {"", std::nullopt, std::nullopt, 0, true, "0 personen"},
  };
  for (const Case& c : cases) {
    // The language is set anew for each case. EXPECT_EQ lets a failing case run on to the reset
    // after the loop; without that reset later tests would start in Dutch, the language of the
    // last case.
    base::DUTCH = c.dutch;
    media::FamilyPhotoInfo info;
    info.date = c.date;
    info.estimate = {.from = c.from, .to = c.to, .conflict = false};
    // Default tags will do, as the subtitle uses their number alone.
    info.tags.resize(c.tags);
    EXPECT_EQ(family_photo_subtitle(info), c.subtitle);
  }
  base::DUTCH = false;
}

TEST(FamilyPhotoSvg, LegendYearsAreTheLastWordsOfTheDates) {
  struct Case {
    const char* birth;
    const char* death;
    const char* years;
  };
  // The last word of "BET 1950 AND 1951" is 1951, and a remark in brackets is passed over, so "INT
  // 4 JUN 1690 (doopboek)" gives 1690. No-break and em spaces count as blanks. The dash appears
  // when there is a death year, even without a birth year.
  for (const Case& c : std::vector<Case>{{"12 MAR 1890", "ABT 1951", "1890–1951"},
                                         {"", "1951", "–1951"},
                                         {"ABT 1890", "", "1890"},
                                         {"12 MAR 1890", "BET 1950 AND 1951", "1890–1951"},
                                         {"1890\u00a0", "\u2003 ", "1890"},
                                         {"INT 4 JUN 1690 (doopboek)", "INT 1750 (grafsteen)", "1690–1750"},
                                         {"(in de zomer)", "", ""},
                                         {"", "", ""}}) {
    EXPECT_EQ(legend_years(c.birth, c.death), c.years) << c.birth << " / " << c.death;
  }
}

// A photo path that names a pipe is refused at once instead of waiting for a
// writer; a missing file gives the decoder's text.
TEST(FamilyPhotoSvg, ReadsOnlyRegularFiles) {
  const TempDir dir;
  const std::string png = virelda::testing::read_file(photo_file(dir, 60, 40));
  // The pipe is fed a valid PNG, so reading it would succeed: the refusal below can come only from
  // the check on the kind of file.
  const virelda::testing::FedFifo fifo(dir / "pipe.png", png);
  media::FamilyPhotoInfo info;
  info.path = fifo.path().string();
  const auto piped = family_photo_svg(info);
  ASSERT_FALSE(piped.has_value());
  EXPECT_EQ(piped.error(), info.path + ": not a regular file");
  info.path = (dir / "weg.png").string();
  const auto missing = family_photo_svg(info);
  ASSERT_FALSE(missing.has_value());
  // Just the path in front is fixed here, as the rest is the decoder's own wording.
  EXPECT_TRUE(missing.error().starts_with(info.path + ": ")) << missing.error();
}

}  // namespace
}  // namespace virelda::pdf
