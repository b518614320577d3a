#include "media/image_decode.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <new>
#include <optional>
#include <span>
#include <string_view>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "base/read_file.hpp"
#include "base/texts.hpp"
#include "media/bmp_header.hpp"
#include "media/image_library.hpp"

namespace virelda::media {
namespace fs = std::filesystem;

std::expected<ImageFile, std::string> ImageFile::open(const fs::path& path) {
  auto fd = base::open_regular_file(path);
  if (!fd) return std::unexpected(base::io_error_text(path, fd.error()));
  struct stat info {};
  if (::fstat(fd->get(), &info) != 0) {
    return std::unexpected(base::io_error_text(path, std::error_code(errno, std::system_category())));
  }
  return ImageFile(std::move(*fd), path, info);
}

namespace {

enum class Format { Jpeg, Png, Gif, Webp, Tiff, Bmp };

bool starts_with(std::span<const unsigned char> head, std::string_view signature, std::size_t at = 0) {
  return head.size() >= at + signature.size() && std::memcmp(head.data() + at, signature.data(), signature.size()) == 0;
}

// The signatures of the six formats the program reads.
std::optional<Format> sniff_format(std::span<const unsigned char> head) {
  if (starts_with(head, "\xFF\xD8\xFF")) return Format::Jpeg;
  if (starts_with(head, "\x89PNG\r\n\x1A\n")) return Format::Png;
  if (starts_with(head, "GIF87a") || starts_with(head, "GIF89a")) return Format::Gif;
  if (starts_with(head, "RIFF") && starts_with(head, "WEBP", 8)) return Format::Webp;
  if (starts_with(head, std::string_view("II*\0", 4)) || starts_with(head, std::string_view("MM\0*", 4)))
    return Format::Tiff;
  if (starts_with(head, "BM")) return Format::Bmp;
  return std::nullopt;
}

std::error_code last_error() { return {errno, std::system_category()}; }

int free_bytes(void* data, void*) {
  g_free(data);
  return 0;
}

vips::VOption* load_options() {
  // Lazy loaders would read the file only when the pixels are first used, and
  // would take a cut-off file for a whole one: decode everything now, in one
  // pass from top to bottom, and fail on a truncated file.
  return vips::VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL)->set("fail_on", VIPS_FAIL_ON_TRUNCATED);
}

// The loader of the format, with only the header read so far.
vips::VImage open_loader(Format format, const vips::VSource& source) {
  switch (format) {
    case Format::Jpeg:
      return vips::VImage::jpegload_source(source, load_options());
    case Format::Png:
      return vips::VImage::pngload_source(source, load_options());
    case Format::Gif:
      return vips::VImage::gifload_source(source, load_options());
    case Format::Webp:
      return vips::VImage::webpload_source(source, load_options());
    case Format::Tiff:
      return vips::VImage::tiffload_source(source, load_options());
    case Format::Bmp:
      break;
  }
  throw vips::VError("no loader");
}

// What a BMP file may hold besides its pixels and still be read.
constexpr std::uint64_t kMaxBmpOverhead = std::uint64_t{16} << 20;

std::string not_enough_memory(const fs::path& path) {
  return base::tr_args("{pad}: te weinig geheugen om de afbeelding te lezen", {{"pad", base::path_text(path)}});
}

std::string too_large(std::uint64_t width, std::uint64_t height) {
  return base::tr_args("afbeelding te groot: {breedte} × {hoogte} pixels vragen meer dan 512 MiB",
                       {{"breedte", std::to_string(width)}, {"hoogte", std::to_string(height)}});
}

std::string too_large(const vips::VImage& header) {
  return too_large(static_cast<std::uint64_t>(header.width()), static_cast<std::uint64_t>(header.height()));
}

// Orientations 2 to 8 mirror or turn the stored picture; 1, none or a value
// out of range leave it as stored.
bool needs_turning(const vips::VImage& image) {
  if (image.get_typeof(VIPS_META_ORIENTATION) == 0) return false;
  const int orientation = image.get_int(VIPS_META_ORIENTATION);
  return orientation >= 2 && orientation <= 8;
}

struct PixelBlock {
  void* data;
  std::size_t size;
};

void release_block(VipsImage*, PixelBlock* block) {
  ::munmap(block->data, block->size);
  delete block;
}

// The image computed whole into memory of its own, as copy_memory() does
// (the library is lazy: without it the file would be read again at every
// use). A photo's pixels are tens of megabytes written once into fresh
// memory, and with small pages every page faults on its first write, which
// on a virtual machine costs several times the decoding itself; the block is
// therefore offered huge pages, and given back when its image closes.
DecodedImage in_memory(const vips::VImage& image) {
  const std::size_t size = static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height()) *
                           static_cast<std::size_t>(image.bands()) * vips_format_sizeof(image.format());
  void* data = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (data == MAP_FAILED) return image.copy_memory();
  (void)::madvise(data, size, MADV_HUGEPAGE);  // only advice: without huge pages it works as well
  VipsImage* target =
      vips_image_new_from_memory(data, size, image.width(), image.height(), image.bands(), image.format());
  if (target == nullptr) {
    ::munmap(data, size);
    throw vips::VError();
  }
  g_signal_connect_data(target, "postclose", reinterpret_cast<GCallback>(&release_block), new PixelBlock{data, size},
                        nullptr, G_CONNECT_DEFAULT);
  DecodedImage out(target);
  image.write(out);
  return out;
}

