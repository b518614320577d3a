#pragma once
// Reading JSON that comes from outside the program: request bodies and the
// side files kept beside a tree. `json` keeps an object's keys in the order
// they came, and its own parser looks each new key up among those already
// read, so an object of many keys took time quadratic in their number (a
// body of 200,000 keys held the host for half a minute). This parser builds
// the same value in time linear in the text: each object's keys are looked up
// in a hash table while it is read.

#include <cstddef>
#include <limits>
#include <optional>
#include <string_view>

#include "app/json_args.hpp"

namespace virelda::app {

// Every level of nesting: a key given twice anywhere refuses the text.
inline constexpr std::size_t kAllLevels = std::numeric_limits<std::size_t>::max();

// The value of `text`, keys in the order they came; nothing when the text is
// no JSON or has anything but white space after the value. A key given twice
// in an object of the first `strict_levels` levels (the outermost value is
// level 1) refuses the whole text; deeper, the last value counts and stands
// at the place of the first, as json::parse reads it.
[[nodiscard]] std::optional<json> parse_json(std::string_view text, std::size_t strict_levels = 0);

}  // namespace virelda::app
