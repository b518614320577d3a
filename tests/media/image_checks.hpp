#pragma once
// The pictures make_image_fixtures.sh made for these tests and command
// arguments that name them, and what ImageMagick's identify (not the library
// under test) says of the pictures the program writes.

#include <stdio.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>

#include "support/data_url.hpp"
#include "support/temp_dir.hpp"

namespace virelda::media::testing {

using virelda::testing::data_url_bytes;

inline std::filesystem::path fixture(std::string_view name) {
  return std::filesystem::path(VIRELDA_IMAGE_FIXTURES) / name;
}

// `text` with $DIR (the folder `dir`) and $FIX (the fixtures) filled in.
inline std::string filled(std::string text, const std::filesystem::path& dir) {
  for (const auto& [mark, value] : {std::pair<std::string, std::string>{"$DIR", dir.string()},
                                    std::pair<std::string, std::string>{"$FIX", VIRELDA_IMAGE_FIXTURES}}) {
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
      text.replace(at, mark.size(), value);
  }
  return text;
}

// identify -format `format` of the file, e.g. "%w %h" or "%[channels]".
inline std::string identify(const std::filesystem::path& file, std::string_view format) {
  const std::string command = "identify -format '" + std::string(format) + "' '" + file.string() + "' 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return "popen failed";
  std::string out;
  std::array<char, 4096> buffer{};
  while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
  ::pclose(pipe);
  return out;
}

// identify of the picture in a data address.
inline std::string identify_data_url(std::string_view url, std::string_view format) {
  const virelda::testing::TempDir dir;
  const std::filesystem::path file = dir.write("picture", data_url_bytes(url));
  return identify(file, format);
}

// What every JPEG the program writes must be: "JPEG WxH 1x1,1x1,1x1
// interlace:None JFIF no-EXIF", a baseline JFIF file without subsampling or
// EXIF.
inline std::string jpeg_shape(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::string shape = identify(file, "%m %wx%h %[jpeg:sampling-factor] interlace:%[interlace]");
  shape += bytes.size() > 10 && bytes.substr(6, 4) == "JFIF" ? " JFIF" : " no-JFIF";
  shape += bytes.find("Exif") == std::string::npos ? " no-EXIF" : " EXIF";
  return shape;
}

inline std::string jpeg_shape_of_data_url(std::string_view url) {
  const virelda::testing::TempDir dir;
  return jpeg_shape(dir.write("picture.jpg", data_url_bytes(url)));
}

}  // namespace virelda::media::testing
