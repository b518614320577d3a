#pragma once
// The Typst function that lays out a family photo beside its numbered legend
// and notes, shared by the family-photo page and the report's photo pages so
// both look alike. It must come before the markup that calls it.

#include <string_view>

namespace virelda::pdf {

inline constexpr std::string_view kPhotoWithLegendMarkup =
    R"typst(#let photo-with-legend(file, height, legend, notes) = grid(
  columns: (1fr, 62mm),
  column-gutter: 6mm,
  image(file, width: 100%, height: height, fit: "contain"),
  {
    set text(size: 9pt)
    for entry in legend {
      block(below: 1.6mm, {
        box(width: 6mm, baseline: 15%, rect(
          inset: 1pt,
          radius: 1pt,
          fill: rgb("#f4d67a"),
          stroke: 0.4pt,
          text(size: 7.5pt, weight: "bold", str(entry.n)),
        ))
        text(weight: "bold", upper(entry.surname)) + " " + entry.given + " " + text(fill: gray, entry.years)
      })
    }
    if notes != "" {
      v(2mm)
      text(size: 8pt, fill: rgb("#7a6a4f"), notes)
    }
  },
)
)typst";

}  // namespace virelda::pdf
