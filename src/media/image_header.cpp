#include "media/image_header.hpp"

#include <unistd.h>

#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "base/ascii_case.hpp"
#include "media/image_decode.hpp"
#include "media/image_library.hpp"
#include "media/media_scan.hpp"

namespace virelda::media {

namespace {

using SourceLoader = vips::VImage (*)(vips::VSource, vips::VOption*);

SourceLoader loader_for(std::string_view extension) {
  if (extension == "jpg" || extension == "jpeg") return vips::VImage::jpegload_source;
  if (extension == "png") return vips::VImage::pngload_source;
  if (extension == "gif") return vips::VImage::gifload_source;
  if (extension == "tif" || extension == "tiff") return vips::VImage::tiffload_source;
  if (extension == "webp") return vips::VImage::webpload_source;
  return nullptr;
}

std::uint32_t little_endian(const std::array<unsigned char, 26>& bytes, std::size_t at, std::size_t size) {
  std::uint32_t value = 0;
  for (std::size_t i = size; i-- > 0;) value = (value << 8) | bytes[at + i];
  return value;
}

// The image library reads BMP only through ImageMagick and only from memory,
// so its header is read here: the file header, then the size of the info
// header that follows and the width and height in it (16 bits each in the
// oldest form, else 32 bits, the height negative for a top-down image).
std::optional<Size> bmp_size(int fd) {
  std::array<unsigned char, 26> head{};
  std::size_t filled = 0;
  while (filled < head.size()) {
    const ssize_t n = ::pread(fd, head.data() + filled, head.size() - filled, static_cast<off_t>(filled));
    if (n <= 0) return std::nullopt;
    filled += static_cast<std::size_t>(n);
  }
  if (head[0] != 'B' || head[1] != 'M') return std::nullopt;
  if (little_endian(head, 14, 4) == 12) return Size{little_endian(head, 18, 2), little_endian(head, 20, 2)};
  const auto width = static_cast<std::int32_t>(little_endian(head, 18, 4));
  const auto height = static_cast<std::int32_t>(little_endian(head, 22, 4));
  if (width <= 0 || height == 0 || height == std::numeric_limits<std::int32_t>::min()) return std::nullopt;
  return Size{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height < 0 ? -height : height)};
}

}  // namespace

std::optional<Size> image_header_size(const std::filesystem::path& path) {
  const std::string extension = base::ascii_lower(name_extension(path.filename().string()));
  const SourceLoader load = loader_for(extension);
  if (load == nullptr && extension != "bmp") return std::nullopt;
  const auto file = ImageFile::open(path);
  if (!file) return std::nullopt;
  if (load == nullptr) return bmp_size(file->descriptor());
  start_image_library();
  try {
    // A loader reads the header when it is made; the pixels only when used.
    const vips::VImage header = load(vips::VSource::new_from_descriptor(file->descriptor()), nullptr);
    const auto width = static_cast<std::uint32_t>(header.width());
    const auto height = static_cast<std::uint32_t>(header.height());
    if (vips_image_get_orientation_swap(header.get_image()) != 0) return Size{height, width};
    return Size{width, height};
  } catch (const vips::VError&) {
    forget_image_error();
    return std::nullopt;
  }
}

}  // namespace virelda::media
