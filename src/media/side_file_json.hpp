#pragma once
// Reading the JSON side files that photos keep in ".thumbs". A side file is
// only a cache: whatever is not exactly what was written there (broken text,
// text after the value, a key given twice) counts as no file at all, and the
// cache is built again.

#include <optional>
#include <string_view>

#include "app/json_args.hpp"

namespace virelda::media {

// The value in `text`, or nothing when it is no JSON, has anything but white
// space after it, or holds an object with a key given twice.
[[nodiscard]] std::optional<app::json> parse_side_file(std::string_view text);

}  // namespace virelda::media
