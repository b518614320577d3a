#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "image_checks.hpp"
#include "media/image_decode.hpp"
#include "media/image_encode.hpp"
#include "support/temp_dir.hpp"

namespace virelda::media {
namespace {

using testing::fixture;
using virelda::testing::TempDir;

DecodedImage decoded(const char* name) {
  auto image = decode_image(fixture(name));
  EXPECT_TRUE(image) << image.error();
  return image ? *image : DecodedImage();
}

// The picture of a data address decoded again, and one pixel of it.
std::vector<double> pixel_of(const std::string& url, int x, int y) {
  const TempDir dir;
  const auto image = decode_image(dir.write("picture", testing::data_url_bytes(url)));
  EXPECT_TRUE(image) << image.error();
  return image ? image->getpoint(x, y) : std::vector<double>{};
}

void expect_near(const std::vector<double>& pixel, const std::vector<double>& expected) {
  ASSERT_EQ(pixel.size(), expected.size());
  for (std::size_t i = 0; i < pixel.size(); ++i) EXPECT_NEAR(pixel[i], expected[i], 6) << "band " << i;
}

TEST(JpegDataUrl, IsABaselineJfifJpegWithoutSubsamplingOrExifAtQuality85) {
  // The source carries an EXIF block; the preview must not.
  const auto url = jpeg_data_url(decoded("orient-6.jpg"));
  ASSERT_TRUE(url) << url.error();
  EXPECT_TRUE(url->starts_with("data:image/jpeg;base64,"));
  EXPECT_EQ(testing::jpeg_shape_of_data_url(*url), "JPEG 40x60 1x1,1x1,1x1 interlace:None JFIF no-EXIF");
  EXPECT_EQ(testing::identify_data_url(*url, "%Q"), "85");
}

TEST(JpegDataUrl, LaysTransparencyOnWhiteAndScalesDeepChannels) {
  // alpha.png: the left half transparent (red as stored), the right half blue.
  // A JPEG has no transparency: the transparent half shows white.
  const auto transparent = jpeg_data_url(decoded("alpha.png"));
  ASSERT_TRUE(transparent) << transparent.error();
  EXPECT_EQ(testing::identify_data_url(*transparent, "%[channels]"), "srgb");
  expect_near(pixel_of(*transparent, 5, 15), {255, 255, 255});
  expect_near(pixel_of(*transparent, 35, 15), {0, 0, 255});
  // Half transparent red (16 bits, alpha 50%) on white is pink.
  const auto half = jpeg_data_url(decoded("deep-alpha.png"));
  ASSERT_TRUE(half) << half.error();
  expect_near(pixel_of(*half, 20, 0), {255, 128, 128});

  // A 16-bit gradient from red to blue, top to bottom: halfway is half of
  // each, not the 8-bit maximum a plain cast would give.
  const auto deep = jpeg_data_url(decoded("deep.png"));
  ASSERT_TRUE(deep) << deep.error();
  expect_near(pixel_of(*deep, 20, 0), {255, 0, 0});
  const std::vector<double> middle = pixel_of(*deep, 20, 15);
  EXPECT_NEAR(middle[0], 124, 12);
  EXPECT_NEAR(middle[2], 131, 12);

  // Grey becomes three equal channels.
  const auto grey = jpeg_data_url(decoded("grey.jpg"));
  ASSERT_TRUE(grey) << grey.error();
  const std::vector<double> g = pixel_of(*grey, 20, 29);
  EXPECT_EQ(g.size(), 3U);
  EXPECT_NEAR(g[0], g[1], 2);
}

TEST(EncodePng, WritesEightBitRgbaKeepingTransparency) {
  const TempDir dir;
  for (const char* name : {"alpha.png", "deep-alpha.png", "photo.jpg"}) {
    SCOPED_TRACE(name);
    const auto png = encode_png(decoded(name));
    ASSERT_TRUE(png) << png.error();
    const auto file = dir.write(std::string(name) + ".png", *png);
    EXPECT_EQ(testing::identify(file, "%m %[channels] %z"), "PNG srgba 8");
  }
  const auto png = encode_png(decoded("alpha.png"));
  ASSERT_TRUE(png);
  const auto back = decode_image(dir.write("back.png", *png));
  ASSERT_TRUE(back);
  expect_near(back->getpoint(5, 5), {255, 0, 0, 0});
  expect_near(back->getpoint(35, 5), {0, 0, 255, 255});
  // The 16-bit alpha of 50% is scaled to 8 bits.
  const auto half = decode_image(dir.write("half.png", encode_png(decoded("deep-alpha.png")).value()));
  ASSERT_TRUE(half);
  EXPECT_NEAR(half->getpoint(20, 15)[3], 128, 2);
}

TEST(Base64, IsStandardWithPadding) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
      {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {std::string("\0\xFF\xFE", 3), "AP/+"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(base64(bytes), text);
  EXPECT_EQ(data_url("image/png", "png"), "data:image/png;base64,cG5n");
  // Longer than one chunk of the encoder.
  const std::string long_text(3 * (1 << 20) + 2, 'a');
  EXPECT_EQ(base64(long_text).size(), (long_text.size() + 2) / 3 * 4);
  EXPECT_TRUE(base64(long_text).ends_with("YWE="));
}

}  // namespace
}  // namespace virelda::media
