#include "media/extension_decode.hpp"

#include <memory>
#include <string>

#include "base/utf8.hpp"
#include "media/image_decode.hpp"
#include "media/image_library.hpp"
#include "media/media_scan.hpp"

namespace virelda::media {

namespace {

using Loader = vips::VImage (*)(VipsBlob*, vips::VOption*);

Loader loader_for(std::string_view name, std::string_view bytes) {
  const std::string extension = base::to_lower(name_extension(name));
  if (extension == "jpg" || extension == "jpeg") return vips::VImage::jpegload_buffer;
  if (extension == "png") return vips::VImage::pngload_buffer;
  if (extension == "gif") return vips::VImage::gifload_buffer;
  if (extension == "tif" || extension == "tiff") return vips::VImage::tiffload_buffer;
  if (extension == "webp") return vips::VImage::webpload_buffer;
  // ImageMagick reads any format it knows, so the signature is checked first.
  if (extension == "bmp" && bytes.starts_with("BM")) return vips::VImage::magickload_buffer;
  return nullptr;
}

struct BlobRelease {
  void operator()(VipsBlob* blob) const { vips_area_unref(VIPS_AREA(blob)); }
};

}  // namespace

std::optional<DecodedImage> decode_by_extension(std::string_view bytes, std::string_view name, int jpeg_shrink) {
  const Loader load = loader_for(name, bytes);
  if (load == nullptr || bytes.empty()) return std::nullopt;
  start_image_library();
  const std::unique_ptr<VipsBlob, BlobRelease> blob(vips_blob_copy(bytes.data(), bytes.size()));
  try {
    vips::VOption* options =
        vips::VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL)->set("fail_on", VIPS_FAIL_ON_TRUNCATED);
    if (jpeg_shrink > 1 && load == vips::VImage::jpegload_buffer) options->set("shrink", jpeg_shrink);
    DecodedImage image = load(blob.get(), options);
    if (!within_limit(image)) return std::nullopt;
    return image;
  } catch (const vips::VError&) {
    forget_image_error();
    return std::nullopt;
  }
}

}  // namespace virelda::media
