#pragma once
// Numbers as the report map's SVG writes them: a decimal point whatever the
// locale, either with a fixed number of decimals (rounded from the exact
// binary value) or as the shortest text that reads back as the same float,
// never with an exponent (SVG numbers in attributes here are plain decimals)
// and with minus zero written 0.

#include <string>

namespace virelda::places {

void append_fixed(std::string& out, float value, int decimals);
void append_fixed(std::string& out, double value, int decimals);
void append_shortest(std::string& out, float value);

[[nodiscard]] std::string fixed_text(float value, int decimals);

}  // namespace virelda::places
