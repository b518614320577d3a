#include "merge/merge_report.hpp"

#include <filesystem>
#include <vector>

#include <fmt/format.h>

#include "base/texts.hpp"
#include "store/atomic_write.hpp"
#include "store/media_paths.hpp"
#include "store/save.hpp"

namespace virelda::merge {

namespace {

// The entries of the sections that go through the changes of the person
// items, in the order of the persons and of their changes.
struct PersonSections {
  std::vector<std::string> conflicts;
  std::vector<std::string> undecided;
  std::vector<std::string> missing;
  std::vector<std::string> better;
};

PersonSections person_sections(const MergeSession& session, const ChangeIds& taken) {
  PersonSections sections;
  for (const MergePerson& person : session.findings.persons) {
    if (person.kind == MatchKind::ambiguous)
      sections.undecided.push_back(fmt::format("{} — {} mogelijkheden", person.label, person.candidates.size()));
    for (const MergeChange& change : person.changes) {
      if (change.kind == ChangeKind::Conflict && !taken.contains(change.id))
        sections.conflicts.push_back(
            fmt::format("{} — {}: wij {} / zij {}", person.label, change.label, change.before, change.after));
      else if (change.kind == ChangeKind::Missing)
        sections.missing.push_back(fmt::format("{} — {}", person.label, change.after));
      else if (change.kind == ChangeKind::MediaBetter && taken.contains(change.id))
        sections.better.push_back(
            fmt::format("{} — {} kwam erbij naast de foto die er al was", person.label, change.after));
    }
  }
  return sections;
}

}  // namespace

void append_report_section(std::string& text, std::string_view title, std::span<const std::string> entries) {
  text += fmt::format("\n--- {} ({}) ---\n", title, entries.size());
  for (const std::string& entry : entries) {
    text += entry;
    text += '\n';
  }
}

std::string merge_report_text(const store::Project& project, const MergeSession& session, const ChangeIds& taken,
                              const MergeApplyResult& result) {
  const MergeFindings& findings = session.findings;
  std::string text = "VERSLAG VAN EEN SAMENVOEGING\n";
  text += fmt::format("Bronbestand : {}\n", findings.source);
  text += fmt::format("Programma   : {}\n", findings.program);
  text += fmt::format("Codering    : {}   GEDCOM {}\n", findings.encoding, findings.ged_version);
  text += fmt::format("Doelbestand : {}\n", project.path ? base::path_text(*project.path) : std::string());
  text += fmt::format("\nOvergenomen : {} wijzigingen, {} nieuwe personen, {} nieuwe gezinnen, {} foto's\n",
                      result.applied, result.new_persons, result.new_families, result.media_copied);
  text += "\n--- WAT ER OVERGENOMEN IS ---\n";
  for (const std::string& line : result.lines) {
    text += line;
    text += '\n';
  }

  const PersonSections sections = person_sections(session, taken);
  std::vector<std::string> dropped;
  dropped.reserve(findings.dropped.size());
  for (const DroppedTag& item : findings.dropped)
    dropped.push_back(fmt::format("{} x {} ({})", item.count, item.tag, item.label));
  append_report_section(text, "NIET OVERGENOMEN (TEGENSTRIJDIG)", sections.conflicts);
  append_report_section(text, "GEEN KEUZE GEMAAKT", sections.undecided);
  append_report_section(text, "ONTBREKENDE BESTANDEN", sections.missing);
  append_report_section(text, "BETERE VERSIES, ERNAAST GEZET", sections.better);
  append_report_section(text, "RECORDS DIE DE EDITOR NIET KENT", dropped);
  append_report_section(text, "NIEUWE PLAATSSCHRIJFWIJZEN", findings.new_places);

  text += fmt::format("\nFoto's die we al hadden : {}\n", findings.stats.media_duplicates);
  text += fmt::format("Vervallen door afhankelijkheid : {}\n", result.skipped_dependency);
  text += "\nOngedaan maken: Ctrl+Z herstelt de hele samenvoeging.\n";
  if (result.snapshot) text += fmt::format("Het bestand van vóór de samenvoeging staat in {}\n", *result.snapshot);
  return text;
}

void write_merge_report(const store::Project& project, const MergeSession& session, const ChangeIds& taken,
                        MergeApplyResult& result) {
  const std::filesystem::path path =
      store::media_base_folder(project) / fmt::format("merge-report-{}.txt", store::timestamp_now());
  const std::string text = merge_report_text(project, session, taken, result);
  auto written = store::write_file_atomically(path, text);
  if (!written) {
    const store::WriteError& error = written.error();
    const std::string reason = error.code ? error.code.message() : error.text;
    result.lines.push_back(fmt::format("! verslag niet geschreven: verslag: {}", reason));
    return;
  }
  result.report = base::path_text(path);
}

}  // namespace virelda::merge
