#include "media/background_removal.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "media/onnx_runtime.hpp"
#include "support/language.hpp"
#include "support/temp_dir.hpp"

namespace virelda::media {
namespace {

using std::filesystem::path;

const bool vips_ready = VIPS_INIT("virelda-tests") == 0;

// The stand-in matting model gives each pixel the alpha of its green value.
path stand_in(const char* name) { return path(VIRELDA_STAND_IN_MODELS) / name; }

using Rgb = std::array<std::uint8_t, 3>;

// A 300 x 200 photo: a background of green 40 (alpha 40), and a ring of green
// 255 (the person) from (100, 50) to (200, 150) around a hole of green 0 from
// (130, 80) to (170, 120), which the person encloses.
constexpr Rgb kBackground{200, 40, 10};
constexpr Rgb kPerson{10, 255, 20};
constexpr Rgb kHole{50, 0, 60};

Rgb scene(int x, int y) {
  if (x >= 130 && x < 170 && y >= 80 && y < 120) return kHole;
  if (x >= 100 && x < 200 && y >= 50 && y < 150) return kPerson;
  return kBackground;
}

// The photo with its pixels from `colour`, in `bands` bands of `format`:
// grey takes the green value, a fourth band is an opaque alpha, 16 bits
// scale each value by 257.
DecodedImage painted(int bands, VipsBandFormat format, const std::function<Rgb(int, int)>& colour = scene) {
  const int w = 300;
  const int h = 200;
  std::vector<std::uint16_t> wide;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const Rgb c = colour(x, y);
      if (bands < 3) {
        wide.push_back(c[1]);
      } else {
        wide.insert(wide.end(), c.begin(), c.end());
      }
      if (bands == 2 || bands == 4) wide.push_back(255);
    }
  }
  if (format == VIPS_FORMAT_USHORT) {
    for (std::uint16_t& v : wide) v = static_cast<std::uint16_t>(v * 257);
    return DecodedImage(vips_image_new_from_memory_copy(wide.data(), wide.size() * 2, w, h, bands, format))
        .copy(DecodedImage::option()->set("interpretation", VIPS_INTERPRETATION_RGB16));
  }
  const std::vector<std::uint8_t> narrow(wide.begin(), wide.end());
  return DecodedImage(vips_image_new_from_memory_copy(narrow.data(), narrow.size(), w, h, bands, format));
}

std::array<int, 4> pixel_at(const DecodedImage& image, int x, int y) {
  const std::vector<double> p = image.getpoint(x, y);
  return {static_cast<int>(p.at(0)), static_cast<int>(p.at(1)), static_cast<int>(p.at(2)), static_cast<int>(p.at(3))};
}

std::array<int, 4> rgba(Rgb c, int alpha) { return {c[0], c[1], c[2], alpha}; }

class BackgroundRemoval : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(vips_ready); }
  ModelSlot slot;
};

