// What the letter template is given: the inputs in their order, the pictures
// as JPEG copies under their numbered names, the languages and the fonts.

#include "letters/letter_document.hpp"

#include <gtest/gtest.h>

#include <string>

#include "media/image_decode.hpp"
#include "support/fed_fifo.hpp"
#include "support/temp_dir.hpp"

namespace virelda::letters {
namespace {

using app::json;
using virelda::testing::FedFifo;
using virelda::testing::TempDir;

std::string fixture(const char* name) { return std::string(VIRELDA_IMAGE_FIXTURES) + "/" + name; }

Person sheet(std::optional<std::string> portrait, std::vector<std::string> questions) {
  return {.title = "p", .portrait = std::move(portrait), .facts = {{"Geboren", ""}}, .questions = std::move(questions)};
}

std::vector<std::string> file_names(const LetterParts& parts) {
  std::vector<std::string> names;
  for (const auto& file : parts.files) names.push_back(file.name);
  return names;
}

// The decoded size and the colour at (x, y) of a JPEG the builder made.
std::string picture(const std::string& jpeg, int x, int y) {
  TempDir dir;
  auto image = media::decode_image(dir.write("p.jpg", jpeg));
  // A failed decode returns the error text, which then shows up in the caller's failed comparison.
  if (!image) return image.error();
  const std::vector<double> pixel = image->getpoint(x, y);
  std::string text = std::to_string(image->width()) + "x" + std::to_string(image->height());
  // Adding 0.5 before the cast rounds to the nearest whole number, which holds because colour
  // values are not negative.
  for (double v : pixel) text += " " + std::to_string(static_cast<int>(v + 0.5));
  return text;
}

// The numbering runs on from one person to the next, so that an answer can refer to a question by
// its number alone. Every top-level key is present even when the request leaves it out: kin is
// null here, not absent.
TEST(LetterInputs, KeysInOrderAndQuestionsNumberedAcrossPersons) {
  AskRequest request{.lang = "nl",
                     .title = "Jan",
                     .subtitle = "1850",
                     .persons = {sheet(std::nullopt, {"Waar?", "Wanneer?"}), sheet(std::nullopt, {"Wie?"})},
                     .labels = {{"questions", "Vragen"}, {"zz", "niet"}, {"facts", "Bekend"}},
                     .contact = "anna@example.org",
                     .letter = Letter{{"Jan"}, {"Anna"}, "Delft", "Beste Anna,\r\n\r\nGroet\r\n"}};
  const LetterParts parts = letter_parts(request, false);
  std::vector<std::string> keys;
  for (const auto& item : parts.inputs.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"lang", "title", "subtitle", "persons", "asked", "kin", "photos", "labels",
                                            "contact", "watermark", "letter"}));
  EXPECT_EQ(parts.inputs["persons"][0]["questions"],
            json::parse(R"([{"n":1,"text":"Waar?"},{"n":2,"text":"Wanneer?"}])"));
  EXPECT_EQ(parts.inputs["persons"][1]["questions"], json::parse(R"([{"n":3,"text":"Wie?"}])"));
  EXPECT_EQ(parts.inputs["asked"], true);
  // The labels come in a fixed order, whatever the order in the request. The unknown "zz" is
  // dropped, and a label that was not given becomes an empty string. Comparing the dump checks the
  // order along with the values.
  EXPECT_EQ(parts.inputs["labels"].dump(),
            R"({"facts":"Bekend","kin":"","questions":"Vragen","answer":"","photos":""})");
  EXPECT_EQ(parts.inputs["watermark"], "virelda.example");
  // The body's CR LF line ends reach the template as bare LF.
  EXPECT_EQ(parts.inputs["letter"].dump(),
            R"({"sender":["Jan"],"recipient":["Anna"],"date":"Delft","body":"Beste Anna,\n\nGroet\n"})");
  EXPECT_EQ(parts.inputs["kin"], nullptr);

  // "asked" follows from the questions themselves: with none left for any person it turns false,
  // although the "questions" label is still given.
  request.persons = {sheet(std::nullopt, {}), sheet(std::nullopt, {})};
  EXPECT_EQ(letter_parts(request, false).inputs["asked"], false);
}

TEST(LetterInputs, LanguagesAndSystemFonts) {
  struct Case {
    const char* lang;
    const char* set;
    bool system_fonts;
  };
  // Codes are matched in lower case only, and one that is not matched falls back to English. "BN"
  // shows this: it gets "en" and no system fonts, where "bn" gets its own set and needs them.
  const Case cases[] = {{"en-GB", "en", false}, {"EN", "en", false}, {"", "en", false},  {"pt", "pt", false},
                        {"es", "es", false},    {"nl", "nl", false}, {"zh", "zh", true}, {"hi", "hi", true},
                        {"ar", "ar", true},     {"bn", "bn", true},  {"BN", "en", false}};
  for (const Case& c : cases) {
    const LetterParts parts = letter_parts({.lang = c.lang}, false);
    EXPECT_EQ(parts.inputs["lang"], c.set) << c.lang;
    EXPECT_EQ(parts.system_fonts, c.system_fonts) << c.lang;
  }
}

