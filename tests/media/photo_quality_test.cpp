/*
 * Measures pictures made in memory and checks the numbers and the warnings drawn from them.
 * reduced_grey shrinks or enlarges a picture to an eight-bit grey version, image_quality yields
 * size, brightness and sharpness, and quality_warnings puts these into words. Because the measures
 * are kept without wording, the tests also cover the language switch and the JSON form in which
 * they are stored.
 */
#include "media/photo_quality.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/language.hpp"
#include "test_pictures.hpp"

namespace virelda::media {
namespace {

using Warnings = std::vector<std::string>;
// An evenly grey picture has no edges, so its sharpness is 0 and this warning accompanies every
// flat case below.
constexpr const char* kFlat = "onscherp (scherptemaat 0, richtwaarde > 40)";

// Upright stripes of two greys, `band` pixels wide: sharp edges everywhere.
vips::VImage stripes(int width, int height, int dark, int light, int band = 1) {
  // The first band of xyz holds each pixel's x. With band 4, x from 0 to 3 gives 0 and x from 4 to
  // 7 gives 1, so dark and light alternate from the left.
  const vips::VImage odd = (vips::VImage::xyz(width, height)[0] / band).floor() % 2;
  const vips::VImage grey = (odd * (light - dark) + dark).cast(VIPS_FORMAT_UCHAR);
  return grey.bandjoin(grey).bandjoin(grey).copy(
      vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

TEST(ImageQuality, WarnsOfResolutionBrightnessAndSharpnessInThatOrder) {
  const virelda::testing::InDutch dutch;
  struct Case {
    vips::VImage picture;
    Warnings warnings;
  };
  // The limits themselves pass: brightness 60 and 200 bring no warning, 59 and 201 do. The
  // 2048-wide stripes are halved before measuring, so they are 4 pixels wide to survive as 2;
  // single-pixel stripes would average out to flat grey. In the last case the mean of 0 and 20 is
  // 10, dark but still sharp.
  const Case cases[] = {
      {testing::flat_grey(1200, 1000, 128), {"lage resolutie (1200×1000, 1.2 MP)", kFlat}},
      {testing::flat_grey(1500, 1000, 128), {kFlat}},  // 1.5 is not below 1.5
      {testing::flat_grey(1500, 1000, 0), {"te donker (gemiddelde helderheid 0/255)", kFlat}},
      {testing::flat_grey(1500, 1000, 59), {"te donker (gemiddelde helderheid 59/255)", kFlat}},
      {testing::flat_grey(1500, 1000, 60), {kFlat}},
      {testing::flat_grey(1500, 1000, 200), {kFlat}},
      {testing::flat_grey(1500, 1000, 201), {"te licht (gemiddelde helderheid 201/255)", kFlat}},
      {testing::flat_grey(1, 5000, 128), {"lage resolutie (1×5000, 0.0 MP)", kFlat}},  // reduces to 1 x 1024
      {stripes(2048, 1500, 100, 160, 4), {}},
      {stripes(1024, 1000, 0, 20), {"lage resolutie (1024×1000, 1.0 MP)", "te donker (gemiddelde helderheid 10/255)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.picture.width()) + " x " + std::to_string(c.picture.height()));
    const QualityCache quality = image_quality(c.picture);
    EXPECT_EQ(quality.width, static_cast<std::uint32_t>(c.picture.width()));
    EXPECT_EQ(quality.height, static_cast<std::uint32_t>(c.picture.height()));
    EXPECT_EQ(quality_warnings(quality), c.warnings);
  }
}

// The measures are kept; the warnings are worded when they are read, in the
// language of that moment, so a cached photo follows a change of language.
TEST(ImageQuality, WordsTheWarningsInTheLanguageOfTheMoment) {
  // The values are width, height, brightness and sharpness. The text rounds the last two, 34.4 to
  // 34 and 12.6 to 13.
  const QualityCache quality{1200, 1000, 34.4, 12.6};
  EXPECT_EQ(quality_warnings(quality),
            (Warnings{"low resolution (1200×1000, 1.2 MP)", "too dark (mean brightness 34/255)",
                      "blurred (sharpness 13, should be above 40)"}));
  // From here to the end of the test the wording is Dutch, while `quality` stays the same object.
  const virelda::testing::InDutch dutch;
  EXPECT_EQ(quality_warnings(quality),
            (Warnings{"lage resolutie (1200×1000, 1.2 MP)", "te donker (gemiddelde helderheid 34/255)",
                      "onscherp (scherptemaat 13, richtwaarde > 40)"}));
  EXPECT_EQ(quality_warnings({2400, 1600, 230.0, 50.0}), (Warnings{"te licht (gemiddelde helderheid 230/255)"}));
}

TEST(ReducedGrey, FitsIntoTheSquareBothWaysAveragingWhatEachPixelCovers) {
  struct Case {
    int width, height;
    std::uint32_t reduced_width, reduced_height;
  };
  // The longer side becomes 1024 and the other follows: 3000 x 1024 / 4000 = 768. Small pictures
  // are enlarged, and the one-pixel column keeps a width of 1, although the ratio alone would give
  // about 0.2.
  for (const Case& c :
       {Case{4000, 3000, 1024, 768}, Case{500, 250, 1024, 512}, Case{1, 5000, 1, 1024}, Case{3000, 3000, 1024, 1024}}) {
    const GreyPixels grey = reduced_grey(testing::flat_grey(c.width, c.height, 77));
    EXPECT_EQ(grey.width, c.reduced_width);
    EXPECT_EQ(grey.height, c.reduced_height);
    EXPECT_EQ(grey.values, std::vector<std::uint8_t>(std::size_t{grey.width} * grey.height, 77));
  }
  // Two columns, 0 and 255, become one of 127.5, rounded up.
  const GreyPixels halved = reduced_grey(stripes(2048, 2048, 0, 255));
  // Picking one of the two columns instead of averaging them would give 0 or 255 here.
  EXPECT_EQ(halved.values, std::vector<std::uint8_t>(1024U * 1024U, 128));
  // Rec. 709 weights: pure red, green and blue.
  for (const auto& [colour, expected] :
       {std::pair{std::vector<double>{255, 0, 0}, 54}, std::pair{std::vector<double>{0, 255, 0}, 182},
        std::pair{std::vector<double>{0, 0, 255}, 18}}) {
    // Adding the colour turns the black picture into floats, so it is cast back to eight bits and
    // marked as sRGB.
    const vips::VImage picture = (vips::VImage::black(16, 16, vips::VImage::option()->set("bands", 3)) + colour)
                                     .cast(VIPS_FORMAT_UCHAR)
                                     .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    // The picture has one colour throughout, so its first pixel is enough. Red gives 0.2126 x 255
    // = 54.2, green 182.4 and blue 18.4, each rounded to the nearest whole number.
    EXPECT_EQ(reduced_grey(picture).values.front(), expected);
  }
}

TEST(ReducedGrey, DeepAndGreyPicturesAreBroughtToEightBits) {
  const vips::VImage deep = (vips::VImage::black(64, 64) + 40000)
                                .cast(VIPS_FORMAT_USHORT)
                                .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_GREY16));
  EXPECT_EQ(reduced_grey(deep).values.front(), 156);  // 40000 / 257 = 155.6
  // The alpha band is 0 everywhere, yet the grey stays 90: transparency does not enter into the
  // measure.
  const vips::VImage with_alpha = testing::flat_grey(64, 64, 90).bandjoin_const({0});
  EXPECT_EQ(reduced_grey(with_alpha).values.front(), 90);
}

TEST(QualityCache, ReadsTheRecordInEitherFormAndRefusesAnythingElse) {
  struct Case {
    const char* text;
    bool valid;
  };
  const QualityCache expected{2400, 1600, 120.5, 33.25};
  // An object may have its keys in any order and extra ones besides; an array must follow the
  // order of the fields. A missing field, a negative number, a string and 4294967296, one more
  // than 32 bits can hold, are refused.
  const Case cases[] = {
      {R"({"width":2400,"height":1600,"brightness":120.5,"sharpness":33.25})", true},
      {R"({"sharpness":33.25,"extra":1,"brightness":120.5,"height":1600,"width":2400})", true},
      {R"([2400,1600,120.5,33.25])", true},
      // The older form, with worded warnings, is measured again.
      {R"({"width":2400,"height":1600,"warnings":["onscherp"]})", false},
      {R"({"width":2400,"height":1600,"brightness":120.5})", false},
      {R"({"width":2400,"height":-1,"brightness":120.5,"sharpness":33.25})", false},
      {R"({"width":4294967296,"height":1600,"brightness":120.5,"sharpness":33.25})", false},
      {R"({"width":"2400","height":1600,"brightness":120.5,"sharpness":33.25})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    QualityCache read;
    std::string error;
    EXPECT_EQ(from_json(app::json::parse(c.text), read, error), c.valid) << error;
    if (c.valid) {
      EXPECT_EQ(read, expected);
    }
  }
  // The keys are written in the order of the fields, not alphabetically.
  EXPECT_EQ(app::json(expected).dump(), R"({"width":2400,"height":1600,"brightness":120.5,"sharpness":33.25})");
}

}  // namespace
}  // namespace virelda::media
