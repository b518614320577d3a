#pragma once
// The comparison report is plain text in titled sections:
//
//   --- GEZINNEN (2) ---
//     first entry
//     second entry
//
// An empty section shows "(geen)" in place of its entries. Labels and values
// stand in aligned fields:
//
//   Uw bestand    : tree.ged
//   Ander bestand : other.ged

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace virelda::merge {

// Appends the header with the number of entries, each entry indented by two
// blanks on a line of its own, and an empty line. The line feeds inside an
// entry (a note of several lines) are indented as well, so no line of an
// entry can pass for a section header. Never fails.
void write_report_section(std::string& report, std::string_view title, std::vector<std::string> lines);

// One label and its value.
using ReportField = std::pair<std::string, std::string>;

// Appends each field on a line of its own: `indent`, the label padded with
// blanks to the widest label (counted in characters, so the colons line up in
// any language), " : " and the value. A value of several lines continues under
// the first, aligned with it.
void write_report_fields(std::string& report, std::string_view indent, std::span<const ReportField> fields);

}  // namespace virelda::merge
