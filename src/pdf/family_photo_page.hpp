#pragma once
// One family photo as a printable picture: the photograph with a numbered
// frame around every tagged person, drawn as SVG in the photo's own pixels,
// and the texts of the page around it (title, subtitle, legend, notes). The
// family-photo PDF and the report's family-photo pages both start here.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "app/json_args.hpp"
#include "media/photo_records.hpp"

namespace virelda::pdf {

// The longest side, in pixels, at which the photograph is embedded; a larger
// photo is reduced to fit, its frames still drawn in its full pixel grid.
inline constexpr std::uint32_t kFamilyPhotoMaxSide = 2200;
inline constexpr int kFamilyPhotoJpegQuality = 88;

// The legend line of one tag; `n` is the number in the photo's label.
struct LegendEntry {
  std::int64_t n = 0;
  std::string surname;
  std::string given;
  std::string years;
};
// {"n":…,"surname":…,"given":…,"years":…}, in that order.
void to_json(app::json& out, const LegendEntry& entry);

struct FamilyPhotoPage {
  std::string svg;   // the whole SVG document, on one line
  app::json inputs;  // title, subtitle, legend, notes, in that order
};

// The last word of the birth text, and "–" with the last word of the death
// text when that has one: "1890–1951", "–1951", "1890"; a phrase in
// parentheses is no word of the date.
[[nodiscard]] std::string legend_years(std::string_view birth, std::string_view death);

// The date part (the _DATE value worded for the reader, else the estimate's
// years) and the number of tagged persons, joined by " · "; translated when
// the language is English.
[[nodiscard]] std::string family_photo_subtitle(const media::FamilyPhotoInfo& info);

// Decodes the photo at `info.path` (a regular file only, through the image
// cache), embeds it as a JPEG of at most 2200 pixels a side, and draws the
// frames and number labels of `info.tags`, numbered as the persons stand from
// left to right, as the legend lists them. The title is the photo's own, else
// (also for the name of its file, which a photo taken in gets as its title)
// "Familie {namen}" of the family names of those on it. Fails with the
// decoder's or the encoder's text. Does not look at `info.exists`: callers
// test it first.
[[nodiscard]] std::expected<FamilyPhotoPage, std::string> family_photo_svg(const media::FamilyPhotoInfo& info);

}  // namespace virelda::pdf
