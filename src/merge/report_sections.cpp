#include "merge/report_sections.hpp"

#include <cstddef>

namespace virelda::merge {

namespace {

constexpr std::string_view kIndent = "  ";

void append_entry(std::string& report, std::string_view entry) {
  std::size_t start = 0;
  while (true) {
    const std::size_t line_end = entry.find('\n', start);
    report += kIndent;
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
  if (lines.empty()) append_entry(report, "(geen)");
  for (const std::string& line : lines) append_entry(report, line);
  report += '\n';
}

}  // namespace virelda::merge