TEST(LetterInputs, PortraitsKeepThePersonsNumberAndPhotosCountOnlyThoseRead) {
  TempDir dir;
  // A reader that did not check what the path names would get a good JPEG.
  const FedFifo pipe(dir / "pipe.jpg", virelda::testing::read_file(fixture("photo.jpg")));
  // Only persons 0 and 2 have a picture that can be used. Text under a ".jpg" name, a pipe, a
  // directory and a missing file each leave the portrait null without failing the letter.
  AskRequest request{
      .persons = {sheet(fixture("photo.jpg"), {}), sheet(std::nullopt, {}), sheet(fixture("photo.png"), {}),
                  sheet(fixture("text.jpg"), {}), sheet(pipe.path().string(), {}), sheet(dir.path().string(), {}),
                  sheet(fixture("gone.jpg"), {})},
      .photos = {{fixture("photo.jpg"), "een"},
                 {fixture("text.jpg"), "twee"},
                 {pipe.path().string(), "drie"},
                 {fixture("photo.gif"), "vier"}}};
  const LetterParts parts = letter_parts(request, false);
  // A portrait is named after the person's place in the request, so 1 is skipped. A photo is
  // numbered by how many were read before it: the GIF is fourth in the request but becomes
  // photo_1, and keeps its caption "vier".
  EXPECT_EQ(file_names(parts),
            (std::vector<std::string>{"portrait_0.jpg", "portrait_2.jpg", "photo_0.jpg", "photo_1.jpg"}));
  std::vector<json> portraits;
  for (const json& person : parts.inputs["persons"]) portraits.push_back(person["portrait"]);
  EXPECT_EQ(portraits,
            (std::vector<json>{"portrait_0.jpg", nullptr, "portrait_2.jpg", nullptr, nullptr, nullptr, nullptr}));
  EXPECT_EQ(parts.inputs["photos"].dump(),
            R"([{"file":"photo_0.jpg","caption":"een"},{"file":"photo_1.jpg","caption":"vier"}])");
  // 400 x 300 pictures fit squares of 400 (portraits) and 700 (photos) in a preview.
  EXPECT_EQ(picture(parts.files[0].bytes, 0, 0).substr(0, 7), "400x300");
  // Small pictures are enlarged too: 400 wide becomes 700, and 300 x 700 / 400 gives 525.
  EXPECT_EQ(picture(parts.files[2].bytes, 0, 0).substr(0, 7), "700x525");

  const LetterParts print = letter_parts(request, true);
  // Print uses larger squares, 900 for portraits and 1600 for photos, with the same proportions:
  // 300 x 900 / 400 is 675.
  EXPECT_EQ(picture(print.files[0].bytes, 0, 0).substr(0, 7), "900x675");
  EXPECT_EQ(picture(print.files[2].bytes, 0, 0).substr(0, 9), "1600x1200");
}

TEST(LetterImage, ScaledToTheSquareAndLaidOnWhite) {
  // 40 x 30, the left half transparent red as stored, the right half blue.
  auto jpeg = letter_image_jpeg(fixture("alpha.png"), 400);
  ASSERT_TRUE(jpeg) << jpeg.error();
  // Both points lie far from the middle at x = 200, where scaling blends the two halves.
  const std::string left = picture(*jpeg, 20, 150);
  const std::string right = picture(*jpeg, 380, 150);
  EXPECT_EQ(left.substr(0, 7), "400x300");
  int r = 0, g = 0, b = 0;
  // The offset of 8 skips "400x300 " and leaves the three colour values. The checks on them allow
  // a few steps of difference, as JPEG does not keep colours exactly.
  ASSERT_EQ(std::sscanf(left.c_str() + 8, "%d %d %d", &r, &g, &b), 3);
  EXPECT_GE(std::min({r, g, b}), 250) << left;
  ASSERT_EQ(std::sscanf(right.c_str() + 8, "%d %d %d", &r, &g, &b), 3);
  EXPECT_LE(std::max(r, g), 5) << right;
  EXPECT_GE(b, 250) << right;

  EXPECT_FALSE(letter_image_jpeg(fixture("text.jpg"), 400));
  EXPECT_FALSE(letter_image_jpeg(fixture("gone.jpg"), 400));
}

TEST(LetterInputs, TheKinshipDrawingOrItsBoxes) {
  // These widths fit a scale of 0.3 held within 170 wide and 150 high. 400 gives 120; 600 would
  // give 180 and is cut to 170; 500 x 800 would be 240 high, so the height decides: 150 x 500 /
  // 800 = 93.75. A size that is zero or negative gets the full 170.
  EXPECT_EQ(kin_drawing_width(400, 300), 120);
  EXPECT_EQ(kin_drawing_width(600, 400), 170);
  EXPECT_EQ(kin_drawing_width(500, 800), 93.75);
  EXPECT_EQ(kin_drawing_width(0, 300), 170);
  EXPECT_EQ(kin_drawing_width(400, -1), 170);

  Kin kin{.top = {"Piet", "1850"},
          .left = {{"Jan", ""}},
          .right = {},
          .caption = "neef",
          .svg = " \n\t ",
          .w = 400,
          .h = 300};
  // An SVG of white space alone counts as no drawing: "svg" is null, there is no "width" key, and
  // no file is added, so the template has only the boxes to draw from.
  const LetterParts boxes = letter_parts({.kin = kin}, false);
  EXPECT_EQ(
      boxes.inputs["kin"].dump(),
      R"({"top":{"name":"Piet","note":"1850"},"left":[{"name":"Jan","note":""}],"right":[],"caption":"neef","svg":null})");
  EXPECT_TRUE(boxes.files.empty());

  kin.svg = "<svg xmlns=\"http://www.w3.org/2000/svg\"/>\n";
  const LetterParts drawing = letter_parts({.kin = kin}, false);
  EXPECT_EQ(drawing.inputs["kin"]["svg"], "kin.svg");
  EXPECT_EQ(drawing.inputs["kin"]["width"], 120.0);
  ASSERT_EQ(drawing.files.size(), 1U);
  EXPECT_EQ(drawing.files[0].name, "kin.svg");
  // The drawing is passed on byte for byte, its final line break included.
  EXPECT_EQ(drawing.files[0].bytes, kin.svg);
}

}  // namespace
}  // namespace virelda::letters
