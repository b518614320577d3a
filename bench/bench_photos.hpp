#pragma once
// The folder of one benchmark run and the camera photos in it.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "media/image_encode.hpp"
#include "media/image_library.hpp"
#include "store/atomic_write.hpp"

namespace virelda::bench {

// A folder made for one run, removed with everything in it at the end.
struct RunFolder {
  explicit RunFolder(std::filesystem::path made) : folder(std::move(made)) {
    std::filesystem::create_directories(folder);
  }
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;
  ~RunFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  std::filesystem::path folder;
};

// A 4000 x 3000 JPEG with detail everywhere, as a camera takes it; `seed`
// makes each one differ. Aborts when it cannot be written.
inline void write_camera_photo(const std::filesystem::path& path, int seed) {
  media::start_image_library();
  const vips::VImage xy = vips::VImage::xyz(4000, 3000);
  const vips::VImage x = xy[0];
  const vips::VImage y = xy[1];
  const vips::VImage picture =
      ((x * (3 + seed)) % 256).bandjoin((y * 5) % 256).bandjoin(((x + y) * 7) % 256).cast(VIPS_FORMAT_UCHAR);
  auto jpeg =
      media::encode_jpeg(picture.copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB)), 90);
  if (!jpeg || !store::write_file_atomically(path, *jpeg)) std::abort();
}

}  // namespace virelda::bench
