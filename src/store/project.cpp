#include "store/project.hpp"

#include <atomic>
#include <stdexcept>
#include <unordered_map>

#include "base/read_file.hpp"
#include "base/texts.hpp"
#include "gedcom/cleanup.hpp"
#include "gedcom/reader.hpp"
#include "gedcom/record_index.hpp"
#include "store/backup.hpp"
#include "store/gedcom7_in.hpp"
#include "store/gedcom7_media.hpp"
#include "store/save.hpp"

namespace virelda::store {

namespace {

// The header, empty submitter and trailer of a new tree.
constexpr std::string_view kNewTreeText =
    "0 HEAD\r\n"
    "1 SOUR Virelda\r\n"
    "1 GEDC\r\n"
    "2 VERS 5.5.1\r\n"
    "2 FORM LINEAGE-LINKED\r\n"
    "1 CHAR UTF-8\r\n"
    "1 SUBM @SUBM@\r\n"
    "0 @SUBM@ SUBM\r\n"
    "1 NAME \r\n"
    "0 TRLR\r\n";

constexpr std::string_view kJoinedLine = "regel {n}: geen GEDCOM-regel, als tekst bij de regel ervoor gevoegd";
constexpr std::string_view kJoinedLines = "regels {a}-{b}: geen GEDCOM-regels, als tekst bij de regel ervoor gevoegd";
constexpr std::string_view kDuplicateXref = "{x} staat voor {n} records; een verwijzing ernaar komt bij het eerste uit";
constexpr std::string_view kIndentedLine = "regel {n} is ingesprongen en als GEDCOM-regel gelezen";
constexpr std::string_view kIndentedLines =
    "{n} regels zijn ingesprongen en als GEDCOM-regels gelezen, de eerste is regel {eerste}";
constexpr std::string_view kUtf8AgainstCharset = "het bestand noemt tekenset {naam}, maar is UTF-8 en zo gelezen";
constexpr std::string_view kUtf8WithoutCharset = "het bestand noemt geen tekenset, maar is UTF-8 en zo gelezen";

// One finding for each run of joined lines, so a pasted text of many lines is
// told once.
void tell_joined_lines(const std::vector<std::size_t>& lines, std::vector<LoadFinding>& findings) {
  for (std::size_t i = 0; i < lines.size();) {
    std::size_t last = i;
    while (last + 1 < lines.size() && lines[last + 1] == lines[last] + 1) ++last;
    if (last == i)
      findings.push_back({kJoinedLine, {{"n", std::to_string(lines[i])}}});
    else
      findings.push_back({kJoinedLines, {{"a", std::to_string(lines[i])}, {"b", std::to_string(lines[last])}}});
    i = last + 1;
  }
}

// What the reader read otherwise than the file says: indented lines, and
// UTF-8 that the header does not declare.
void tell_reading(const gedcom::ReadReport& report, std::vector<LoadFinding>& findings) {
  if (report.indented_lines == 1)
    findings.push_back({kIndentedLine, {{"n", std::to_string(report.first_indented_line)}}});
  else if (report.indented_lines > 1)
    findings.push_back(
        {kIndentedLines,
         {{"n", std::to_string(report.indented_lines)}, {"eerste", std::to_string(report.first_indented_line)}}});
  if (report.utf8_not_declared) {
    if (report.utf8_not_declared->empty())
      findings.push_back({kUtf8WithoutCharset, {}});
    else
      findings.push_back({kUtf8AgainstCharset, {{"naam", *report.utf8_not_declared}}});
  }
}

// Records that share an xref: every look-up finds the first of them.
void tell_duplicate_xrefs(const gedcom::Document& doc, std::vector<LoadFinding>& findings) {
  // The index holds the first record of each xref; only a later one differs.
  // Shared xrefs are rare, so only they are counted in a map.
  const gedcom::RecordIndex index(doc);
  std::unordered_map<std::string_view, std::size_t> later;
  std::vector<std::string_view> order;  // each shared xref once, as first met again
  for (const gedcom::Record& record : doc.records) {
    if (!record->xref.has_value() || index.find(record->xref.view()) == &record.get()) continue;
    if (later[record->xref.view()]++ == 0) order.push_back(record->xref.view());
  }
  for (std::string_view xref : order)
    findings.push_back({kDuplicateXref, {{"x", std::string(xref)}, {"n", std::to_string(later[xref] + 1)}}});
}

std::size_t total_lines(const std::vector<Snapshot>& stack) {
  std::size_t total = 0;
  for (const Snapshot& s : stack) total += s.line_count();
  return total;
}

}  // namespace

std::size_t Snapshot::line_count() const {
  if (!lines) lines = doc.count();
  return *lines;
}

std::vector<LoadFinding> reading_findings(const gedcom::ReadReport& report) {
  std::vector<LoadFinding> findings;
  tell_reading(report, findings);
  tell_joined_lines(report.joined_lines, findings);
  return findings;
}

std::string shown_finding(const LoadFinding& finding) {
  std::vector<base::TextArg> args;
  args.reserve(finding.values.size());
  for (const auto& [name, value] : finding.values) args.push_back({name, value});
  return base::tr_args(finding.text, args);
}

bool declares_gedcom7(const gedcom::Document& doc) {
  for (const gedcom::Record& record : doc.records) {
    if (record->tag != "HEAD") continue;
    const gedcom::Node* gedc = record->child("GEDC");
    if (gedc == nullptr) return false;
    const std::string_view version = gedcom::trim_unicode(gedc->child_value("VERS"));
    return !version.empty() && version.front() == '7';
  }
  return false;
}

namespace {

std::expected<Project, std::string> project_from(std::expected<gedcom::Document, gedcom::ParseError> parsed,
                                                 const gedcom::ReadReport& report) {
  if (!parsed) return std::unexpected(gedcom::parse_error_message(parsed.error()));

  Project project;
  project.findings = reading_findings(report);
  tell_duplicate_xrefs(*parsed, project.findings);
  if (declares_gedcom7(*parsed)) {
    project.doc = from_gedcom7(std::move(*parsed));
    project.v551 = false;
  } else {
    project.doc = std::move(*parsed);
    project.v551 = true;
  }
  // A photo written inline (a FILE under the OBJE line itself, as 5.5.1
  // allows) becomes the media record that saving makes of it anyway, so that
  // the person's media, the reports and the packages show it from the start.
  // The tree says the same as the file, so it is not marked changed; the file
  // itself changes only when the tree is saved.
  (void)extract_inline_media(project.doc, InlineMedia::WithLines);
  for (gedcom::Record& record : project.doc.records) {
    project.migrated += gedcom::migrate_legacy_values(record);
    if (record->tag == "_TASK") ++project.ages;
    project.ages += gedcom::count_ages_tags(*record);
  }
  project.dirty = project.migrated > 0;
  return project;
}

}  // namespace

std::expected<Project, std::string> project_from_bytes(std::string_view bytes) {
  gedcom::ReadReport report;
  auto parsed = gedcom::parse_gedcom(bytes, report);
  return project_from(std::move(parsed), report);
}

std::expected<Project, std::string> open_document(const std::filesystem::path& path) {
  auto bytes = base::read_whole_file(path);
  if (!bytes) return std::unexpected(base::path_text(path) + ": " + bytes.error().message());
  FileFingerprint read = fingerprint_of(*bytes);
  // The bytes go to the reader, which frees them once they are decoded.
  gedcom::ReadReport report;
  auto project = project_from(gedcom::parse_owned_gedcom(std::move(*bytes), report), report);
  if (!project) return project;
  project->path = path;
  project->on_disk = std::move(read);
  remove_stale_save_files(path);
  remove_stale_backup_files(path);
  return project;
}

std::uint64_t next_revision() {
  static std::atomic<std::uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

Project new_project() {
  auto parsed = gedcom::parse_gedcom(kNewTreeText);
  if (!parsed) throw std::logic_error("ingebouwde header");
  Project project;
  project.doc = std::move(*parsed);
  project.doc.encoding = gedcom::TextEncoding::Utf8;
  project.dirty = true;
  return project;
}

void push_undo_snapshot(Project& project) { push_undo_snapshot(project, project.doc); }

void push_undo_snapshot(Project& project, gedcom::Document before) {
  touch(project);
  ++project.edits;
  project.undo.push_back(Snapshot{std::move(before), std::nullopt});
  while (true) {
    if (project.undo.size() > kMaxUndoSnapshots) {
      project.undo.erase(project.undo.begin());
      continue;
    }
    if (project.undo.size() < 2) break;
    if (total_lines(project.undo) <= kMaxUndoLines) break;
    project.undo.erase(project.undo.begin());
  }
  project.redo.clear();
  project.dirty = true;
}

namespace {

// One step through the history: the newest entry of `from` becomes the tree,
// and the tree itself (moved, not copied) goes onto `to`.
void step(Project& project, std::vector<Snapshot>& from, std::vector<Snapshot>& to) {
  if (from.empty()) return;
  Snapshot taken = std::move(from.back());
  from.pop_back();
  to.push_back(Snapshot{std::move(project.doc), std::nullopt});
  project.doc = std::move(taken.doc);
  touch(project);
  ++project.edits;
  project.dirty = true;
}

}  // namespace

void undo_step(Project& project) { step(project, project.undo, project.redo); }

void redo_step(Project& project) { step(project, project.redo, project.undo); }

RecordCounts count_records(const gedcom::Document& doc) {
  RecordCounts counts;
  for (const gedcom::Record& record : doc.records) {
    if (record->tag == "INDI")
      ++counts.individuals;
    else if (record->tag == "FAM")
      ++counts.families;
    else if (record->tag == "OBJE")
      ++counts.media;
  }
  return counts;
}

Status build_status(const Project& project) { return build_status(project, count_records(project.doc)); }

Status build_status(const Project& project, const RecordCounts& counts) {
  Status status;
  if (project.path) {
    status.path = base::path_text(*project.path);
    if (project.path->has_filename()) status.file_name = base::path_text(project.path->filename());
  }
  status.dirty = project.dirty;
  status.can_undo = !project.undo.empty();
  status.can_redo = !project.redo.empty();
  status.individuals = counts.individuals;
  status.families = counts.families;
  status.media = counts.media;
  status.encoding = std::string(gedcom::encoding_name(project.doc.encoding));
  status.migrated = project.migrated;
  status.ages = project.ages;
  status.v551 = project.v551 && project.path.has_value();
  status.revision = project.revision;
  for (const LoadFinding& finding : project.findings) status.findings.push_back(shown_finding(finding));
  return status;
}

nlohmann::ordered_json serialize_status(const Status& s) {
  nlohmann::ordered_json j;
  j["path"] = s.path ? nlohmann::ordered_json(*s.path) : nullptr;
  j["file_name"] = s.file_name ? nlohmann::ordered_json(*s.file_name) : nullptr;
  j["dirty"] = s.dirty;
  j["can_undo"] = s.can_undo;
  j["can_redo"] = s.can_redo;
  j["individuals"] = s.individuals;
  j["families"] = s.families;
  j["media"] = s.media;
  j["encoding"] = s.encoding;
  j["migrated"] = s.migrated;
  j["ages"] = s.ages;
  j["revision"] = s.revision;
  j["v551"] = s.v551;
  j["findings"] = s.findings;
  return j;
}

}  // namespace virelda::store
