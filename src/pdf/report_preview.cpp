#include "pdf/report_preview.hpp"

#include <algorithm>
#include <cmath>

namespace virelda::pdf {

std::optional<PreviewCut> cut_for_preview(ReportContent& content, std::size_t pages) {
  if (!content.text) return std::nullopt;
  // Even a preview of no pages keeps a page's worth, to count from.
  const std::size_t room = std::max<std::size_t>(pages, 1) * kMaxEntriesPerPage;
  std::size_t total = 0;
  for (const app::json& section : content.generations) total += section.at("persons").size();
  if (total <= room) return std::nullopt;

  PreviewCut cut{.kept = room, .total = total, .later_pages = content.chart_pages.size()};
  std::size_t left = room;
  std::vector<app::json> kept;
  for (app::json& section : content.generations) {
    if (left == 0) break;
    app::json& persons = section.at("persons");
    if (persons.size() > left) persons.erase(persons.begin() + static_cast<std::ptrdiff_t>(left), persons.end());
    left -= persons.size();
    kept.push_back(std::move(section));
  }
  content.generations = std::move(kept);
  content.cut = true;
  // The map's page and the page of its lists.
  if (content.map_persons) cut.later_pages += 2;
  cut.later_pages += content.family_photos.size();
  content.chart_pages.clear();
  content.map_persons.reset();
  content.family_photos.clear();
  return cut;
}

std::size_t estimated_pages(const PreviewCut& cut, std::size_t typeset_pages) {
  if (cut.kept == 0) return typeset_pages + cut.later_pages;
  // The last page typeset is on average half full.
  const double text = std::ceil((static_cast<double>(typeset_pages) - 0.5) * static_cast<double>(cut.total) /
                                static_cast<double>(cut.kept));
  return std::max(typeset_pages, static_cast<std::size_t>(text) + cut.later_pages);
}

}  // namespace virelda::pdf
