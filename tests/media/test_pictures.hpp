#pragma once
// Pictures made by the tests themselves with the image library, so that no
// binary fixture is kept: smooth colour fields that look the same at any
// size, and flat fields of one grey.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include <vips/vips8>

namespace virelda::media::testing {

// Waves of red and green over a blue slope, in 8-bit sRGB; the same picture
// at every size, so scaled copies look alike. `phase` (degrees) shifts it into
// another picture.
inline vips::VImage colour_field(int width, int height, double phase = 0.0) {
  const vips::VImage xy = vips::VImage::xyz(width, height);
  const vips::VImage x = xy[0] * (360.0 / width);
  const vips::VImage y = xy[1] * (360.0 / height);
  const vips::VImage red = (x + phase).sin() * 100 + 128;
  const vips::VImage green = (y * 1.5 + phase).cos() * 100 + 128;
  const vips::VImage blue = (xy[0] * (1.0 / width) + xy[1] * (1.0 / height)) * 120;
  return red.bandjoin(green)
      .bandjoin(blue)
      .cast(VIPS_FORMAT_UCHAR)
      .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

// A grid of 8 x 6 blocks of colours that `seed` chooses: the same picture at
// every size, with detail at every low frequency, as photos have.
inline vips::VImage block_picture(int width, int height, int seed = 0) {
  const vips::VImage xy = vips::VImage::xyz(width, height);
  const vips::VImage column = (xy[0] * (8.0 / width)).floor();
  const vips::VImage row = (xy[1] * (6.0 / height)).floor();
  const vips::VImage value = (column * 37 + row * 91 + seed * 53) % 251;
  return value.bandjoin((value * 3) % 256)
      .bandjoin((value * 7 + 40) % 256)
      .cast(VIPS_FORMAT_UCHAR)
      .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

// One grey value everywhere, as three equal channels.
inline vips::VImage flat_grey(int width, int height, int value) {
  const vips::VImage grey = (vips::VImage::black(width, height) + value).cast(VIPS_FORMAT_UCHAR);
  return grey.bandjoin(grey).bandjoin(grey).copy(
      vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

// Writes the picture in the format that `format` names ("jpg", "png", ...),
// whatever the file's own name says; folders are made as needed.
inline void save_picture(const vips::VImage& picture, const std::filesystem::path& file,
                         const std::string& format = "") {
  std::filesystem::create_directories(file.parent_path());
  const std::string suffix = "." + (format.empty() ? file.extension().string().substr(1) : format);
  void* bytes = nullptr;
  std::size_t size = 0;
  picture.write_to_buffer(suffix.c_str(), &bytes, &size);
  std::FILE* out = std::fopen(file.c_str(), "wb");
  std::fwrite(bytes, 1, size, out);
  std::fclose(out);
  g_free(bytes);
}

}  // namespace virelda::media::testing