std::expected<DecodedImage, std::string> decode_pixels(const vips::VImage& header) {
  if (!within_limit(header)) return std::unexpected(too_large(header));
  DecodedImage image = in_memory(header);
  if (needs_turning(image)) image = in_memory(image.autorot());
  return image;
}

}  // namespace

bool within_limit(const vips::VImage& header) {
  const auto bytes = static_cast<unsigned __int128>(header.width()) * static_cast<unsigned>(header.height()) *
                     static_cast<unsigned>(header.bands()) * vips_format_sizeof(header.format());
  return bytes <= kMaxImageBytes;
}

std::expected<DecodedImage, std::string> decode_image(const ImageFile& file) {
  start_image_library();
  std::array<unsigned char, 16> head{};
  const auto filled = base::read_file_start(file.descriptor(), head.data(), head.size());
  if (!filled) return std::unexpected(filled.error().message());
  const std::optional<Format> format = sniff_format(std::span(head.data(), *filled));
  if (!format) {
    return std::unexpected(
        base::tr_args("{pad}: onbekend afbeeldingsformaat", {{"pad", base::path_text(file.path())}}));
  }
  try {
    if (*format == Format::Bmp) {
      auto loader = open_bmp(file);
      if (!loader) return std::unexpected(std::move(loader.error()));
      return decode_pixels(*loader);
    }
    // The source reads from the descriptor's position, which other reads of
    // the same open file may have moved.
    if (::lseek(file.descriptor(), 0, SEEK_SET) != 0) return std::unexpected(last_error().message());
    const vips::VSource source = vips::VSource::new_from_descriptor(file.descriptor());
    return decode_pixels(open_loader(*format, source));
  } catch (const vips::VError& error) {
    return std::unexpected(image_error_text(error));
  } catch (const std::bad_alloc&) {
    // One photo too large for the memory there is fails alone; the list,
    // report or package it belongs to goes on with the others.
    return std::unexpected(not_enough_memory(file.path()));
  }
}

std::expected<DecodedImage, std::string> open_bmp(const ImageFile& file) {
  start_image_library();
  const auto header = read_bmp_header(file.descriptor());
  if (!header)
    return std::unexpected(base::tr_args("{pad}: geen leesbare BMP", {{"pad", base::path_text(file.path())}}));
  // ImageMagick gives at least three bands to colour (16 bits a pixel and
  // more), at least one to a palette or grey.
  const std::uint64_t bands = header->bits >= 16 ? 3 : 1;
  const std::uint64_t pixels = std::uint64_t{header->size.w} * header->size.h;
  if (pixels > kMaxImageBytes / bands || header->needed > kMaxImageBytes + kMaxBmpOverhead) {
    return std::unexpected(too_large(header->size.w, header->size.h));
  }
  const auto size = static_cast<std::size_t>(
      std::min<std::uint64_t>(header->needed, static_cast<std::uint64_t>(std::max<off_t>(file.info().st_size, 0))));
  // Memory the blob owns: the loader reads the pixels from it when they are
  // first used, which may be after this returns.
  auto* data = static_cast<char*>(g_try_malloc(std::max<std::size_t>(size, 1)));
  if (data == nullptr) return std::unexpected(not_enough_memory(file.path()));
  const auto filled = base::read_file_start(file.descriptor(), data, size);
  if (!filled) {
    g_free(data);
    return std::unexpected(filled.error().message());
  }
  VipsBlob* blob = vips_blob_new(&free_bytes, data, *filled);
  try {
    DecodedImage loader = vips::VImage::magickload_buffer(blob, load_options());
    vips_area_unref(VIPS_AREA(blob));
    return loader;
  } catch (...) {
    vips_area_unref(VIPS_AREA(blob));
    throw;
  }
}

std::expected<DecodedImage, std::string> decode_image(const fs::path& path) {
  auto file = ImageFile::open(path);
  if (!file) return std::unexpected(std::move(file.error()));
  return decode_image(*file);
}

namespace {

struct Version {
  std::uint64_t size = 0;
  std::int64_t seconds = 0;
  std::int64_t nanoseconds = 0;
  friend bool operator==(const Version&, const Version&) = default;
};

Version version_of(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_size), info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
}

struct CachedImage {
  fs::path path;
  Version version;
  SharedImage image;
};

// LAST_IMAGE: the last photo decoded through the cache. Filled by the first
// success, then only replaced; held only to look at or replace the entry.
std::mutex last_image_mutex;
std::optional<CachedImage> last_image;

}  // namespace

std::expected<SharedImage, std::string> load_image_cached(const fs::path& path) {
  auto file = ImageFile::open(path);
  if (!file) return std::unexpected(std::move(file.error()));
  const Version version = version_of(file->info());
  {
    const std::lock_guard lock(last_image_mutex);
    if (last_image && last_image->path == path && last_image->version == version) return last_image->image;
  }
  auto decoded = decode_image(*file);
  if (!decoded) return std::unexpected(std::move(decoded.error()));
  auto image = std::make_shared<const DecodedImage>(std::move(*decoded));
  const std::lock_guard lock(last_image_mutex);
  last_image = CachedImage{path, version, image};
  return image;
}

}  // namespace virelda::media
