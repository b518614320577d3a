#pragma once
// The image library (libvips) is set up once per process before any image is
// made, and its failures become error texts.

#include <string>

#include "media/image.hpp"

namespace virelda::media {

// Starts the image library the first time it is called; later calls return at
// once. Every function here that makes an image calls it first.
void start_image_library();

// The message of a failure of the image library, without the line end it
// carries.
[[nodiscard]] std::string image_error_text(const vips::VError& error);

}  // namespace virelda::media
