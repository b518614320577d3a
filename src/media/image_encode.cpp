/*
 * Converts decoded images to 8-bit sRGB, compresses them to JPEG or PNG and wraps bytes as base64
 * data addresses. Both encoders start from srgb8_with_alpha; the JPEG road then blends onto white
 * before it drops to three bands, while the PNG road keeps or adds an alpha. libvips computes
 * pixels lazily, so a broken source can fail as late as the write inside an encoder, whose try
 * block turns the exception into text. to_rgb8 and to_rgba8 let it through to their caller.
 */
#include "media/image_encode.hpp"

#include <openssl/evp.h>
#include <turbojpeg.h>

#include <algorithm>
#include <climits>
#include <memory>

#include "media/image_library.hpp"

namespace virelda::media {

namespace {

// The image in 8-bit sRGB with whatever bands it has (colour, then alpha).
vips::VImage srgb8_with_alpha(const DecodedImage& image) {
  start_image_library();
  vips::VImage out = image;
  // The sRGB tag alone is not enough: an image with one or two bands still needs its grey spread
  // over three.
  if (out.interpretation() != VIPS_INTERPRETATION_sRGB || out.bands() < 3)
    out = out.colourspace(VIPS_INTERPRETATION_sRGB);
  // The cast clips to 0..255 without scaling, so it has to follow the colour conversion.
  if (out.format() != VIPS_FORMAT_UCHAR) out = out.cast(VIPS_FORMAT_UCHAR);
  return out;
}

// A JPEG has no transparency: what is transparent shows white, as on the
// page, not the colour its pixels happen to store (black, as a rule).
vips::VImage on_white(const DecodedImage& image) {
  vips::VImage out = srgb8_with_alpha(image);
  if (!out.has_alpha()) return out;
  // A black pixel with alpha 51 becomes 255 * (1 - 51/255) = 204 in each channel; the alpha band
  // is gone afterwards.
  out = out.flatten(vips::VImage::option()->set("background", std::vector<double>{255.0, 255.0, 255.0}));
  return out.format() == VIPS_FORMAT_UCHAR ? out : out.cast(VIPS_FORMAT_UCHAR);
}

struct GFree {
  void operator()(void* data) const { g_free(data); }
};

struct TurboJpegHandle {
  void operator()(void* handle) const { tjDestroy(handle); }
};

}  // namespace

DecodedImage to_rgb8(const DecodedImage& image) {
  const vips::VImage out = srgb8_with_alpha(image);
  return out.bands() == 3 ? out : out.extract_band(0, vips::VImage::option()->set("n", 3));
}

DecodedImage to_rgba8(const DecodedImage& image) {
  vips::VImage out = srgb8_with_alpha(image);
  if (out.bands() == 4) return out;
  if (out.bands() > 4) return out.extract_band(0, vips::VImage::option()->set("n", 4));
  return out.bandjoin_const({255});
}

std::expected<std::string, std::string> encode_jpeg(const DecodedImage& image, int quality) {
  try {
    const DecodedImage rgb = to_rgb8(on_white(image));
    // At three bytes a pixel, a wider row would overflow an int row length.
    if (rgb.width() > INT_MAX / 3) return std::unexpected(std::string("Image too wide for JPEG"));
    std::size_t length = 0;
    // Runs the whole pipeline. Rows come out packed, width * 3 bytes each, which is what the pitch
    // of 0 below stands for.
    const std::unique_ptr<void, GFree> pixels(rgb.write_to_memory(&length));
    const std::unique_ptr<void, TurboJpegHandle> handle(tjInitCompress());
    if (!handle) return std::unexpected(std::string(tjGetErrorStr2(nullptr)));
    // Given a null pointer and size 0, TurboJPEG allocates the output itself, so both the failure
    // and the success branch release it with tjFree.
    unsigned char* jpeg = nullptr;
    unsigned long jpeg_size = 0;
    // Baseline tables, no progressive scans, no subsampling; libjpeg writes
    // the JFIF header for YCbCr output and nothing else.
    const int failed = tjCompress2(handle.get(), static_cast<const unsigned char*>(pixels.get()), rgb.width(), 0,
                                   rgb.height(), TJPF_RGB, &jpeg, &jpeg_size, TJSAMP_444, quality, 0);
    if (failed != 0) {
      std::string error = tjGetErrorStr2(handle.get());
      tjFree(jpeg);
      return std::unexpected(std::move(error));
    }
    std::string bytes(reinterpret_cast<const char*>(jpeg), jpeg_size);
    tjFree(jpeg);
    return bytes;
  } catch (const vips::VError& error) {
    return std::unexpected(image_error_text(error));
  }
}

std::expected<std::string, std::string> encode_png(const DecodedImage& image) {
  try {
    VipsBlob* blob = to_rgba8(image).pngsave_buffer(
        vips::VImage::option()->set("compression", 1)->set("filter", VIPS_FOREIGN_PNG_FILTER_ALL)->set("strip", true));
    std::size_t length = 0;
    const void* data = vips_blob_get(blob, &length);
    std::string bytes(static_cast<const char*>(data), length);
    // Releases the blob together with the bytes it owns, hence the copy first.
    vips_area_unref(VIPS_AREA(blob));
    return bytes;
  } catch (const vips::VError& error) {
    return std::unexpected(image_error_text(error));
  }
}

std::string base64(std::string_view bytes) {
  // EVP_EncodeBlock takes an int length: whole groups of three at a time.
  constexpr std::size_t kChunk = std::size_t{3} << 20;
  std::string out;
  // Four characters for each started group of three, plus one for the NUL that EVP_EncodeBlock
  // appends: 4 bytes need 8 + 1. The final resize cuts the NUL off, and empty input ends empty.
  out.resize((bytes.size() + 2) / 3 * 4 + 1);
  std::size_t written = 0;
  for (std::size_t at = 0; at < bytes.size(); at += kChunk) {
    const std::size_t n = std::min(kChunk, bytes.size() - at);
    // The returned count excludes the NUL, so the next block overwrites it; only the last block
    // can carry padding.
    written += static_cast<std::size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data() + written),
                                                        reinterpret_cast<const unsigned char*>(bytes.data() + at),
                                                        static_cast<int>(n)));
  }
  out.resize(written);
  return out;
}

std::string data_url(std::string_view mime, std::string_view bytes) {
  std::string url = "data:";
  url += mime;
  url += ";base64,";
  url += base64(bytes);
  return url;
}

std::expected<std::string, std::string> jpeg_data_url(const DecodedImage& image) {
  auto jpeg = encode_jpeg(image, kPreviewJpegQuality);
  if (!jpeg) return std::unexpected(std::move(jpeg.error()));
  return data_url("image/jpeg", *jpeg);
}

}  // namespace virelda::media
