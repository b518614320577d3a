#include "merge/comparison_report.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/texts.hpp"
#include "merge/report_sections.hpp"
#include "store/atomic_write.hpp"
#include "store/media_paths.hpp"
#include "store/save.hpp"

namespace virelda::merge {

namespace {

namespace fs = std::filesystem;

std::string_view kind_words(ChangeKind kind) {
  switch (kind) {
    case ChangeKind::Add:
      return "ontbreekt bij u";
    case ChangeKind::Conflict:
      return "tegenstrijdig";
    case ChangeKind::Refine:
      return "preciezer";
    case ChangeKind::Media:
      return "foto";
    case ChangeKind::MediaBetter:
      return "betere foto erbij";
    case ChangeKind::Missing:
      return "bestand niet gevonden";
    case ChangeKind::NewRecord:
    case ChangeKind::Link:
    case ChangeKind::Source:
      break;
  }
  return "overig";
}

std::uint64_t count_tag(const gedcom::Document& doc, std::string_view tag) {
  return static_cast<std::uint64_t>(
      std::ranges::count_if(doc.records, [tag](const gedcom::Record& record) { return record->tag == tag; }));
}

// The labels of the items (changes or candidates), in order, with
// `separator` between them.
template <class Item>
std::string joined_labels(const std::vector<Item>& items, std::string_view separator) {
  std::string joined;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) joined += separator;
    joined += items[i].label;
  }
  return joined;
}

std::vector<std::string> new_person_lines(const MergeFindings& findings) {
  std::vector<std::string> lines;
  for (const MergePerson& person : findings.persons)
    if (person.kind == MatchKind::new_person) lines.push_back(person.label);
  return lines;
}

std::vector<std::string> family_lines(const MergeFindings& findings) {
  std::vector<std::string> lines;
  lines.reserve(findings.families.size());
  for (const MergeFamily& family : findings.families)
    lines.push_back(fmt::format("{} — {}", family.label, joined_labels(family.changes, ", ")));
  return lines;
}

std::vector<std::string> dropped_lines(const MergeFindings& findings) {
  std::vector<std::string> lines;
  lines.reserve(findings.dropped.size());
  for (const DroppedTag& dropped : findings.dropped)
    lines.push_back(fmt::format("{} x {} ({})", dropped.count, dropped.tag, dropped.label));
  return lines;
}

void append_summary(std::string& report, const MergeStats& stats) {
  report += "SAMENVATTING\n";
  report += fmt::format("  herkend en volledig gelijk : {}\n", stats.unchanged);
  report += fmt::format("  herkend, maar met verschil : {}\n", stats.changed);
  report += fmt::format("  staat niet in uw bestand   : {}\n", stats.new_persons);
  report += fmt::format("  niet met zekerheid te koppelen : {}\n", stats.ambiguous);
  report +=
      fmt::format("  gezinnen met een verschil  : {} (waarvan {} nieuw)\n", stats.families_changed, stats.families_new);
  report += fmt::format("  foto's die u al hebt       : {}\n", stats.media_duplicates);
  report += fmt::format("  foto's die erbij zouden komen : {}\n", stats.media_new);
  report += fmt::format("  foto's niet teruggevonden  : {}\n", stats.media_missing);
  const bool nothing_to_take = stats.new_persons == 0 && stats.changed == 0 && stats.ambiguous == 0 &&
                               stats.families_changed == 0 && stats.families_new == 0 && stats.media_new == 0;
  if (nothing_to_take) report += "\n  >> Alles uit het andere bestand staat al in het uwe.\n";
  report += '\n';
}

}  // namespace

std::vector<std::string> uncertain_lines(const MergeFindings& findings) {
  std::vector<std::string> lines;
  for (const MergePerson& person : findings.persons) {
    if (person.kind != MatchKind::ambiguous) continue;
    lines.push_back(fmt::format("{} — {} mogelijkheden: {}", person.label, person.candidates.size(),
                                joined_labels(person.candidates, " / ")));
  }
  return lines;
}

std::vector<std::string> difference_lines(const MergeFindings& findings) {
  std::vector<std::string> entries;
  for (const MergePerson& person : findings.persons) {
    if (!person.mine || person.changes.empty()) continue;
    std::string entry = person.label;
    for (const MergeChange& change : person.changes) {
      entry += fmt::format("\n  {} [{}]: {} -> {}", change.label, kind_words(change.kind),
                           change.before.empty() ? "(leeg)" : change.before, change.after);
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::string comparison_report_text(const store::Project& tree, const MergeFindings& findings) {
  const MergeStats& stats = findings.stats;
  std::string report = "VERGELIJKING VAN TWEE GEDCOM-BESTANDEN\n";
  report += "Er is niets gewijzigd; dit is alleen een overzicht.\n\n";
  report += fmt::format("Uw bestand   : {}\n", tree.path ? base::path_text(*tree.path) : "");
  report += fmt::format("               {} personen, {} gezinnen, {} media\n", count_tag(tree.doc, "INDI"),
                        count_tag(tree.doc, "FAM"), count_tag(tree.doc, "OBJE"));
  report += fmt::format("Ander bestand: {}\n", findings.source);
  report += fmt::format("               {} ({}), {} personen, {} gezinnen, {} media\n\n", findings.program,
                        findings.encoding, stats.persons, stats.families, stats.media);
  append_summary(report, stats);
  write_report_section(report, "STAAT NIET IN UW BESTAND", new_person_lines(findings));
  write_report_section(report, "NIET MET ZEKERHEID TE KOPPELEN", uncertain_lines(findings));
  write_report_section(report, "HERKEND, MAAR MET EEN VERSCHIL", difference_lines(findings));
  write_report_section(report, "GEZINNEN", family_lines(findings));
  write_report_section(report, "RECORDS DIE DE EDITOR NIET KENT", dropped_lines(findings));
  write_report_section(report, "NIEUWE PLAATSSCHRIJFWIJZEN", findings.new_places);
  report += "--- HERKEND EN VOLLEDIG GELIJK ---\n";
  report += fmt::format("  {} personen; niet opgesomd.\n", stats.unchanged);
  return report;
}

std::expected<std::string, std::string> write_comparison_report(const store::Project& tree,
                                                                const MergeSession& session) {
  const fs::path path = store::media_base_folder(tree) / fmt::format("vergelijking-{}.txt", store::timestamp_now());
  if (auto written = store::write_file_atomically(path, comparison_report_text(tree, session.findings)); !written)
    return std::unexpected("verslag: " + written.error().text);
  return base::path_text(path);
}

}  // namespace virelda::merge
