#include "pdf/report_preview.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "base/utf8.hpp"

namespace virelda::pdf {

namespace {

// A line of the text column holds about this many characters of the 9 pt
// lines (children, notes), which wrap.
constexpr double kCharactersPerLine = 110;
// The gap below an entry, in lines.
constexpr double kEntryGap = 0.6;
// The entries of the map's lists a page holds, two lines each in two
// columns, as the lists of a register of 3000 persons came out.
constexpr double kMapEntriesPerPage = 66;

std::string_view text_at(const app::json& person, std::string_view key) {
  const auto found = person.find(key);
  return found != person.end() && found->is_string() ? std::string_view(found->get_ref<const std::string&>())
                                                     : std::string_view();
}

// The lines a wrapping text takes, one at least when it is not empty.
double wrapped_lines(std::string_view text) {
  double lines = 0;
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    if (end > start)
      lines +=
          std::ceil(static_cast<double>(base::count_code_points(text.substr(start, end - start))) / kCharactersPerLine);
    start = end + 1;
  }
  return lines;
}

}  // namespace

double entry_lines(const EntryTexts& entry) {
  double lines = 1 + kEntryGap;
  for (const std::string_view text : {entry.parents, entry.birth, entry.death}) {
    if (!text.empty()) lines += 1;
  }
  if (!entry.marriage.empty()) lines += 1 + static_cast<double>(std::ranges::count(entry.marriage, '\n'));
  lines += wrapped_lines(entry.children);
  for (const std::string_view note : entry.notes) lines += wrapped_lines(note);
  return lines;
}

double entry_lines(const app::json& person) {
  EntryTexts entry{.parents = text_at(person, "parents"),
                   .birth = text_at(person, "birth"),
                   .death = text_at(person, "death"),
                   .marriage = text_at(person, "marriage"),
                   .children = text_at(person, "children"),
                   .notes = {}};
  if (const auto notes = person.find("notes"); notes != person.end() && notes->is_array()) {
    for (const app::json& note : *notes) {
      if (note.is_string()) entry.notes.emplace_back(note.get_ref<const std::string&>());
    }
  }
  return entry_lines(entry);
}

std::size_t map_list_pages(std::size_t map_entries) {
  return static_cast<std::size_t>(std::ceil(static_cast<double>(map_entries) / kMapEntriesPerPage));
}

std::optional<PreviewCut> cut_for_preview(ReportContent& content, std::size_t pages, std::size_t map_entries,
                                          std::span<const double> lines_left_out) {
  if (!content.text) return std::nullopt;
  // Even a preview of no pages keeps a page's worth, to count from.
  const std::size_t room = std::max<std::size_t>(pages, 1) * kMaxEntriesPerPage;
  std::size_t total = lines_left_out.size();
  for (const app::json& section : content.generations) total += section.at("persons").size();
  if (total <= room) return std::nullopt;

  PreviewCut cut{.kept = 0, .total = 0, .later_pages = content.chart_pages.size()};
  std::size_t left = room;
  std::vector<app::json> kept;
  for (app::json& section : content.generations) {
    app::json& persons = section.at("persons");
    for (std::size_t i = 0; i < persons.size(); ++i) {
      const double lines = entry_lines(persons[i]);
      cut.total += lines;
      if (i < left) cut.kept += lines;
    }
    if (&section == &content.generations.back()) {
      for (const double lines : lines_left_out) cut.total += lines;
    }
    if (left == 0) continue;
    if (persons.size() > left) persons.erase(persons.begin() + static_cast<std::ptrdiff_t>(left), persons.end());
    left -= persons.size();
    kept.push_back(std::move(section));
  }
  content.generations = std::move(kept);
  content.cut = true;
  // The map's page and the pages of its lists.
  if (content.map_persons) cut.later_pages += 1 + map_list_pages(map_entries);
  cut.later_pages += content.family_photos.size();
  content.chart_pages.clear();
  content.map_persons.reset();
  content.family_photos.clear();
  return cut;
}

std::size_t estimated_pages(const PreviewCut& cut, std::size_t typeset_pages) {
  if (!(cut.kept > 0)) return typeset_pages + cut.later_pages;
  // The last page typeset is on average half full.
  const double text = std::ceil((static_cast<double>(typeset_pages) - 0.5) * cut.total / cut.kept);
  return std::max(typeset_pages, static_cast<std::size_t>(text) + cut.later_pages);
}

}  // namespace virelda::pdf