TEST_F(BackgroundRemoval, TheCutOutIsStraightRgbaWithTheEnclosedHoleFilled) {
  struct Case {
    const char* label;
    int bands;
    VipsBandFormat format;
    bool grey;
  };
  const Case cases[] = {
      {"8-bit RGB", 3, VIPS_FORMAT_UCHAR, false},
      {"8-bit RGBA", 4, VIPS_FORMAT_UCHAR, false},
      {"16-bit RGB", 3, VIPS_FORMAT_USHORT, false},
      {"grey", 1, VIPS_FORMAT_UCHAR, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const auto cut = remove_background(painted(c.bands, c.format), {90, 40, 120, 120}, stand_in("modnet.onnx"), slot);
    ASSERT_TRUE(cut.has_value()) << cut.error();
    EXPECT_EQ(cut->width(), 120);
    EXPECT_EQ(cut->height(), 120);
    EXPECT_EQ(cut->bands(), 4);
    EXPECT_EQ(cut->format(), VIPS_FORMAT_UCHAR);
    const auto as_seen = [&](Rgb rgb) { return c.grey ? Rgb{rgb[1], rgb[1], rgb[1]} : rgb; };
    // Points well inside each area, in the cut-out's pixels (the photo's less
    // 90, 40). The background keeps its soft alpha and its full colours.
    EXPECT_EQ(pixel_at(*cut, 4, 4), rgba(as_seen(kBackground), 40));
    EXPECT_EQ(pixel_at(*cut, 20, 20), rgba(as_seen(kPerson), 255));
    EXPECT_EQ(pixel_at(*cut, 60, 60), rgba(as_seen(kHole), 255));
    EXPECT_EQ(pixel_at(*cut, 115, 115), rgba(as_seen(kBackground), 40));
  }
}

TEST_F(BackgroundRemoval, TheCutOutHasTheSizeOfTheClampedRectangle) {
  const DecodedImage photo = painted(3, VIPS_FORMAT_UCHAR);
  struct Case {
    Rect rect;
    int w, h;
  };
  const Case cases[] = {
      {{90, 40, 120, 120}, 120, 120}, {{250, 150, 500, 500}, 50, 50},  // reaches beyond the photo
      {{0, 0, 0, 0}, 1, 1},                                            // empty: one pixel
      {{999, 999, 10, 10}, 1, 1},                                      // outside: the last pixel
      {{0, 0, 300, 200}, 300, 200},   {{0, 100, 300, 20}, 300, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rect.x) + "," + std::to_string(c.rect.y));
    const auto cut = remove_background(photo, c.rect, stand_in("modnet.onnx"), slot);
    ASSERT_TRUE(cut.has_value()) << cut.error();
    EXPECT_EQ(cut->width(), c.w);
    EXPECT_EQ(cut->height(), c.h);
  }
}

// A caller that keeps 30 pixels a side gets a 120-pixel subject at 60: its
// colours and its alpha shrunk together, each area where it was.
TEST_F(BackgroundRemoval, ALargeSubjectIsCutOutAtTwiceTheSizeKept) {
  const auto cut =
      remove_background(painted(3, VIPS_FORMAT_UCHAR), {90, 40, 120, 120}, stand_in("modnet.onnx"), slot, 30);
  ASSERT_TRUE(cut.has_value()) << cut.error();
  EXPECT_EQ(cut->width(), 60);
  EXPECT_EQ(cut->height(), 60);
  EXPECT_EQ(pixel_at(*cut, 2, 2), rgba(kBackground, 40));
  EXPECT_EQ(pixel_at(*cut, 10, 10), rgba(kPerson, 255));
  EXPECT_EQ(pixel_at(*cut, 30, 30), rgba(kHole, 255));
  EXPECT_EQ(pixel_at(*cut, 57, 57), rgba(kBackground, 40));
  // One within twice the size kept is cut out whole.
  const auto whole =
      remove_background(painted(3, VIPS_FORMAT_UCHAR), {90, 40, 120, 120}, stand_in("modnet.onnx"), slot, 60);
  ASSERT_TRUE(whole.has_value()) << whole.error();
  EXPECT_EQ(whole->width(), 120);
}

TEST_F(BackgroundRemoval, AnAbsurdlyFlatRectangleIsRefused) {
  const auto cut = remove_background(painted(3, VIPS_FORMAT_UCHAR), {0, 0, 300, 1}, stand_in("modnet.onnx"), slot);
  ASSERT_FALSE(cut.has_value());
  EXPECT_EQ(cut.error(), "rectangle too narrow for background removal");
}

