#include "merge/citations.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <tuple>

#include "base/utf8.hpp"
#include "gedcom/person.hpp"
#include "media/side_file_key.hpp"

namespace virelda::merge {

namespace {

// Shown texts of sources are cut to this many characters; pages are not.
constexpr std::size_t kShownChars = 80;

// Lines that link to other records or remark on the record rather than state
// a fact of it; citations under them are not the record's citations.
constexpr std::array<std::string_view, 9> kNotFacts = {"NOTE", "OBJE", "FAMC", "FAMS", "CHIL",
                                                       "HUSB", "WIFE", "ASSO", "ALIA"};

// Two citations are equal when these three are, byte for byte.
using CitationTriple = std::tuple<std::string_view, std::string_view, std::string_view>;

CitationTriple triple(const Citation& citation) { return {citation.fact, citation.key, citation.page}; }

std::string_view citation_label(std::string_view fact) {
  if (fact == "BIRT") return "Bron bij geboorte";
  if (fact == "CHR" || fact == "BAPM") return "Bron bij doop";
  if (fact == "DEAT") return "Bron bij overlijden";
  if (fact == "BURI" || fact == "CREM") return "Bron bij begrafenis";
  if (fact == "MARR") return "Bron bij huwelijk";
  if (fact == "DIV") return "Bron bij scheiding";
  if (fact == "OCCU") return "Bron bij beroep";
  return "Bronvermelding";
}

// SipHash-1-3 (zero keys) of "{source key}|{page key}" and the end byte 0xFF,
// its low 48 bits as 12 lower-case hexadecimal digits. It depends on the
// files' contents only, so a preview made again keeps its ids.
std::string citation_fingerprint(const Citation& citation) {
  std::string bytes = citation.key;
  bytes += '|';
  bytes += citation.page;
  bytes += '\xFF';
  constexpr std::uint64_t kLow48 = (std::uint64_t{1} << 48U) - 1;
  return fmt::format("{:012x}", media::siphash13(bytes) & kLow48);
}

// The text without its leading and trailing white space; a view into it.
std::string_view trimmed(const std::string& text) { return gedcom::trim_unicode(text); }

// What the change shows: the cited source's title, or the citation's own text,
// and the page of its first PAGE line (its own value, without continuations).
std::string citation_after(const std::vector<gedcom::Record>& records, const gedcom::Node& line) {
  const std::string_view value = gedcom::trim_unicode(line.value.view());
  std::string text;
  if (!value.empty() && value.front() == '@') {
    text = source_title(records, value);
  } else {
    const std::string full = line.full_text();
    text = base::first_code_points(trimmed(full), kShownChars);
  }
  const gedcom::Node* page_line = line.child("PAGE");
  const std::string_view page = page_line != nullptr ? gedcom::trim_unicode(page_line->value.view()) : "";
  if (!page.empty()) {
    text += " \u2014 ";
    text += page;
  }
  return text;
}

}  // namespace

std::vector<Citation> collect_citations(const std::vector<gedcom::Record>& records,
                                        std::span<const gedcom::Node> lines) {
  std::vector<Citation> citations;
  for (const gedcom::Node& line : lines) {
    if (line.tag == "SOUR") {
      collect_citation(records, citations, "", line);
      continue;
    }
    if (std::ranges::find(kNotFacts, line.tag.view()) != kNotFacts.end()) continue;
    for (const gedcom::Node& child : line.children) {
      if (child.tag == "SOUR") collect_citation(records, citations, line.tag.view(), child);
    }
  }
  return citations;
}

std::vector<MergeChange> compare_citations(std::string_view owner, const std::optional<CitationCounterpart>& mine,
                                           const std::vector<gedcom::Record>& incoming_records,
                                           std::span<const gedcom::Node> incoming_lines, MergeStats& stats,
                                           MergeSideTables& tables, UniqueIds& ids) {
  std::vector<Citation> my_citations;
  if (mine) my_citations = collect_citations(mine->records, mine->record.children);
  std::set<CitationTriple> have;
  for (const Citation& citation : my_citations) have.insert(triple(citation));

  const std::vector<Citation> incoming = collect_citations(incoming_records, incoming_lines);
  std::set<CitationTriple> proposed;
  std::vector<MergeChange> changes;
  for (const Citation& citation : incoming) {
    if (have.contains(triple(citation)) || !proposed.insert(triple(citation)).second) continue;
    std::string id = ids.claim(fmt::format("{}|SOUR:{}:{}", owner, citation.fact, citation_fingerprint(citation)));
    ++stats.additions;
    tables.citations.insert_or_assign(id, TakenCitation{citation.fact, *citation.node});
    changes.push_back(new_change(std::move(id), ChangeKind::Source, TakeCitation{}, citation_label(citation.fact), "",
                                 citation_after(incoming_records, *citation.node)));
  }
  return changes;
}

std::string source_title(const std::vector<gedcom::Record>& records, std::string_view xref) {
  const gedcom::Record* record = gedcom::find_record(records, xref);
  if (record == nullptr) return std::string(xref);
  const gedcom::Node& source = record->get();
  std::string found;
  // Only the first line of each tag counts; a blank one is not passed over.
  for (const std::string_view tag : {"TITL", "ABBR", "TEXT"}) {
    const gedcom::Node* line = source.child(tag);
    if (line == nullptr) continue;
    found = line->full_text();
    if (!trimmed(found).empty()) break;
  }
  if (trimmed(found).empty()) {
    for (const gedcom::Node* note : gedcom::note_children(source)) {
      found = gedcom::note_text(records, *note);
      if (!trimmed(found).empty()) break;
    }
  }
  if (trimmed(found).empty()) return std::string(xref);
  return std::string(base::first_code_points(trimmed(found), kShownChars));
}

}  // namespace virelda::merge
