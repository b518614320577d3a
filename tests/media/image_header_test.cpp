/*
 * Checks that a picture's size is read from its header by the reader its file extension selects,
 * and that anything else gives no size. Real PNG and JPEG files come from the image library, while
 * BMP headers are built by hand so that each header form and sign of the height can be tried. Both
 * kinds lie in one temporary folder and run through the same table.
 */
#include "media/image_header.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/read_file.hpp"
#include "media/image_library.hpp"
#include "support/temp_dir.hpp"

namespace virelda::media {
namespace {

// A BMP file header and an info header of `header_size` bytes with the given
// width and height (16 bits each in the 12-byte form, else 32), no pixels.
std::string bmp_head(std::uint32_t header_size, std::int32_t width, std::int32_t height) {
  std::string bytes = "BM";
  const auto put = [&bytes](std::uint32_t value, int size) {
    // Lowest byte first, as BMP stores numbers: 640 (0x280) in four bytes is 80 02 00 00.
    for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  put(0, 4);
  put(0, 4);
  put(14 + header_size, 4);
  put(header_size, 4);
  const int side = header_size == 12 ? 2 : 4;
  put(static_cast<std::uint32_t>(width), side);
  put(static_cast<std::uint32_t>(height), side);
  // Zeros fill the header up to its stated length: the 40-byte form has 26 bytes so far and needs
  // 54.
  bytes.resize(14 + header_size, '\0');
  return bytes;
}

struct HeaderCase {
  std::string name;
  std::string bytes;  // empty: the file is made by the image library
  std::optional<Size> size;
};

TEST(ImageHeaderSize, ReadsTheHeaderOfTheFormatTheExtensionNames) {
  const testing::TempDir dir;
  start_image_library();
  vips::VImage::black(7, 5).write_to_file((dir / "made.png").c_str());
  vips::VImage::black(7, 5).write_to_file((dir / "MADE.JPG").c_str());
  const std::string png_bytes = base::read_whole_file(dir / "made.png").value_or("");
  const std::vector<HeaderCase> cases = {
      {"made.png", "", Size{7, 5}},
      {"MADE.JPG", "", Size{7, 5}},
      {"top-down.bmp", bmp_head(40, 640, -480), Size{640, 480}},
      {"bottom-up.Bmp", bmp_head(124, 3, 2), Size{3, 2}},
      {"old.bmp", bmp_head(12, 300, 200), Size{300, 200}},
      {"short.bmp", "BM\x01\x02", std::nullopt},
      {"not-a.bmp", std::string(40, 'x'), std::nullopt},
      {"png-named.jpg", png_bytes, std::nullopt},
      {"made.webp.txt", png_bytes, std::nullopt},
      {"no-extension", png_bytes, std::nullopt},
  };
  for (const HeaderCase& c : cases) {
    // The two files made by the library are already on disk, and writing their empty bytes would
    // wipe them.
    if (!c.bytes.empty()) dir.write(c.name, c.bytes);
    EXPECT_EQ(image_header_size(dir / c.name), c.size) << c.name;
  }
  std::filesystem::create_directory(dir / "folder.png");
  EXPECT_EQ(image_header_size(dir / "folder.png"), std::nullopt);
  EXPECT_EQ(image_header_size(dir / "gone.png"), std::nullopt);
}

}  // namespace
}  // namespace virelda::media
