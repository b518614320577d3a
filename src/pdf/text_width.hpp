#pragma once
// How wide a text prints in the charts' Libertinus Serif, so that a name is
// cut to the box it stands in, with an ellipsis, instead of running into its
// neighbour.

#include <string>
#include <string_view>

namespace virelda::pdf {

enum class Weight { Regular, Bold };

// The advance width of `text` at font size `size`, in the unit of the size.
// Characters the face has are measured; the others are counted generously
// (a full em for East Asian wide ones), so a text never prints wider.
[[nodiscard]] float text_width(std::string_view text, float size, Weight weight);

// `text` when it fits in `width`; else its longest start that fits together
// with "…" (trailing blanks dropped), or the empty text when not even the
// ellipsis fits.
[[nodiscard]] std::string fit_text(std::string_view text, float width, float size, Weight weight);

}  // namespace virelda::pdf
