#pragma once
// Debian's poppler-utils as the independent reader of the PDFs the program
// writes: pdfinfo, pdffonts, pdfimages, pdftotext and pdftoppm, run without a
// shell; and qpdf, which checks the file's structure.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "base/child_process.hpp"
#include "pdf/typst_engine.hpp"

namespace virelda::pdf::testing {

// The tool's standard output; a failure to run it fails the test.
inline std::string run_tool(std::vector<std::string> argv) {
  auto outcome =
      base::run_child({.argv = std::move(argv), .environment = {}, .input = {}, .time_limit = std::chrono::minutes(2)});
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

// Whatever poppler (reading the file for pdfinfo) and qpdf --check say of the
// file beyond their plain answers: empty for a clean file.
inline std::string pdf_complaints(const std::filesystem::path& file) {
  std::string said;
  for (std::vector<std::string> argv : {std::vector<std::string>{"pdfinfo", file.string()},
                                        std::vector<std::string>{"qpdf", "--check", file.string()}}) {
    auto outcome =
        base::run_child({.argv = argv, .environment = {}, .input = {}, .time_limit = std::chrono::minutes(2)});
    if (!outcome) return outcome.error();
    said += outcome->err;
    if (outcome->exit_code != 0) said += argv.front() + " ended with " + std::to_string(outcome->exit_code) + "\n";
    if (argv.front() == "qpdf" && outcome->out.find("No syntax or stream encoding errors found") == std::string::npos)
      said += outcome->out;
  }
  return said;
}

// The pictures pdfimages finds in the file, as "{width}x{height}" in pixels,
// in its order; their soft masks are not counted.
inline std::vector<std::string> pdf_image_sizes(const std::filesystem::path& file) {
  std::istringstream out(run_tool({"pdfimages", "-list", file.string()}));
  std::vector<std::string> sizes;
  std::string line;
  for (int header = 0; header < 2 && std::getline(out, line); ++header) {
  }
  while (std::getline(out, line)) {
    std::istringstream row(line);
    std::string page;
    std::string number;
    std::string type;
    std::string width;
    std::string height;
    if (row >> page >> number >> type >> width >> height && type == "image") sizes.push_back(width + "x" + height);
  }
  return sizes;
}

struct WordBox {
  double x_min = 0;
  double y_min = 0;
  double x_max = 0;
  double y_max = 0;
  std::string text;
};

// The words pdftotext -bbox finds, page by page, with their boxes in points.
inline std::vector<std::vector<WordBox>> word_boxes(const std::filesystem::path& file) {
  const std::string html = run_tool({"pdftotext", "-bbox", "-enc", "UTF-8", file.string(), "-"});
  static const std::regex word(
      R"re(<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)</word>)re");
  std::vector<std::vector<WordBox>> pages;
  std::size_t at = 0;
  while ((at = html.find("<page ", at)) != std::string::npos) {
    const std::size_t end = std::min(html.find("</page>", at), html.size());
    std::vector<WordBox>& boxes = pages.emplace_back();
    const auto first = html.begin() + static_cast<std::ptrdiff_t>(at);
    const auto last = html.begin() + static_cast<std::ptrdiff_t>(end);
    for (std::sregex_iterator it(first, last, word), done; it != done; ++it) {
      boxes.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4]), (*it)[5]});
    }
    at = end;
  }
  return pages;
}

// Each pair of words of one page whose boxes overlap by more than `slack`
// points both ways, as "page {n}: «a» «b»"; words that merely touch are not
// counted.
inline std::vector<std::string> overlapping_words(const std::filesystem::path& file, double slack = 0.5) {
  std::vector<std::string> found;
  const std::vector<std::vector<WordBox>> pages = word_boxes(file);
  for (std::size_t page = 0; page < pages.size(); ++page) {
    const std::vector<WordBox>& boxes = pages[page];
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      for (std::size_t j = i + 1; j < boxes.size(); ++j) {
        const WordBox& a = boxes[i];
        const WordBox& b = boxes[j];
        const double across = std::min(a.x_max, b.x_max) - std::max(a.x_min, b.x_min);
        const double down = std::min(a.y_max, b.y_max) - std::max(a.y_min, b.y_min);
        if (across > slack && down > slack) {
          found.push_back("page " + std::to_string(page + 1) + ": «" + a.text + "» «" + b.text + "»");
        }
      }
    }
  }
  return found;
}

// The height in points of the lowest word box of the file: about 1.15 times
// the size its smallest text is printed at. 0 without words.
inline double smallest_word(const std::filesystem::path& file) {
  double smallest = 0;
  for (const std::vector<WordBox>& page : word_boxes(file)) {
    for (const WordBox& word : page) {
      const double high = word.y_max - word.y_min;
      if (smallest == 0 || high < smallest) smallest = high;
    }
  }
  return smallest;
}

// The engine the build installed, from the sources' tools folder.
inline TypstEngine engine() {
  auto found = find_typst_engine({});
  EXPECT_TRUE(found.has_value()) << (found ? "" : found.error());
  return found ? *found : TypstEngine{};
}

}  // namespace virelda::pdf::testing
