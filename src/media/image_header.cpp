/*
 * Finds a photo's upright size without decoding its pixels. The lowercased extension picks the
 * road, a libvips loader or the separate header reader for bmp, and a failed open, parse or load
 * ends as an empty result.
 */
#include "media/image_header.hpp"

#include <cstdint>
#include <string>

#include "base/ascii_case.hpp"
#include "media/bmp_header.hpp"
#include "media/extension_decode.hpp"
#include "media/image_decode.hpp"
#include "media/image_library.hpp"
#include "media/media_scan.hpp"

namespace virelda::media {

std::optional<Size> image_header_size(const std::filesystem::path& path) {
  const std::string extension = base::ascii_lower(name_extension(path.filename().string()));
  const SourceLoader load = source_loader_for(extension);
  // A null loader is accepted for bmp alone; other names leave before the file is opened.
  if (load == nullptr && extension != "bmp") return std::nullopt;
  const auto file = ImageFile::open(path);
  if (!file) return std::nullopt;
  if (load == nullptr) {
    const auto bmp = read_bmp_header(file->descriptor());
    if (!bmp) return std::nullopt;
    return bmp->size;
  }
  start_image_library();
  try {
    // A loader reads the header when it is made; the pixels only when used.
    const vips::VImage header = load(vips::VSource::new_from_descriptor(file->descriptor()), nullptr);
    const auto width = static_cast<std::uint32_t>(header.width());
    const auto height = static_cast<std::uint32_t>(header.height());
    // EXIF orientations 5 to 8 include a quarter turn: a stored 4000 x 3000 is answered as 3000 x
    // 4000.
    if (vips_image_get_orientation_swap(header.get_image()) != 0) return Size{height, width};
    return Size{width, height};
  } catch (const vips::VError&) {
    forget_image_error();
    return std::nullopt;
  }
}

}  // namespace virelda::media
