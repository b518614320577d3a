/*
 * Appends parts of a plain-text report to a string the caller owns: titled sections of indented
 * entries, and fields whose values line up in one column. Text with line breaks in it keeps its
 * indentation on each further line.
 */
#include "merge/report_sections.hpp"

#include <algorithm>
#include <cstddef>

#include "base/texts.hpp"
#include "base/utf8.hpp"

namespace virelda::merge {

namespace {

constexpr std::string_view kIndent = "  ";

void append_entry(std::string& report, std::string_view entry) {
  std::size_t start = 0;
  while (true) {
    const std::size_t line_end = entry.find('\n', start);
    report += kIndent;
    // On the last line line_end is npos, and substr cuts the oversized count down to what is left.
    report += entry.substr(start, line_end - start);
    report += '\n';
    if (line_end == std::string_view::npos) return;
    start = line_end + 1;
  }
}

}  // namespace

void write_report_section(std::string& report, std::string_view title, std::vector<std::string> lines) {
  report += "--- ";
  report += title;
  report += " (";
  report += std::to_string(lines.size());
  report += ") ---\n";
  if (lines.empty()) append_entry(report, base::tr("(geen)"));
  for (const std::string& line : lines) append_entry(report, line);
  report += '\n';
}

void write_report_fields(std::string& report, std::string_view indent, std::span<const ReportField> fields) {
  std::size_t width = 0;
  for (const auto& [label, value] : fields) width = std::max(width, base::count_code_points(label));
  // The 3 is the length of " : ". With a widest label of 8 code points, values start 11 columns
  // past the indent, and so do their further lines.
  const std::string continuation = std::string(indent) + std::string(width + 3, ' ');
  for (const auto& [label, value] : fields) {
    report += indent;
    report += label;
    report.append(width - base::count_code_points(label), ' ');
    report += " : ";
    std::size_t start = 0;
    for (std::size_t end = value.find('\n'); end != std::string::npos; end = value.find('\n', start)) {
      report.append(value, start, end - start);
      report += '\n';
      report += continuation;
      start = end + 1;
    }
    report.append(value, start);
    report += '\n';
  }
}

}  // namespace virelda::merge
