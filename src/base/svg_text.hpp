#pragma once
// SVG written as text, by the report's map and the charts: pieces of markup
// as they are, and numbers with a decimal point whatever the locale, either
// with a fixed number of decimals (rounded from the exact binary value) or as
// the shortest text that reads back as the same float, never with an
// exponent (SVG numbers in attributes here are plain decimals) and with minus
// zero written 0.
//
//   base::append_svg(out, "<rect x=\"", x, "\" width=\"", width, "\"/>");

#include <string>
#include <string_view>
#include <type_traits>

namespace virelda::base {

void append_fixed(std::string& out, float value, int decimals);
void append_fixed(std::string& out, double value, int decimals);
void append_shortest(std::string& out, float value);

[[nodiscard]] std::string fixed_text(float value, int decimals);

// Each part appended in turn: a float in its shortest form, anything else as
// a text.
template <class... Parts>
void append_svg(std::string& out, const Parts&... parts) {
  const auto one = [&out](const auto& part) {
    if constexpr (std::is_same_v<std::decay_t<decltype(part)>, float>) {
      append_shortest(out, part);
    } else {
      out += std::string_view(part);
    }
  };
  (one(parts), ...);
}

}  // namespace virelda::base
