#pragma once
// The comparison report is plain text in titled sections:
//
//   --- GEZINNEN (2) ---
//     first entry
//     second entry
//
// An empty section shows "(geen)" in place of its entries.

#include <string>
#include <string_view>
#include <vector>

namespace virelda::merge {

// Appends the header with the number of entries, each entry indented by two
// blanks on a line of its own, and an empty line. The line feeds inside an
// entry (a note of several lines) are indented as well, so no line of an
// entry can pass for a section header. Never fails.
void write_report_section(std::string& report, std::string_view title, std::vector<std::string> lines);

}  // namespace virelda::merge