TEST_F(BackgroundRemoval, EachBrokenModelAnswersItsErrorAndTheNextCallStillWorks) {
  const DecodedImage photo = painted(3, VIPS_FORMAT_UCHAR);
  const Rect rect{90, 40, 120, 120};  // the model sees 608 x 512 pixels
  const std::string not_loaded = "loading the ONNX model: ";
  struct Case {
    const char* model;
    std::string error;  // the whole text, or its beginning when it ends in ": "
    bool loads;         // a model that loads stays in the slot
  };
  const Case cases[] = {
      {"missing.onnx", not_loaded + "File at `" + stand_in("missing.onnx").string() + "` does not exist", false},
      {"empty.onnx", not_loaded, false},
      {"garbage.onnx", not_loaded, false},
      {"truncated.onnx", not_loaded, false},
      {"short_output.onnx", "the model's output is too short: 3 values for 311296 pixels", true},
      {"int_output.onnx", "the model's output is not a tensor of 32-bit floats", true},
      {"no_input.onnx", "the model has no input", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    ModelSlot fresh;
    const auto broken = remove_background(photo, rect, stand_in(c.model), fresh);
    ASSERT_FALSE(broken.has_value());
    if (c.error.ends_with(": ")) {
      EXPECT_TRUE(broken.error().starts_with(c.error)) << broken.error();
      EXPECT_GT(broken.error().size(), c.error.size());
    } else {
      EXPECT_EQ(broken.error(), c.error);
    }
    // The failure released the model's lock: the next call runs. A model
    // that failed to load was not kept, so the good one loads now; one that
    // loaded stays, whatever path comes next, and answers as before.
    const auto next = remove_background(photo, rect, stand_in("modnet.onnx"), fresh);
    if (c.loads) {
      ASSERT_FALSE(next.has_value());
      EXPECT_EQ(next.error(), broken.error());
    } else {
      ASSERT_TRUE(next.has_value()) << next.error();
      EXPECT_EQ(pixel_at(*next, 20, 20), rgba(kPerson, 255));
    }
  }
}

TEST_F(BackgroundRemoval, AModelPathThatIsNoFileIsRefusedWithoutWaiting) {
  testing::TempDir dir;
  std::filesystem::create_directories(dir / "folder/modnet.onnx");
  const path pipe = dir / "modnet.onnx";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const DecodedImage photo = painted(3, VIPS_FORMAT_UCHAR);
  for (const path& model : {dir / "folder/modnet.onnx", pipe}) {
    SCOPED_TRACE(model.string());
    const auto cut = remove_background(photo, {90, 40, 120, 120}, model, slot);
    ASSERT_FALSE(cut.has_value());
    EXPECT_TRUE(cut.error().starts_with("loading the ONNX model: " + model.string() + ": ")) << cut.error();
  }
}

TEST_F(BackgroundRemoval, ARepairedModelFileLoadsWithoutARestart) {
  testing::TempDir dir;
  const path model = dir.write("modnet.onnx", testing::read_file(stand_in("truncated.onnx")));
  const DecodedImage photo = painted(3, VIPS_FORMAT_UCHAR);
  EXPECT_FALSE(remove_background(photo, {90, 40, 120, 120}, model, slot).has_value());
  dir.write("modnet.onnx", testing::read_file(stand_in("modnet.onnx")));
  const auto cut = remove_background(photo, {90, 40, 120, 120}, model, slot);
  ASSERT_TRUE(cut.has_value()) << cut.error();
  // Loaded once, the model no longer needs its file.
  std::filesystem::remove(model);
  EXPECT_TRUE(remove_background(photo, {90, 40, 120, 120}, model, slot).has_value());
}

TEST_F(BackgroundRemoval, TheProcessKeepsTheFirstModelItLoads) {
  const DecodedImage photo = painted(3, VIPS_FORMAT_UCHAR);
  const auto first = remove_background(photo, {90, 40, 120, 120}, stand_in("modnet.onnx"));
  ASSERT_TRUE(first.has_value()) << first.error();
  const auto later = remove_background(photo, {90, 40, 120, 120}, stand_in("garbage.onnx"));
  ASSERT_TRUE(later.has_value()) << later.error();
  EXPECT_EQ(pixel_at(*later, 60, 60), rgba(kHole, 255));
}

TEST_F(BackgroundRemoval, CallsOnSeveralThreadsShareTheModel) {
  const DecodedImage photo = painted(3, VIPS_FORMAT_UCHAR);
  std::vector<std::expected<DecodedImage, std::string>> cuts(4);
  {
    std::vector<std::jthread> threads;
    for (auto& cut : cuts) {
      threads.emplace_back([&] { cut = remove_background(photo, {90, 40, 120, 120}, stand_in("modnet.onnx"), slot); });
    }
  }
  for (const auto& cut : cuts) {
    ASSERT_TRUE(cut.has_value()) << cut.error();
    EXPECT_EQ(pixel_at(*cut, 20, 20), rgba(kPerson, 255));
    EXPECT_EQ(pixel_at(*cut, 60, 60), rgba(kHole, 255));
  }
}

}  // namespace
}  // namespace virelda::media
