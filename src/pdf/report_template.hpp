#pragma once
// The Typst markup of the report: the text sections in portrait, then the
// chart, map and family-photo pages in landscape, with the lists of places per
// life phase on portrait pages between them. Every text of the tree and every
// label comes from the named inputs, never from the markup itself.

#include <string_view>

namespace virelda::pdf {

[[nodiscard]] std::string_view report_template();

}  // namespace virelda::pdf
