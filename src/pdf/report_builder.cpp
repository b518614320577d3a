/*
 * Gathers the persons around one root, upwards or downwards, into a ReportContent and has it
 * typeset. report_content checks the generation limit and the root, sets the title, then lets
 * kwartierstaat or parenteel fill that same content with text sections, chart pages and left-out
 * photos; the map's persons come last, from a walk of their own. Either branch first builds one
 * table or tree in memory and makes text, box chart and fan from it, so these agree on who is in
 * the report. build_report wraps this in a progress job, cuts the content for a preview and hands
 * it to compile_report.
 */
#include "pdf/report_builder.hpp"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

#include "app/not_found.hpp"
#include "base/progress.hpp"
#include "base/texts.hpp"
#include "gedcom/events.hpp"
#include "gedcom/family_walks.hpp"
#include "gedcom/record_index.hpp"
#include "pdf/box_chart.hpp"
#include "pdf/chart_pages.hpp"
#include "pdf/fan_chart.hpp"
#include "pdf/report_preview.hpp"

namespace virelda::pdf {

namespace {

// The place in the list is the generation, with the root as 0: 2 gives "Grootouders".
constexpr std::array<std::string_view, 8> kGenerationLabels = {
    "Proband",   "Ouders",         "Grootouders",       "Overgrootouders", "Betovergrootouders",
    "Oudouders", "Oudgrootouders", "Oudovergrootouders"};

// The size test keeps `at` from throwing: generation 7 still has a word of its own, 8 and up share
// "Voorouders".
std::string generation_label(std::uint64_t g) {
  return base::tr(g < kGenerationLabels.size() ? kGenerationLabels.at(g) : "Voorouders");
}

// The box chart's pages; a chart Fit had to cut is noted, so that the export
// can say why it takes more than one page.
void add_box_chart(BoxChartPages pages, PageMode page_mode, ReportContent& content) {
  // Several pages alone are no reason for a note: Tile spreads a chart on purpose. A Fit chart in
  // 3 pieces on 4 pages is noted as {3, 4}; pages of other charts do not count.
  if (page_mode == PageMode::Fit && pages.pieces > 1)
    content.cut_chart = CutChart{.pieces = pages.pieces, .pages = pages.pages.size()};
  // Appended, so a fan drawn afterwards follows the box chart in the document.
  std::ranges::move(pages.pages, std::back_inserter(content.chart_pages));
}

// The photos the box charts would have shown from outside the tree folder.
void note_photos_left_out(const AncestorTable& ancestors, ReportContent& content) {
  for (const auto& [number, person] : ancestors) {
    if (person.photo_left_out) note_left_out(content.left_out, *person.photo_left_out);
  }
}

// Same notes for a tree: a person first, then the partners of all families, then each child with
// its descendants before the next child.
void note_photos_left_out(const ChartNode& root, ReportContent& content) {
  const auto note = [&](const ChartPerson& person) {
    if (person.photo_left_out) note_left_out(content.left_out, *person.photo_left_out);
  };
  // In the order of the entries, without recursion however deep the tree.
  std::vector<const ChartNode*> pending = {&root};
  while (!pending.empty()) {
    const ChartNode& node = *pending.back();
    pending.pop_back();
    note(node.person);
    for (const ChartFamily& family : node.families) {
      if (family.partner) note(*family.partner);
    }
    // The stack gives back the last pushed first, so families and children go on in reverse. With
    // children a1, a2 in one family and b1 in the next, b1, a2, a1 are pushed and a1 is visited
    // first.
    for (auto family = node.families.rbegin(); family != node.families.rend(); ++family) {
      for (auto child = family->children.rbegin(); child != family->children.rend(); ++child)
        pending.push_back(&*child);
    }
  }
}

// Both tables use Kekule numbers. A marriage stands under the even number of its couple, so that
// of the root's parents is under 2.
struct Ancestry {
  AncestorTable ancestors;
  MarriageTable marriages;
};

// Generation by generation from the root through the birth families; a
// person reached along two lines stands under each number, and a loop ends at
// the generation limit.
std::expected<Ancestry, std::string> gather_ancestors(const store::Project& project, const ExportOptions& options) {
  Ancestry out;
  const gedcom::RecordIndex records(project.doc);
  // At least the root is gathered, even when the options ask for 0 generations; the text loop in
  // kwartierstaat takes the option as given and then writes no section.
  const std::uint32_t generations = std::max<std::uint32_t>(options.generations, 1);
  bool too_many = false;
  gedcom::walk_pedigree(records, options.xref, generations, [&](const gedcom::PedigreePlace& place) {
    std::optional<ChartPerson> person = chart_person(project, records, place.xref, options.photos, options.notes);
    // A place without a person to show gets no entry and does not count towards the limit.
    if (!person) return gedcom::PedigreeStep::Pass;
    // Tested before adding, so 5000 entries are accepted and the next one stops the walk. Numbers
    // are counted, not persons: someone under two numbers counts twice.
    if (out.ancestors.size() == kMaxReportEntries) {
      too_many = true;
      return gedcom::PedigreeStep::Stop;
    }
    // The parents' marriage, stored next, goes under twice this number: from person 3 it goes
    // under 6. With the limit of 31 generations the largest number doubled is 2^30 - 1, so the key
    // fits in 32 bits.
    out.ancestors.emplace(place.kekule, std::move(*person));
    // The marriage of the last generation's parents is never shown: no number past it is made.
    if (place.family != nullptr && place.generation + 1 < generations)
      out.marriages[2 * place.kekule] = date_place_text(gedcom::event_summary(*place.family, "MARR"));
    return gedcom::PedigreeStep::Take;
  });
  if (too_many) return std::unexpected(std::string(kTooManyReportEntries));
  return out;
}

std::expected<void, std::string> kwartierstaat(const store::Project& project, const ExportOptions& options,
                                               ReportContent& content) {
  auto ancestry = gather_ancestors(project, options);
  if (!ancestry) return std::unexpected(std::move(ancestry.error()));
  if (options.text) {
    // Generation g holds the numbers from 2^g up to, not including, 2^(g+1): g = 2 asks for 4 to
    // 7. The limit checked in report_content keeps these shifts within 64 bits.
    for (std::uint32_t g = 0; g < options.generations; ++g) {
      std::vector<app::json> entries =
          marriage_entries(ancestry->ancestors, ancestry->marriages, std::uint64_t{1} << g, std::uint64_t{2} << g);
      // The text ends at the first generation without entries.
      if (entries.empty()) break;
      app::json section = app::json::object();
      section["label"] =
          base::tr_args("Generatie {n} — {label}", {{"n", std::to_string(g)}, {"label", generation_label(g)}});
      section["persons"] = std::move(entries);
      content.generations.push_back(std::move(section));
    }
  }
  if (options.chart) {
    auto pages = ancestor_chart_pages(ancestry->ancestors, options.generations, options.photos, options.page_mode);
    if (!pages) return std::unexpected(std::move(pages.error()));
    add_box_chart(std::move(*pages), options.page_mode, content);
    note_photos_left_out(ancestry->ancestors, content);
  }
  // A fan chart is one picture: always one page.
  if (options.radial)
    content.chart_pages.push_back(one_chart_page(draw_ancestor_fan(ancestry->ancestors, options.generations)));
  return {};
}

std::expected<void, std::string> parenteel(const store::Project& project, const ExportOptions& options,
                                           ReportContent& content) {
  // One budget is shared by the whole tree through the pointer, so the limit holds for all
  // branches together and not for each.
  ChartBudget budget{.left = kMaxReportEntries, .exhausted = false};
  const gedcom::RecordIndex records(project.doc);
  std::optional<ChartNode> tree = build_chart_tree(project, records, options.xref, "1", 0, options.generations,
                                                   options.photos, options.notes, &budget);
  // Asked before the tree itself, so that a report that is too large is named as such and not as a
  // person not found.
  if (budget.exhausted) return std::unexpected(std::string(kTooManyReportEntries));
  if (!tree) return std::unexpected(std::string(app::kPersonNotFound));
  if (options.text) {
    std::vector<std::vector<app::json>> lists;
    report_person(*tree, lists, options.partners_left_out);
    content.generations = generation_sections(std::move(lists));
  }
  if (options.chart) {
    auto pages = descendant_chart_pages(*tree, options.photos, options.page_mode);
    if (!pages) return std::unexpected(std::move(pages.error()));
    add_box_chart(std::move(*pages), options.page_mode, content);
    note_photos_left_out(*tree, content);
  }
  if (options.radial) content.chart_pages.push_back(one_chart_page(draw_descendant_fan(*tree)));
  return {};
}

}  // namespace

// A skipped depth does not renumber the rest: with only depths 0 and 2 filled, the labels are
// "Generatie 0" and "Generatie 2".
std::vector<app::json> generation_sections(std::vector<std::vector<app::json>> lists) {
  std::vector<app::json> sections;
  for (std::size_t d = 0; d < lists.size(); ++d) {
    if (lists[d].empty()) continue;
    app::json section = app::json::object();
    section["label"] = base::tr_args("Generatie {n}", {{"n", std::to_string(d)}});
    section["persons"] = std::move(lists[d]);
    sections.push_back(std::move(section));
  }
  return sections;
}

std::expected<ReportContent, std::string> report_content(const store::Project& project, const ExportOptions& options) {
  const bool up = options.direction == ReportDirection::Up;
  // Refused before any walk, because the 32-bit numbers and the shifts in kwartierstaat rely on
  // it. Downwards only the number of entries is limited.
  if (up && options.generations > kMaxAncestorGenerations) {
    return std::unexpected(std::string(kTooManyAncestorGenerations));
  }
  // Only the name is needed here, so photo and notes are not asked for; the branches read the root
  // again with the chosen options.
  const std::optional<ChartPerson> root = chart_person(project, options.xref, false, false);
  if (!root) return std::unexpected(std::string(app::kPersonNotFound));

  ReportContent content;
  content.root = root->given + " " + root->surname;
  content.title = base::tr_args(up ? "Kwartierstaat van {naam}" : "Parenteel van {naam}", {{"naam", content.root}});
  content.up = up;
  content.text = options.text;
  content.family_photos = options.family_photos;
  // The branch writes straight into `content`; after an error the half-filled content is dropped
  // with the return.
  auto drawn = up ? kwartierstaat(project, options, content) : parenteel(project, options, content);
  if (!drawn) return std::unexpected(std::move(drawn.error()));
  if (options.map) {
    // The map shows the report's own persons: up, the birth line the
    // kwartierstaat follows.
    const gedcom::RecordIndex records(project.doc);
    // The walk counts steps from the root, not generations: 3 generations are 2 steps. 0 stays 0
    // instead of going below zero.
    const gedcom::Walk walk =
        gedcom::walk_relatives(records, options.xref, up ? gedcom::Kin::BirthParents : gedcom::Kin::Children,
                               options.generations == 0 ? 0 : options.generations - 1);
    // Once the list exists a map is asked for, even if it stays empty; without it prepare_report
    // draws none.
    std::vector<std::string>& persons = content.map_persons.emplace();
    for (const gedcom::Reached& reached : walk.reached()) persons.emplace_back(reached.xref);
  }
  return content;
}

std::expected<TypesetDocument, std::string> build_report(const store::Project& project, const ExportOptions& options,
                                                         const std::optional<std::filesystem::path>& resource_folder,
                                                         std::optional<std::size_t> preview_pages) {
  // Lives until the return, so the steps that prepare_report announces fall within this job.
  const base::ProgressJob job("Rapport opmaken (Typst)…");
  auto content = report_content(project, options);
  if (!content) return std::unexpected(std::move(content.error()));
  // This preview shows no page count, so the map's lists are not counted.
  if (preview_pages) (void)cut_for_preview(*content, *preview_pages, 0);
  // The content is moved away here, so any cut for a preview has to come before.
  auto report = compile_report(project, std::move(*content), resource_folder);
  if (!report) return std::unexpected(std::move(report.error()));
  // Only the document goes on; the list of left-out pictures in the report ends here.
  return std::move(report->document);
}

}  // namespace virelda::pdf
