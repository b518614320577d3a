#include "media/image_scale.hpp"

#include <algorithm>

#include "media/image_library.hpp"

namespace virelda::media {

namespace {

VipsKernel kernel_of(ScaleFilter filter) {
  switch (filter) {
    case ScaleFilter::Box:
    case ScaleFilter::Linear:
      // Widened to the reduction when shrinking; enlarging blends the two
      // nearest pixels.
      return VIPS_KERNEL_LINEAR;
    case ScaleFilter::Lanczos3:
      break;
  }
  return VIPS_KERNEL_LANCZOS3;
}

// The library's options for a resize with the filter. Box and Lanczos3 shrink
// by whole blocks first (averaging each block) and let the kernel take the
// rest of the way; Linear lets the kernel do it all.
vips::VOption* resize_options(ScaleFilter filter, double vscale) {
  vips::VOption* options = vips::VImage::option()->set("vscale", vscale)->set("kernel", kernel_of(filter));
  return filter == ScaleFilter::Linear ? options->set("gap", 0.0) : options;
}

std::uint32_t width_of(const vips::VImage& image) { return static_cast<std::uint32_t>(image.width()); }
std::uint32_t height_of(const vips::VImage& image) { return static_cast<std::uint32_t>(image.height()); }

}  // namespace

DecodedImage scale_to(const DecodedImage& image, Size size, ScaleFilter filter) {
  start_image_library();
  if (width_of(image) == size.w && height_of(image) == size.h) return image;
  const double hscale = static_cast<double>(size.w) / image.width();
  const double vscale = static_cast<double>(size.h) / image.height();
  const VipsBandFormat format = image.format();
  const bool alpha = image.has_alpha();
  const double max_alpha = format == VIPS_FORMAT_USHORT ? 65535.0 : 255.0;
  vips::VImage work = alpha ? image.premultiply(vips::VImage::option()->set("max_alpha", max_alpha)) : image;
  work = work.resize(hscale, resize_options(filter, vscale));
  if (alpha) work = work.unpremultiply(vips::VImage::option()->set("max_alpha", max_alpha)).cast(format);
  // The library rounds each side on its own; a side one pixel off is cut or
  // extended by its edge so that the size is exactly the one asked for.
  if (width_of(work) != size.w || height_of(work) != size.h) {
    work = work.extract_area(0, 0, std::min(work.width(), static_cast<int>(size.w)),
                             std::min(work.height(), static_cast<int>(size.h)));
    work = work.embed(0, 0, static_cast<int>(size.w), static_cast<int>(size.h),
                      vips::VImage::option()->set("extend", VIPS_EXTEND_COPY));
  }
  return work;
}

DecodedImage shrink_to_fit(const DecodedImage& image, std::uint32_t limit, ScaleFilter filter) {
  const std::uint32_t w = width_of(image);
  const std::uint32_t h = height_of(image);
  if (std::max(w, h) <= limit) return image;
  return scale_to(image, fit_within(w, h, limit, limit), filter);
}

DecodedImage crop_clamped(const DecodedImage& image, Rect rect) {
  const Rect inside = clamp_rect(rect, width_of(image), height_of(image));
  return image.extract_area(static_cast<int>(inside.x), static_cast<int>(inside.y), static_cast<int>(inside.w),
                            static_cast<int>(inside.h));
}

}  // namespace virelda::media
