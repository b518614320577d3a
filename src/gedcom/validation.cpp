#include "gedcom/validation.hpp"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "base/ascii_case.hpp"
#include "base/parallel_ranges.hpp"
#include "base/utf8.hpp"
#include "base/worker_pool.hpp"
#include "gedcom/cleanup.hpp"
#include "gedcom/date.hpp"
#include "gedcom/duplicate_families.hpp"
#include "gedcom/events.hpp"
#include "gedcom/family_walks.hpp"
#include "gedcom/record_index.hpp"

namespace virelda::gedcom {
namespace {

constexpr std::string_view kDanglingPointer = "{tag} verwijst naar onbestaand record {x}";
constexpr std::string_view kUnreadableDate = "{tag}-datum niet als datum herkend: \"{d}\"";
constexpr std::string_view kDeathBeforeBirth = "overleden ({d}) vóór geboorte ({b})";
constexpr std::string_view kHighAge = "leeftijd {n} jaar";
constexpr std::string_view kParentAge = "{wie} was {n} jaar bij de geboorte";
constexpr std::string_view kMissingSex = "geslacht ontbreekt";
constexpr std::string_view kEmptyFamily = "leeg gezin";
constexpr std::string_view kDuplicateFamily = "gezin {b} is waarschijnlijk hetzelfde huwelijk als {a}";
constexpr std::string_view kUnusedRecord = "{wat} wordt nergens gebruikt: \"{label}\"";
constexpr std::string_view kAbsolutePath = "foto met een absoluut pad buiten de map van de stamboom: {pad}";

constexpr std::size_t kLabelLength = 80;

// Records checked by one thread at least: fewer are checked faster on one.
constexpr std::size_t kRecordsPerCheck = 8192;

// A longer life than this is more likely a wrong date than a real age.
constexpr std::int64_t kMaxAge = 110;
// A parent younger or older than this at a child's birth is suspicious.
constexpr std::int64_t kMinParentAge = 13;
constexpr std::int64_t kMaxParentAge = 70;

// The loose pointer test: any text of three or more characters between two
// at-signs, blanks included, so that damaged pointers are reported too.
bool looks_like_pointer(std::string_view value) {
  return value.size() >= 3 && value.front() == '@' && value.back() == '@';
}

std::string fill_template(std::string_view template_text, const IssueArgs& args) {
  std::string text(template_text);
  for (const auto& [key, value] : args) {
    const std::string placeholder = "{" + key + "}";
    // Search on after the inserted value, so a value holding its own
    // placeholder is not filled again by the same argument.
    for (std::size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size())) {
      text.replace(at, placeholder.size(), value);
    }
  }
  return text;
}

// The pointer check of `line` and its sub-lines; `known` tells whether a
// record carries an xref.
template <class Known>
void check_pointers(const Node& line, std::string_view record_id, const Known& known, std::vector<Issue>& issues) {
  const std::string_view value = line.value.view();
  if (looks_like_pointer(value) && value != "@VOID@" && line.tag != "_REC" && !known(value)) {
    issues.push_back(make_plain_issue(record_id, kSeverityError, kDanglingPointer,
                                      {{"tag", line.tag.str()}, {"x", std::string(value)}}));
  }
  for (const Node& child : line.children) check_pointers(child, record_id, known, issues);
}

using Year = std::optional<std::int32_t>;

YearSpan birth_years(const Node& person) {
  const std::optional<EventSummary> birth = birth_summary(person);
  return birth ? year_span(birth->date) : YearSpan{};
}

YearSpan death_years(const Node& person) {
  const std::optional<EventSummary> death = death_summary(person);
  return death ? year_span(death->date) : YearSpan{};
}

// The difference of two years, none when either is open.
std::optional<std::int64_t> years_between(Year from, Year to) {
  if (!from || !to) return std::nullopt;
  return std::int64_t{*to} - *from;
}

void check_unreadable_dates(const Node& person, std::string_view xref, std::vector<Issue>& issues) {
  for (const std::string_view tag : {"BIRT", "CHR", "DEAT", "BURI"}) {
    const Node* event = person.child(tag);
    if (event == nullptr) continue;
    std::string date = event_date_text(*event);
    if (date.empty() || !parse_date(date).is<GedcomDate::Text>()) continue;
    issues.push_back(
        make_plain_issue(xref, kSeverityInfo, kUnreadableDate, {{"tag", std::string(tag)}, {"d", std::move(date)}}));
  }
}

// Only what holds for every year the dates allow is reported: a death before
// the earliest birth, an age above the limit even at the shortest life. A
// date open on the side that counts gives no finding.
void check_lifespan(const YearSpan& born, const YearSpan& died, std::string_view xref, std::vector<Issue>& issues) {
  if (const auto latest = years_between(born.first, died.last); latest && *latest < 0) {
    issues.push_back(make_plain_issue(xref, kSeverityError, kDeathBeforeBirth,
                                      {{"d", std::to_string(*died.last)}, {"b", std::to_string(*born.first)}}));
  } else if (const auto shortest = years_between(born.last, died.first); shortest && *shortest > kMaxAge) {
    issues.push_back(make_plain_issue(xref, kSeverityWarning, kHighAge, {{"n", std::to_string(*shortest)}}));
  }
}

void check_missing_sex(const Node& person, std::string_view xref, std::vector<Issue>& issues) {
  const Node* sex = person.child("SEX");
  if (sex == nullptr || sex->value.empty()) issues.push_back(make_plain_issue(xref, kSeverityInfo, kMissingSex, {}));
}

// A parent's age at the birth is reported when it is too low even at its
// highest (the parent's earliest birth, the child's latest) or too high even
// at its lowest; an open date on that side gives no age and no finding.
void check_parent_ages(const Node& person, const YearSpan& born, const RecordIndex& index, std::string_view xref,
                       std::vector<Issue>& issues) {
  if (!born.first && !born.last) return;
  for (const Node* family : parent_families(index, person)) {
    const Couple couple = couple_of(*family);
    for (const auto& [parent_xref, role] : {std::pair{couple.husband, "vader"}, std::pair{couple.wife, "moeder"}}) {
      if (!parent_xref) continue;
      const Node* parent = index.find_person(*parent_xref);
      if (parent == nullptr || parent->children.empty()) continue;
      const YearSpan parent_born = birth_years(*parent);
      std::optional<std::int64_t> age;
      if (const auto oldest = years_between(parent_born.first, born.last); oldest && *oldest < kMinParentAge) {
        age = oldest;
      } else if (const auto youngest = years_between(parent_born.last, born.first);
                 youngest && *youngest > kMaxParentAge) {
        age = youngest;
      }
      if (!age) continue;
      issues.push_back(
          make_plain_issue(xref, kSeverityWarning, kParentAge, {{"wie", role}, {"n", std::to_string(*age)}}));
    }
  }
}

void check_person(const Node& person, const RecordIndex& index, std::vector<Issue>& issues) {
  const std::string_view xref = person.xref.view();
  const YearSpan born = birth_years(person);
  check_unreadable_dates(person, xref, issues);
  check_lifespan(born, death_years(person), xref, issues);
  check_missing_sex(person, xref, issues);
  check_parent_ages(person, born, index, xref, issues);
}

void check_empty_family(const Node& family, std::vector<Issue>& issues) {
  if (family.child("HUSB") != nullptr || family.child("WIFE") != nullptr || family.child("CHIL") != nullptr) return;
  issues.push_back(make_plain_issue(family.xref.view(), kSeverityWarning, kEmptyFamily, {}));
}

// Names the husband both copies share, else the duplicate's wife, else the
// duplicate family itself, so the finding shows up under a person if it can.
std::string duplicate_family_subject(const Node& kept, const Node& duplicate, std::string_view duplicate_xref) {
  const Node* kept_husband = kept.child("HUSB");
  const Node* duplicate_husband = duplicate.child("HUSB");
  if (kept_husband != nullptr && duplicate_husband != nullptr &&
      kept_husband->value.view() == duplicate_husband->value.view()) {
    return kept_husband->value.str();
  }
  if (const Node* wife = duplicate.child("WIFE")) return wife->value.str();
  return std::string(duplicate_xref);
}

void report_duplicate_families(const RecordIndex& index, const std::vector<std::pair<std::string, std::string>>& pairs,
                               std::vector<Issue>& issues) {
  for (const auto& [kept_xref, duplicate_xref] : pairs) {
    const Node* kept = index.find(kept_xref, "FAM");
    const Node* duplicate = index.find(duplicate_xref, "FAM");
    if (kept == nullptr || duplicate == nullptr) continue;
    issues.push_back(make_issue(std::string(kCodeDuplicateFamily),
                                duplicate_family_subject(*kept, *duplicate, duplicate_xref), kSeverityWarning,
                                kDuplicateFamily, {{"b", duplicate_xref}, {"a", kept_xref}}));
  }
}

// What the user recognises an unused record by: its title, abbreviation or
// name, else the first line of its text that is not blank.
std::string unused_record_label(const Node& record) {
  for (const std::string_view tag : {"TITL", "ABBR", "NAME"}) {
    const std::string_view label = trim_unicode(record.child_value(tag));
    if (!label.empty()) return std::string(base::first_code_points(label, kLabelLength));
  }
  const std::string text = record.full_text();
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    // Trimming also drops the CR of a CR LF line end.
    const std::string_view line = trim_unicode(rest.substr(0, end));
    if (!line.empty()) return std::string(base::first_code_points(line, kLabelLength));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return {};
}

std::string_view unused_record_kind(const Node& record) {
  if (record.tag == "SOUR") return "bron";
  if (record.tag == "REPO") return "archief";
  return "notitie";
}

void report_unused_records(const RecordIndex& index, const std::vector<std::string>& xrefs,
                           std::vector<Issue>& issues) {
  for (const std::string& xref : xrefs) {
    const Node* record = index.find(xref);
    if (record == nullptr) continue;
    issues.push_back(
        make_issue(std::string(kCodeUnused), xref, kSeverityInfo, kUnusedRecord,
                   {{"wat", std::string(unused_record_kind(*record))}, {"label", unused_record_label(*record)}}));
  }
}

// Judged by the form of the text alone: a drive letter with a separator, a
// network share, a root path or a file URL. "C:foto.jpg" is drive-relative.
bool is_absolute_media_path(std::string_view path) {
  if (path.size() >= 3 && base::is_ascii_letter(path[0]) && path[1] == ':' && (path[2] == '/' || path[2] == '\\')) {
    return true;
  }
  return path.starts_with("\\\\") || path.starts_with('/') || (path.size() >= 5 && path.starts_with("file:"));
}

void check_media_paths(const Node& media, std::vector<Issue>& issues) {
  for (const Node& file : media.children) {
    if (file.tag != "FILE" || !file.value.has_value() || !is_absolute_media_path(file.value.view())) continue;
    issues.push_back(make_issue(std::string(kCodeAbsolutePath), media.xref.str(), kSeverityWarning, kAbsolutePath,
                                {{"pad", file.value.str()}}));
  }
}

}  // namespace

