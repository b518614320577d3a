#pragma once
// Pictures for the face tests, made in memory: coloured squares on black,
// which the stand-in detector takes for faces, one face per square.

#include <array>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <vector>

#include "media/image.hpp"
#include "media/test_pictures.hpp"

namespace virelda::faces::testing {

using Rgb = std::array<std::uint8_t, 3>;
inline constexpr Rgb kRed{230, 20, 20};
inline constexpr Rgb kGreen{20, 230, 20};

struct Square {
  media::Rect at;
  Rgb colour;
};

inline media::DecodedImage squares(int w, int h, std::initializer_list<Square> shapes) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3, 0);
  for (const Square& s : shapes) {
    for (std::uint32_t y = s.at.y; y < s.at.y + s.at.h && y < static_cast<std::uint32_t>(h); ++y) {
      for (std::uint32_t x = s.at.x; x < s.at.x + s.at.w && x < static_cast<std::uint32_t>(w); ++x) {
        const std::size_t i = (std::size_t{y} * static_cast<std::size_t>(w) + x) * 3;
        pixels[i] = s.colour[0];
        pixels[i + 1] = s.colour[1];
        pixels[i + 2] = s.colour[2];
      }
    }
  }
  return media::DecodedImage(vips_image_new_from_memory_copy(pixels.data(), pixels.size(), w, h, 3, VIPS_FORMAT_UCHAR))
      .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

inline void save_squares(const std::filesystem::path& file, int w, int h, std::initializer_list<Square> shapes) {
  media::testing::save_picture(squares(w, h, shapes), file, "png");
}

// A 640 x 640 photo with a red square at (64, 64) and a green one at
// (320, 320), both 128 pixels wide, on the stand-in detector's grid; a
// rectangle of 320 pixels or more around either is searched at a scale that
// keeps the square within the 8 cells the stand-in measures.
inline void save_two_faces(const std::filesystem::path& file) {
  save_squares(file, 640, 640, {{{64, 64, 128, 128}, kRed}, {{320, 320, 128, 128}, kGreen}});
}

}  // namespace virelda::faces::testing
