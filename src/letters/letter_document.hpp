#pragma once
// An enquiry typeset as one document: the covering letter when it goes on
// paper, then the enclosure with its title, the kinship diagram, a sheet per
// person (facts, portrait, numbered questions with lines to answer on) and the
// photos, each with its question. Reads nothing of the tree and takes no lock:
// all of it arrives in the request.
//
// Pictures go to the engine only as JPEG copies made here, scaled to fit a
// square: 400 pixels for portraits and 700 for photos in a preview, 900 and
// 1600 in the letter that is kept. A picture that cannot be read is left out
// without a word.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

#include "app/json_args.hpp"
#include "letters/ask_request.hpp"
#include "pdf/typesetting.hpp"

namespace virelda::letters {

// The twelve languages a letter may be set in; any other code sets it in English.
[[nodiscard]] std::string letter_language(std::string_view lang);

// The picture at `path` for a letter: upright, scaled (box filter, enlarging
// too) so that its longer side is `max_side`, laid on white, as an 8-bit RGB
// JPEG of quality 85. Only a regular file is opened.
[[nodiscard]] std::expected<std::string, std::string> letter_image_jpeg(const std::filesystem::path& path,
                                                                        std::int32_t max_side);

// {"name":…,"note":…}; in an Arabic letter ("ar") each text set apart in its
// own direction.
[[nodiscard]] app::json kin_box_dict(const KinBox& box, std::string_view lang);

// The printed width in millimetres of a kinship drawing of w x h units: 0.3 mm
// a unit, reduced to at most 170 mm wide and 150 mm high; 170 for a drawing
// without a size.
[[nodiscard]] double kin_drawing_width(double w, double h);

// What the template is typeset with.
struct LetterParts {
  app::json inputs;  // the template's `sys.inputs`
  std::vector<pdf::VirtualFile> files;
  bool system_fonts = false;  // only for zh, hi, ar and bn
};

[[nodiscard]] LetterParts letter_parts(const AskRequest& request, bool for_print);

// The typeset letter, or "typst: " and the engine's description.
[[nodiscard]] std::expected<pdf::TypesetDocument, std::string> letter_document(const pdf::TypstEngine& engine,
                                                                               const AskRequest& request,
                                                                               bool for_print);

}  // namespace virelda::letters