Issue make_issue(std::string code, std::string xref, std::string_view severity, std::string_view template_text,
                 IssueArgs args) {
  Issue issue;
  issue.xref = std::move(xref);
  issue.message = fill_template(template_text, args);
  issue.args = std::move(args);
  issue.code = std::move(code);
  issue.severity = severity;
  issue.template_text = template_text;
  return issue;
}

Issue make_plain_issue(std::string_view xref, std::string_view severity, std::string_view template_text,
                       IssueArgs args) {
  return make_issue({}, std::string(xref), severity, template_text, std::move(args));
}

void check_node(const Node& line, std::string_view record_id, const KnownXrefs& known_xrefs,
                std::vector<Issue>& issues) {
  check_pointers(
      line, record_id, [&](std::string_view xref) { return known_xrefs.contains(xref); }, issues);
}

std::vector<Issue> check_document(const Document& document) {
  const RecordIndex index(document);
  return check_document(document, index);
}

std::vector<Issue> check_document(const Document& document, const RecordIndex& index) {
  // The checks of one record at a time run on every processor, each piece of
  // the records into lists of its own, joined in record order afterwards; the
  // checks across the whole tree run beside them. The findings come out in
  // the order one pass after another gives.
  struct Found {
    std::vector<Issue> pointers;
    std::vector<Issue> persons;
    std::vector<Issue> families;
    std::vector<Issue> media;
  };
  index.complete();  // shared by the threads below, which only read it
  std::vector<std::pair<std::string, std::string>> duplicates;
  std::vector<std::string> unused;
  std::vector<Found> pieces(base::piece_count(document.records.size(), kRecordsPerCheck));
  // The index answers the first record of an xref, so any record that
  // carries it makes a pointer good, as a set of all xrefs would.
  const auto known = [&](std::string_view xref) { return index.find(xref) != nullptr; };
  const auto check_records = [&](std::size_t piece, std::size_t begin, std::size_t end) {
    Found& found = pieces[piece];
    for (std::size_t i = begin; i < end; ++i) {
      const Node& record = *document.records[i];
      const std::string_view record_id = record.xref.has_value() ? record.xref.view() : record.tag.view();
      for (const Node& line : record.children) check_pointers(line, record_id, known, found.pointers);
      if (record.tag == "INDI") check_person(record, index, found.persons);
      if (record.tag == "FAM") check_empty_family(record, found.families);
      if (record.tag == "OBJE") check_media_paths(record, found.media);
    }
  };
  base::run_together([&] { duplicates = find_duplicate_families(document); },
                     [&] { unused = find_unused_records(document); },
                     [&] { base::parallel_ranges(document.records.size(), kRecordsPerCheck, check_records); });
  std::vector<Issue> issues;
  const auto join = [&](std::vector<Issue> Found::*list) {
    for (Found& piece : pieces) std::move((piece.*list).begin(), (piece.*list).end(), std::back_inserter(issues));
  };
  join(&Found::pointers);
  join(&Found::persons);
  join(&Found::families);
  report_duplicate_families(index, duplicates, issues);
  report_unused_records(index, unused, issues);
  join(&Found::media);
  return issues;
}

}  // namespace virelda::gedcom
