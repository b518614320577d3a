#pragma once
// Debian's poppler-utils as the independent reader of the PDFs the program
// writes: pdfinfo, pdffonts and pdftoppm, run without a shell.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "pdf/child_process.hpp"
#include "pdf/typst_engine.hpp"

namespace virelda::pdf::testing {

// The tool's standard output; a failure to run it fails the test.
inline std::string run_tool(std::vector<std::string> argv) {
  auto outcome =
      run_child({.argv = std::move(argv), .environment = {}, .input = {}, .time_limit = std::chrono::minutes(2)});
  EXPECT_TRUE(outcome.has_value()) << (outcome ? "" : outcome.error());
  if (!outcome) return {};
  EXPECT_EQ(outcome->exit_code, 0) << outcome->err;
  return outcome->out;
}

// The value of one "Name: value" line of pdfinfo, e.g. "Pages" or "Page size".
inline std::string pdfinfo(const std::filesystem::path& file, const std::string& field) {
  const std::string out = run_tool({"pdfinfo", file.string()});
  const std::string mark = field + ":";
  std::size_t at = out.find("\n" + mark);
  at = out.starts_with(mark) ? 0 : (at == std::string::npos ? at : at + 1);
  if (at == std::string::npos) return {};
  std::size_t value = at + mark.size();
  while (value < out.size() && out[value] == ' ') ++value;
  return out.substr(value, out.find('\n', value) - value);
}

// The fonts pdffonts lists, by their names without the subset tag.
inline std::vector<std::string> pdf_fonts(const std::filesystem::path& file) {
  const std::string out = run_tool({"pdffonts", file.string()});
  std::vector<std::string> names;
  std::size_t line = out.find("\n---");
  line = line == std::string::npos ? out.size() : out.find('\n', line + 1);
  while (line != std::string::npos && line + 1 < out.size()) {
    const std::size_t start = line + 1;
    std::string name = out.substr(start, out.find(' ', start) - start);
    if (const std::size_t plus = name.find('+'); plus != std::string::npos) name.erase(0, plus + 1);
    names.push_back(name);
    line = out.find('\n', start);
  }
  return names;
}

// The engine the build installed, from the sources' tools folder.
inline TypstEngine engine() {
  auto found = find_typst_engine({});
  EXPECT_TRUE(found.has_value()) << (found ? "" : found.error());
  return found ? *found : TypstEngine{};
}

}  // namespace virelda::pdf::testing
