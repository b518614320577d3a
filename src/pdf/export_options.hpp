#pragma once
// The choices of one report: the root person, the direction, how many
// generations, which parts it holds, how a box chart is laid on pages, the
// family photos at its end and where `export_pdf` writes it. Read from the
// command's argument `options`, never written back.

#include <cstdint>
#include <string>
#include <vector>

#include "app/json_args.hpp"
#include "base/text_set.hpp"
#include "pdf/report_choices.hpp"

namespace virelda::pdf {

struct ExportOptions {
  std::string xref;  // the root person, with its at-signs
  ReportDirection direction = ReportDirection::Up;
  std::uint32_t generations = 0;
  bool text = false;
  bool chart = false;
  bool photos = false;
  bool notes = false;
  PageMode page_mode = PageMode::Fit;
  bool radial = false;
  bool map = false;
  std::vector<std::string> family_photos;  // OBJE xrefs, with their at-signs
  std::string out_path;
  // Families whose partner the export package left out, so that the report
  // says so instead of calling the partner unknown. Never read from the
  // options; only the package fills it, with a set that outlives the report.
  const base::TextSet* partners_left_out = nullptr;
};

// An object keyed by field name or an array in field order; the first eight
// fields are required, the last four default to false, false, empty, empty.
// `direction` takes "up" or "down", `page_mode` "fit" or "tile"; any other
// text is refused.
bool from_json(const app::json& value, ExportOptions& options, std::string& error);

}  // namespace virelda::pdf
