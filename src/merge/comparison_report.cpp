/*
 * Turns the findings of a prepared merge into one Dutch plain-text report and saves it. Small
 * helpers each reduce one list of the findings to display lines, and comparison_report_text joins
 * these lines with a header, the two files and the counters in a fixed order. Wording passes
 * through base::tr and its variants when the text is built, so the report follows the translation
 * in force at that moment. write_comparison_report builds the complete text in memory before it
 * hands it to the atomic write, and both the tree and the session are only read.
 */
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

// The Dutch words of a difference's kind; the caller words them.
std::string_view kind_words(ChangeKind kind) {
  // The switch has no default: NewRecord, Link and Source are named so that they visibly share the
  // general word after it. The words returned are still untranslated; difference_lines passes them
  // through base::tr.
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

// Looks at the tag of each record itself and not at its sub-lines, so an OBJE line inside a person
// is not counted as media.
std::uint64_t count_tag(const gedcom::Document& doc, std::string_view tag) {
  return static_cast<std::uint64_t>(
      std::ranges::count_if(doc.records, [tag](const gedcom::Record& record) { return record->tag == tag; }));
}

// The worded labels of the changes, in order, with ", " between them.
std::string joined_labels(const std::vector<MergeChange>& changes) {
  std::string joined;
  for (std::size_t i = 0; i < changes.size(); ++i) {
    if (i > 0) joined += ", ";
    joined += shown_label(changes[i]);
  }
  return joined;
}

// The labels of the candidates (names), in order, with " / " between them.
std::string joined_labels(const std::vector<MatchCandidate>& candidates) {
  std::string joined;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (i > 0) joined += " / ";
    joined += candidates[i].label;
  }
  return joined;
}

// Persons of the other kinds are passed over here: undecided ones go to uncertain_lines, matched
// ones with changes to difference_lines.
std::vector<std::string> new_person_lines(const MergeFindings& findings) {
  std::vector<std::string> lines;
  for (const MergePerson& person : findings.persons)
    if (person.kind == MatchKind::new_person) lines.push_back(person.label);
  return lines;
}

// compare_families drops a family without changes, so the list after the dash has at least one
// label, and the number of lines equals stats.families_changed.
std::vector<std::string> family_lines(const MergeFindings& findings) {
  std::vector<std::string> lines;
  lines.reserve(findings.families.size());
  for (const MergeFamily& family : findings.families)
    lines.push_back(fmt::format("{} — {}", shown_label(family), joined_labels(family.changes)));
  return lines;
}

// A new family is counted in families_changed as well as in families_new, so "3 (waarvan 1 nieuw)"
// means two families of the user's tree with a difference and one to be added, not four in total.
void append_summary(std::string& report, const MergeStats& stats) {
  report += base::tr("SAMENVATTING");
  report += '\n';
  const ReportField fields[] = {
      {base::tr("herkend en volledig gelijk"), std::to_string(stats.unchanged)},
      {base::tr("herkend, maar met verschil"), std::to_string(stats.changed)},
      {base::tr("staat niet in uw bestand"), std::to_string(stats.new_persons)},
      {base::tr("niet met zekerheid te koppelen"), std::to_string(stats.ambiguous)},
      {base::tr("gezinnen met een verschil"),
       base::tr_args("{n} (waarvan {m} nieuw)",
                     {{"n", std::to_string(stats.families_changed)}, {"m", std::to_string(stats.families_new)}})},
      {base::tr("foto's die u al hebt"), std::to_string(stats.media_duplicates)},
      {base::tr("foto's die erbij zouden komen"), std::to_string(stats.media_new)},
      {base::tr("foto's niet teruggevonden"), std::to_string(stats.media_missing)},
  };
  write_report_fields(report, "  ", fields);
  // Photos that are already present or could not be found offer nothing to take over, so they do
  // not hold back the closing line: with media_missing at 2 and the six counters tested here at
  // zero it still appears.
  const bool nothing_to_take = stats.new_persons == 0 && stats.changed == 0 && stats.ambiguous == 0 &&
                               stats.families_changed == 0 && stats.families_new == 0 && stats.media_new == 0;
  if (nothing_to_take) report += "\n  >> " + base::tr("Alles uit het andere bestand staat al in het uwe.") + "\n";
  report += '\n';
}

// "{n} personen, {m} gezinnen, {k} media", each count with its own plural.
std::string record_counts(std::uint64_t persons, std::uint64_t families, std::uint64_t media) {
  // The media count goes through tr_args because its wording is the same for one and for many.
  return fmt::format("{}, {}, {}", base::tr_plural(persons, "{n} persoon", "{n} personen"),
                     base::tr_plural(families, "{n} gezin", "{n} gezinnen"),
                     base::tr_args("{n} media", {{"n", std::to_string(media)}}));
}

}  // namespace

