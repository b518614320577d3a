/*
 * Composes the text that tells the user how an apply went and puts it on disk. One string grows
 * from top to bottom: fields on both files, the carried-out lines, sections on what needs a look,
 * closing notes. The session supplies what preparing found, `taken` decides how conflicts and
 * better photos are listed, and the apply result supplies what was done. That result is changed
 * only once the write has succeeded or failed.
 */
#include "merge/merge_report.hpp"

#include <filesystem>
#include <vector>

#include <fmt/format.h>

#include "base/texts.hpp"
#include "merge/comparison_report.hpp"
#include "merge/report_sections.hpp"
#include "store/atomic_write.hpp"
#include "store/media_paths.hpp"
#include "store/save.hpp"

namespace virelda::merge {

namespace {

// The entries of the sections that go through the changes of the person
// items, in the order of the persons and of their changes.
struct PersonSections {
  // One entry per change here and in `missing` and `better`, so a person can occur several times;
  // `undecided` gets at most one per person.
  std::vector<std::string> conflicts;
  std::vector<std::string> undecided;
  std::vector<std::string> missing;
  std::vector<std::string> better;
};

PersonSections person_sections(const MergeSession& session, const ChangeIds& taken) {
  PersonSections sections;
  for (const MergePerson& person : session.findings.persons) {
    // Judged per person, not per change; the changes of such a person still go through the loop
    // below.
    if (person.kind == MatchKind::ambiguous) {
      sections.undecided.push_back(fmt::format(
          "{} — {}", person.label, base::tr_plural(person.candidates.size(), "{n} mogelijkheid", "{n} mogelijkheden")));
    }
    for (const MergeChange& change : person.changes) {
      // With two conflicts a and b and only a in `taken`, b alone is listed; a fits none of the
      // later branches either.
      if (change.kind == ChangeKind::Conflict && !taken.contains(change.id)) {
        sections.conflicts.push_back(
            base::tr_args("{item} — {label}: wij {wij} / zij {zij}", {{"item", person.label},
                                                                      {"label", shown_label(change)},
                                                                      {"wij", shown_before(change)},
                                                                      {"zij", shown_after(change)}}));
      } else if (change.kind == ChangeKind::Missing) {
        // `taken` plays no part here: a missing file is listed whether or not its change is in the
        // set.
        sections.missing.push_back(fmt::format("{} — {}", person.label, shown_after(change)));
      } else if (change.kind == ChangeKind::MediaBetter && taken.contains(change.id)) {
        sections.better.push_back(base::tr_args("{item} — {bestand} kwam erbij naast de foto die er al was",
                                                {{"item", person.label}, {"bestand", shown_after(change)}}));
      }
    }
  }
  return sections;
}

}  // namespace

void append_report_section(std::string& text, std::string_view title, std::span<const std::string> entries) {
  // The text must already end in a line feed for the first one here to leave a blank line. Title X
  // with entries a and b gives "--- X (2) ---", then a and b.
  text += fmt::format("\n--- {} ({}) ---\n", title, entries.size());
  for (const std::string& entry : entries) {
    text += entry;
    text += '\n';
  }
}

std::string merge_report_text(const store::Project& project, const MergeSession& session, const ChangeIds& taken,
                              const MergeApplyResult& result) {
  const MergeFindings& findings = session.findings;
  std::string text = base::tr("VERSLAG VAN EEN SAMENVOEGING");
  text += '\n';
  // Without a project path the target field stays empty; the optional is read only after that
  // test.
  const ReportField files[] = {
      {base::tr("Bronbestand"), findings.source},
      {base::tr("Programma"), shown_program(findings)},
      {base::tr("Codering"), fmt::format("{}   GEDCOM {}", findings.encoding, findings.ged_version)},
      {base::tr("Doelbestand"), project.path ? base::path_text(*project.path) : std::string()},
  };
  write_report_fields(text, "", files);
  text += '\n';
  // These counts come from the apply result, not from the preparation's counters, which count
  // proposals the user may have left out.
  const ReportField taken_over[] = {
      {base::tr("Overgenomen"),
       fmt::format("{}, {}, {}, {}", base::tr_plural(result.applied, "{n} wijziging", "{n} wijzigingen"),
                   base::tr_plural(result.new_persons, "{n} nieuwe persoon", "{n} nieuwe personen"),
                   base::tr_plural(result.new_families, "{n} nieuw gezin", "{n} nieuwe gezinnen"),
                   base::tr_plural(result.media_copied, "{n} foto", "{n} foto's"))},
  };
  write_report_fields(text, "", taken_over);
  // This heading carries no count, so it does not go through append_report_section.
  text += "\n--- " + base::tr("WAT ER OVERGENOMEN IS") + " ---\n";
  for (const std::string& line : result.lines) {
    text += line;
    text += '\n';
  }

  const PersonSections sections = person_sections(session, taken);
  const std::vector<std::string> dropped = dropped_lines(findings);
  append_report_section(text, base::tr("NIET OVERGENOMEN (TEGENSTRIJDIG)"), sections.conflicts);
  append_report_section(text, base::tr("GEEN KEUZE GEMAAKT"), sections.undecided);
  append_report_section(text, base::tr("ONTBREKENDE BESTANDEN"), sections.missing);
  append_report_section(text, base::tr("BETERE VERSIES, ERNAAST GEZET"), sections.better);
  append_report_section(text, base::tr("RECORDS DIE DE EDITOR NIET KENT"), dropped);
  append_report_section(text, base::tr("NIEUWE PLAATSSCHRIJFWIJZEN"), findings.new_places);

  text += '\n';
  // The first count dates from the preparation, the second from the apply.
  const ReportField counts[] = {
      {base::tr("Foto's die we al hadden"), std::to_string(findings.stats.media_duplicates)},
      {base::tr("Vervallen door afhankelijkheid"), std::to_string(result.skipped_dependency)},
  };
  write_report_fields(text, "", counts);
  text += '\n';
  text += base::tr("Ongedaan maken: Ctrl+Z herstelt de hele samenvoeging.");
  text += '\n';
  if (result.snapshot) {
    text += base::tr_args("Het bestand van vóór de samenvoeging staat in {pad}", {{"pad", *result.snapshot}});
    text += '\n';
  }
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
    // The error code's own message goes first; the error's text serves only when no code is set.
    const std::string reason = error.code ? error.code.message() : error.text;
    // Only this line reports the failure: the function returns normally and `result.report` keeps
    // the value it came with.
    result.lines.push_back(base::tr_args("! verslag niet geschreven: {fout}", {{"fout", reason}}));
    return;
  }
  result.report = base::path_text(path);
}

}  // namespace virelda::merge
