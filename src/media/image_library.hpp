#pragma once
// The image library (libvips) is set up once per process before any image is
// made, and its failures become error texts.

#include <string>

#include "media/image.hpp"

namespace virelda::media {

// Starts the image library the first time it is called; later calls return at
// once. Every function here that makes an image calls it first.
void start_image_library();

// The library gathers the messages of its failures in one buffer of the
// process until someone empties it, and a failure's text is that whole
// buffer: without emptying, a broken PNG after a broken JPEG answered the
// JPEG's fault. Every failure caught is therefore read or forgotten through
// these two. (Two failures at the same moment on two threads may still share
// their lines: the buffer is the library's, not the thread's.)

// The message of a failure of the image library, without the line end it
// carries, and the buffer emptied; "afbeelding niet te lezen" when the
// library left no message of its own.
[[nodiscard]] std::string image_error_text(const vips::VError& error);

// Empties the buffer after a failure that is passed over without its text.
void forget_image_error();

}  // namespace virelda::media