// A person labelled P with candidates A and B gives "P — 2 mogelijkheden: A / B".
std::vector<std::string> uncertain_lines(const MergeFindings& findings) {
  std::vector<std::string> lines;
  for (const MergePerson& person : findings.persons) {
    if (person.kind != MatchKind::ambiguous) continue;
    lines.push_back(fmt::format("{} — {}: {}", person.label,
                                base::tr_plural(person.candidates.size(), "{n} mogelijkheid", "{n} mogelijkheden"),
                                joined_labels(person.candidates)));
  }
  return lines;
}

std::vector<std::string> dropped_lines(const MergeFindings& findings) {
  std::vector<std::string> lines;
  lines.reserve(findings.dropped.size());
  for (const DroppedTag& dropped : findings.dropped)
    lines.push_back(fmt::format("{} x {} ({})", dropped.count, dropped.tag, shown_label(dropped)));
  return lines;
}

// Each entry is one string with line breaks inside it, not one string per change; splitting it
// would make the section count changes instead of persons. New and undecided persons have no
// counterpart in `mine` and are skipped.
std::vector<std::string> difference_lines(const MergeFindings& findings) {
  std::vector<std::string> entries;
  for (const MergePerson& person : findings.persons) {
    if (!person.mine || person.changes.empty()) continue;
    std::string entry = person.label;
    for (const MergeChange& change : person.changes) {
      // A citation change has kind Source and an empty earlier value, so it reads like "Bron bij
      // geboorte [overig]: (leeg) -> title". The test is for a truly empty value; one of blanks
      // only is shown as it is.
      entry += fmt::format("\n  {} [{}]: {} -> {}", shown_label(change), base::tr(kind_words(change.kind)),
                           change.before.empty() ? base::tr("(leeg)") : shown_before(change), shown_after(change));
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::string comparison_report_text(const store::Project& tree, const MergeFindings& findings) {
  const MergeStats& stats = findings.stats;
  std::string report = base::tr("VERGELIJKING VAN TWEE GEDCOM-BESTANDEN");
  report += '\n';
  report += base::tr("Er is niets gewijzigd; dit is alleen een overzicht.");
  report += "\n\n";
  // The user's own records are counted from the tree now, while the other file's numbers come from
  // the counters kept in the findings. A tree without a path leaves the first line of its value
  // empty, and the counts stay on the second.
  const ReportField files[] = {
      {base::tr("Uw bestand"), fmt::format("{}\n{}", tree.path ? base::path_text(*tree.path) : "",
                                           record_counts(count_tag(tree.doc, "INDI"), count_tag(tree.doc, "FAM"),
                                                         count_tag(tree.doc, "OBJE")))},
      {base::tr("Ander bestand"),
       fmt::format("{}\n{} ({}), {}", findings.source, shown_program(findings), findings.encoding,
                   record_counts(stats.persons, stats.families, stats.media))},
  };
  write_report_fields(report, "", files);
  report += '\n';
  append_summary(report, stats);
  write_report_section(report, base::tr("STAAT NIET IN UW BESTAND"), new_person_lines(findings));
  write_report_section(report, base::tr("NIET MET ZEKERHEID TE KOPPELEN"), uncertain_lines(findings));
  write_report_section(report, base::tr("HERKEND, MAAR MET EEN VERSCHIL"), difference_lines(findings));
  write_report_section(report, base::tr("GEZINNEN"), family_lines(findings));
  write_report_section(report, base::tr("RECORDS DIE DE EDITOR NIET KENT"), dropped_lines(findings));
  write_report_section(report, base::tr("NIEUWE PLAATSSCHRIJFWIJZEN"), findings.new_places);
  // Unchanged persons get a count instead of a list, so this last section is put together here and
  // not by write_report_section.
  report += "--- " + base::tr("HERKEND EN VOLLEDIG GELIJK") + " ---\n";
  report +=
      "  " + base::tr_plural(stats.unchanged, "{n} persoon; niet opgesomd.", "{n} personen; niet opgesomd.") + "\n";
  return report;
}

std::expected<std::string, std::string> write_comparison_report(const store::Project& tree,
                                                                const MergeSession& session) {
  // The time in the name keeps earlier reports; two calls that get the same timestamp share one
  // path.
  const fs::path path = store::media_base_folder(tree) / fmt::format("vergelijking-{}.txt", store::timestamp_now());
  if (auto written = store::write_file_atomically(path, comparison_report_text(tree, session.findings)); !written)
    return std::unexpected(base::tr_args("verslag: {fout}", {{"fout", written.error().text}}));
  return base::path_text(path);
}

}  // namespace virelda::merge
