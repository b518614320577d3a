#include "media/image_library.hpp"

#include <cstdlib>
#include <mutex>
#include <string_view>

#include "base/texts.hpp"

namespace virelda::media {

void start_image_library() {
  static std::once_flag started;
  std::call_once(started, [] {
    if (VIPS_INIT("virelda") != 0) std::abort();  // only when GLib itself cannot start
    // The operation cache would keep decoded photos alive beside the one
    // decoded-image cache the program keeps on purpose; each photo is read
    // once per command road anyway.
    vips_cache_set_max(0);
  });
}

std::string image_error_text(const vips::VError& error) {
  forget_image_error();
  std::string_view text = error.what();
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
  // Some refusals (a header of zero pixels) reach the buffer only as warnings.
  if (text.empty()) return base::tr("afbeelding niet te lezen");
  return std::string(text);
}

void forget_image_error() { vips_error_clear(); }

}  // namespace virelda::media
