#pragma once
// Every photo the program looks at is read here: the format is recognised
// from the file's first bytes (never from its name), the pixels are decoded
// whole into memory and turned upright as the EXIF orientation says.
//
// On top of it, the process keeps the last decoded photo: the editor's road
// (load, many crop previews, save) and the face commands read the same photo
// again and again and decode it once. The entry is keyed by the path, the
// file's size and its modification time, so a photo changed on disk is
// decoded again instead of answering pixels that are no longer in the file.

#include <sys/stat.h>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>

#include "media/image.hpp"

namespace virelda::media {

// The most bytes the pixels of one decoded image may take: checked from the
// file's header, before anything is decoded.
inline constexpr std::uint64_t kMaxImageBytes = std::uint64_t{512} << 20;

// False when the pixels of the image whose header was read would take more
// than the limit.
[[nodiscard]] bool within_limit(const vips::VImage& header);

// A photo file open for reading. Only a regular file opens, so a path that
// names a pipe or a device never holds up a command; what is decoded is what
// was opened, whatever happens to the path meanwhile.
class ImageFile {
 public:
  // "<path>: <system error>" when the file cannot be opened.
  [[nodiscard]] static std::expected<ImageFile, std::string> open(const std::filesystem::path& path);

  ImageFile(ImageFile&& other) noexcept;
  ImageFile& operator=(ImageFile&& other) noexcept;
  ImageFile(const ImageFile&) = delete;
  ImageFile& operator=(const ImageFile&) = delete;
  ~ImageFile();

  [[nodiscard]] int descriptor() const { return fd_; }
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }
  // Size and times as the open file had them.
  [[nodiscard]] const struct stat& info() const { return info_; }

 private:
  ImageFile(int fd, std::filesystem::path path, const struct stat& info)
      : fd_(fd), path_(std::move(path)), info_(info) {}
  int fd_ = -1;
  std::filesystem::path path_;
  struct stat info_ {};
};

// The picture in `path`, upright, in the pixel format it decoded to. Fails
// with "<path>: <system error>" when the file cannot be opened, and with the
// image library's text for an unknown format, a broken or truncated file, or
// pixels of more than 512 MiB; a photo the memory cannot hold fails alone,
// with a text of its own.
[[nodiscard]] std::expected<DecodedImage, std::string> decode_image(const std::filesystem::path& path);
[[nodiscard]] std::expected<DecodedImage, std::string> decode_image(const ImageFile& file);

// The loader of a BMP file, whose pixels it reads when they are first used.
// The image library reads BMP only from memory: the headers are read first,
// and a picture over the limit or headers that describe none are refused
// before anything else is read; then only as much of the file as the picture
// needs is read (`read_bmp_header`), so a file of gigabytes that starts with
// "BM" never comes into memory whole.
[[nodiscard]] std::expected<DecodedImage, std::string> open_bmp(const ImageFile& file);

// decode_image through the one-entry cache of the last decoded photo. A call
// for the same path (compared component by component) of an unchanged file
// answers the kept image; any other call decodes without holding the cache's
// lock and, when that succeeds, puts its image in the entry. A failure leaves
// the entry as it was.
[[nodiscard]] std::expected<SharedImage, std::string> load_image_cached(const std::filesystem::path& path);

}  // namespace virelda::media
