#include "media/bmp_header.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "base/read_file.hpp"

namespace virelda::media {

namespace {

constexpr std::size_t kHeadBytes = 34;  // the file header and the info header up to its compression
// Pixels put further into the file than this are no picture of ours.
constexpr std::uint64_t kMaxPixelOffset = std::uint64_t{16} << 20;
constexpr std::uint32_t kCoreHeader = 12;  // the oldest info header: 16-bit sides
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;

std::uint32_t little_endian(const std::array<unsigned char, kHeadBytes>& bytes, std::size_t at, std::size_t size) {
  std::uint32_t value = 0;
  for (std::size_t i = size; i-- > 0;) value = (value << 8) | bytes[at + i];
  return value;
}

bool known_depth(std::uint32_t bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

}  // namespace

std::optional<BmpHeader> read_bmp_header(int fd) {
  std::array<unsigned char, kHeadBytes> head{};
  // A read that fails reads as a file too short to be a BMP.
  const std::size_t filled = base::read_file_start(fd, head.data(), head.size()).value_or(0);
  if (filled < 26 || head[0] != 'B' || head[1] != 'M') return std::nullopt;
  const std::uint64_t offset = little_endian(head, 10, 4);
  const std::uint32_t info_size = little_endian(head, 14, 4);
  BmpHeader header;
  std::uint32_t compression = 0;
  if (info_size == kCoreHeader) {
    header.size = {little_endian(head, 18, 2), little_endian(head, 20, 2)};
    header.bits = little_endian(head, 24, 2);
  } else {
    if (filled < kHeadBytes) return std::nullopt;
    const auto width = static_cast<std::int32_t>(little_endian(head, 18, 4));
    const auto height = static_cast<std::int32_t>(little_endian(head, 22, 4));
    if (width <= 0 || height == 0 || height == std::numeric_limits<std::int32_t>::min()) return std::nullopt;
    header.size = {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height < 0 ? -height : height)};
    header.bits = little_endian(head, 28, 2);
    compression = little_endian(head, 30, 4);
  }
  if (header.size.w == 0 || header.size.h == 0 || offset > kMaxPixelOffset) return std::nullopt;
  const std::uint64_t w = header.size.w;
  const std::uint64_t h = header.size.h;
  if (compression == kRle8 || compression == kRle4) {
    // At worst a run of one pixel in two bytes, and two bytes for each line's end and the picture's.
    header.needed = offset + 2 * w * h + 2 * h + 2;
  } else {
    // Each row is padded to whole 32-bit words. Rows of another depth (none
    // is named for pixels kept as JPEG or PNG) are taken at the deepest.
    const std::uint64_t bits = known_depth(header.bits) ? header.bits : 32;
    header.needed = offset + (w * bits + 31) / 32 * 4 * h;
  }
  return header;
}

}  // namespace virelda::media
