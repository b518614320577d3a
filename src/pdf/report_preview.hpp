#pragma once
// A preview shows only the first pages of a report, so it typesets only what
// those pages can hold: a register of many thousands of persons is cut after
// the entries that surely fill them, and the pages after the cut are counted,
// not made.

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "pdf/report_inputs.hpp"

namespace virelda::pdf {

// More entries than a page of the report's text can hold: an entry takes at
// least its name's line and the gap after it.
inline constexpr std::size_t kMaxEntriesPerPage = 60;

// What a cut left out: the lines the kept entries print and those of the
// whole text (entry_lines), and the pages of charts, map and family photos
// that would have followed it.
struct PreviewCut {
  double kept = 0;
  double total = 0;
  std::size_t later_pages = 0;
};

// About how many lines an entry of the report's text prints: its name, a
// line for each fact and marriage, its children and notes as they wrap, and
// the gap below it. Entries differ much (a king against a name alone), so
// the first entries of a register are no sample of the rest by their count.
[[nodiscard]] double entry_lines(const app::json& person);

// The texts of an entry that take lines, for an entry counted without being
// made (a register's entries past a preview's pages); the same count.
struct EntryTexts {
  std::string_view parents;
  std::string_view birth;
  std::string_view death;
  std::string_view marriage;
  std::string_view children;
  std::vector<std::string_view> notes;
};
[[nodiscard]] double entry_lines(const EntryTexts& entry);

// Cuts `content` to what its first `pages` pages show: when its text has more
// entries than those pages can hold, the entries past that many are dropped,
// and with them the charts, the map and the family photos that follow the
// text, counted as pages: the map's lists by their `map_entries`
// (map_list_entries). Nothing when all of it stays. `lines_left_out` are
// the lines of the entries that follow the last section's and were never
// made, in order: they count as entries of that section.
[[nodiscard]] std::optional<PreviewCut> cut_for_preview(ReportContent& content, std::size_t pages,
                                                        std::size_t map_entries,
                                                        std::span<const double> lines_left_out = {});

// The pages the map's lists take for so many entries, in two columns.
[[nodiscard]] std::size_t map_list_pages(std::size_t map_entries);

// The page count of the whole report from that of its cut form: the text's
// pages in proportion to its lines (the last page counted half), and the
// pages after it. At least the pages typeset.
[[nodiscard]] std::size_t estimated_pages(const PreviewCut& cut, std::size_t typeset_pages);

}  // namespace virelda::pdf
