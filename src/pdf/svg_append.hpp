#pragma once
// Writing chart SVG as text: pieces of markup as they are, and 32-bit numbers
// in the shortest decimal form that reads back as the same float, with no
// exponent.

#include <string>
#include <string_view>
#include <type_traits>

#include "places/svg_text.hpp"

namespace virelda::pdf {

template <class... Parts>
void append_svg(std::string& out, const Parts&... parts) {
  const auto one = [&out](const auto& part) {
    if constexpr (std::is_same_v<std::decay_t<decltype(part)>, float>) {
      places::append_shortest(out, part);
    } else {
      out += std::string_view(part);
    }
  };
  (one(parts), ...);
}

}  // namespace virelda::pdf
