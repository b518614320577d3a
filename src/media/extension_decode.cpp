/*
 * Turns an open image file into a lazily read libvips image, choosing the decoder from the file
 * name rather than from the bytes. `decode_by_extension` sends BMP through `open_bmp` and other
 * names through the table in `source_loader_for`. Both ways end at the same size limit, and a
 * libvips error becomes an empty result.
 */
#include "media/extension_decode.hpp"

#include <unistd.h>

#include <string>

#include "base/utf8.hpp"
#include "media/image_library.hpp"
#include "media/media_scan.hpp"

namespace virelda::media {

SourceLoader source_loader_for(std::string_view extension) {
  if (extension == "jpg" || extension == "jpeg") return vips::VImage::jpegload_source;
  if (extension == "png") return vips::VImage::pngload_source;
  if (extension == "gif") return vips::VImage::gifload_source;
  if (extension == "tif" || extension == "tiff") return vips::VImage::tiffload_source;
  if (extension == "webp") return vips::VImage::webpload_source;
  return nullptr;
}

std::optional<DecodedImage> decode_by_extension(const ImageFile& file, int jpeg_shrink) {
  const std::string extension = base::to_lower(name_extension(file.path().filename().native()));
  start_image_library();
  try {
    if (extension == "bmp") {
      // ImageMagick reads any format it knows; open_bmp reads only a BMP's.
      auto loader = open_bmp(file);
      if (!loader || !within_limit(*loader)) return std::nullopt;
      return *loader;
    }
    const SourceLoader load = source_loader_for(extension);
    if (load == nullptr) return std::nullopt;
    // The source reads from the descriptor's position, which an earlier
    // decode of the same open file has moved.
    if (::lseek(file.descriptor(), 0, SEEK_SET) != 0) return std::nullopt;
    // Sequential access promises that rows are read from top to bottom, so they can be streamed.
    // With `fail_on` set to truncated, a file cut short raises an error instead of giving a partly
    // filled picture.
    vips::VOption* options =
        vips::VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL)->set("fail_on", VIPS_FAIL_ON_TRUNCATED);
    if (jpeg_shrink > 1 && load == vips::VImage::jpegload_source) options->set("shrink", jpeg_shrink);
    DecodedImage image = load(vips::VSource::new_from_descriptor(file.descriptor()), options);
    // The limit sees the size after shrinking: a JPEG 8000 pixels wide read with shrink 8 counts
    // as 1000 wide.
    if (!within_limit(image)) return std::nullopt;
    return image;
  } catch (const vips::VError&) {
    forget_image_error();
    return std::nullopt;
  }
}

}  // namespace virelda::media
