#include "base/svg_text.hpp"

#include <array>
#include <charconv>

namespace virelda::base {

namespace {

// Long enough for any float or double in fixed notation with a few decimals
// (the largest double has 309 integer digits).
using Buffer = std::array<char, 400>;

template <class Number>
void append_chars(std::string& out, Number value, int decimals) {
  Buffer buffer;
  const auto result =
      decimals < 0
          ? std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed)
          : std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
  out.append(buffer.data(), result.ptr);
}

}  // namespace

void append_fixed(std::string& out, float value, int decimals) { append_chars(out, value, decimals); }

void append_fixed(std::string& out, double value, int decimals) { append_chars(out, value, decimals); }

void append_shortest(std::string& out, float value) {
  if (value == 0.0F) value = 0.0F;  // -0 compares equal and becomes 0
  append_chars(out, value, -1);
}

std::string fixed_text(float value, int decimals) {
  std::string out;
  append_fixed(out, value, decimals);
  return out;
}

}  // namespace virelda::base
