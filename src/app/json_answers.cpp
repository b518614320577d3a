#include "app/json_answers.hpp"

#include <charconv>
#include <cmath>

namespace virelda::app {

json float_json(float value) {
  if (!std::isfinite(value)) return nullptr;
  // The JSON writer prints the shortest text of a double; the double nearest
  // to the float's own shortest text prints as that text.
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, value);
  double shortest = 0;
  const auto read = std::from_chars(text, written.ptr, shortest);
  if (written.ec != std::errc() || read.ec != std::errc() || static_cast<float>(shortest) != value)
    return static_cast<double>(value);
  return shortest;
}

}  // namespace virelda::app
