#include "media/thumbnails.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "base/read_file.hpp"
#include "base/texts.hpp"
#include "base/utf8.hpp"
#include "media/image_decode.hpp"
#include "media/image_encode.hpp"
#include "media/image_library.hpp"
#include "media/image_scale.hpp"
#include "media/side_file_key.hpp"
#include "store/side_files.hpp"

namespace virelda::media {
namespace fs = std::filesystem;

namespace {

struct PreviewType {
  std::string_view extension;
  std::string_view mime;
};

constexpr PreviewType kPng{"png", "image/png"};
constexpr PreviewType kJpeg{"jpg", "image/jpeg"};

// The key ties a preview to the path as given (in any letter case), the
// file's size and its modification second.
std::string thumbnail_key(const fs::path& path, const struct stat& info) {
  std::string bytes = "v2\xFF";
  bytes += base::to_lower(base::path_text(path));
  bytes += '\xFF';
  append_u64_le(bytes, static_cast<std::uint64_t>(info.st_size));
  if (info.st_mtim.tv_sec >= 0) {
    append_u64_le(bytes, 1);
    append_u64_le(bytes, static_cast<std::uint64_t>(info.st_mtim.tv_sec));
  } else {
    append_u64_le(bytes, 0);
  }
  return side_file_key(bytes);
}

}  // namespace

std::expected<std::string, std::string> make_thumbnail(const fs::path& tree_folder, const fs::path& path,
                                                       std::uint32_t max) {
  max = std::min(max, kMaxThumbnailSide);
  auto file = ImageFile::open(path);
  if (!file) return std::unexpected(std::move(file.error()));
  const fs::path cache = tree_folder / kThumbnailFolder;
  const std::string stem = thumbnail_key(path, file->info()) + "_" + std::to_string(max) + ".";
  for (const PreviewType& type : {kPng, kJpeg}) {
    const auto kept = base::read_whole_file(cache / (stem + std::string(type.extension)));
    if (kept && !kept->empty()) return data_url(type.mime, *kept);
  }

  auto image = decode_image(*file);
  if (!image) return std::unexpected(std::move(image.error()));
  std::expected<std::string, std::string> encoded;
  PreviewType type = kJpeg;
  try {
    // Never enlarged: a preview larger than its photo shows nothing more, and
    // a large `max` would take gigabytes.
    const auto width = static_cast<std::uint32_t>(image->width());
    const auto height = static_cast<std::uint32_t>(image->height());
    const std::uint32_t side = std::min(max, std::max(width, height));
    const Size size = fit_within(width, height, side, side);
    const DecodedImage scaled = scale_to(*image, size, ScaleFilter::Box);
    // By the pixel format, not the pixels: an opaque RGBA picture stays a PNG.
    const bool alpha = image->has_alpha();
    type = alpha ? kPng : kJpeg;
    encoded = alpha ? encode_png(scaled) : encode_jpeg(scaled, kThumbnailJpegQuality);
  } catch (const vips::VError& error) {
    return std::unexpected(image_error_text(error));
  }
  if (!encoded) return std::unexpected(std::move(encoded.error()));

  // A folder that cannot be written, or a ".thumbs" that leads out of the
  // tree folder, keeps no preview; it is made again.
  (void)store::write_side_file(tree_folder, cache / (stem + std::string(type.extension)), *encoded);
  return data_url(type.mime, *encoded);
}

}  // namespace virelda::media
