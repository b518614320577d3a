/*
 * Prunes and rewrites a GEDCOM tree in place by recursive walks over each line's children. The
 * passes that may alter a record search it read-only first and call edit() only on a hit. The hunt
 * for unused records only reads the document; removal runs that hunt afresh and erases just the
 * xrefs that it and the caller's list share. Pointers and map keys are views into the records, so
 * the tree must stay unchanged while they are in use.
 */
#include "gedcom/cleanup.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace virelda::gedcom {
namespace {

// A row applies only when tag and old value both match, byte for byte: "Jeugd" under _KIND stays
// as it is.
struct LegacyValue {
  std::string_view tag, old_value, new_value;
};

// Values that earlier versions of the program stored in Dutch.
constexpr std::array<LegacyValue, 8> kLegacyValues{{
    {"_KIND", "PORTRET", "PORTRAIT"},
    {"_KIND", "DOODSPRENTJE", "MEMORIAL_CARD"},
    {"_KIND", "GRAFSTEEN", "GRAVESTONE"},
    {"_KIND", "FAMILIEFOTO", "FAMILY_PHOTO"},
    {"_KIND", "DOCUMENT", "HISTORICAL_DOCUMENT"},
    {"TYPE", "Jeugd", "Youth"},
    {"TYPE", "Volwassen", "Adult"},
    {"FORM", "Plaats, Regio, Land", "Place, Region, Country"},
}};

// The result points into the constant table, so it outlives the overwriting of the line's own
// value. White space around an old value is ignored in the match and lost in the rewrite.
std::optional<std::string_view> current_value_for(const Node& line) {
  if (!line.value.has_value()) return std::nullopt;
  const std::string_view tag = line.tag.view();
  // A quick way out for other tags; a table row with a new tag has no effect until that tag is
  // listed here too.
  if (tag != "_KIND" && tag != "TYPE" && tag != "FORM") return std::nullopt;
  const std::string_view trimmed = trim_unicode(line.value.view());
  for (const LegacyValue& row : kLegacyValues)
    if (row.tag == tag && row.old_value == trimmed) return row.new_value;
  return std::nullopt;
}

bool has_legacy_value(const Node& line) {
  return current_value_for(line).has_value() || std::ranges::any_of(line.children, has_legacy_value);
}

// Loose on purpose: a damaged pointer still keeps its record in use.
bool is_loose_pointer(std::string_view value) {
  return value.size() >= 3 && value.front() == '@' && value.back() == '@';
}

bool is_ages_field(const Node& line) { return line.tag == "_MREL" || line.tag == "_FREL"; }

bool has_ages_field(const Node& line) {
  return std::ranges::any_of(line.children, [](const Node& c) { return is_ages_field(c) || has_ages_field(c); });
}

// Takes the visitor by reference so that one visitor serves the whole recursion; callers therefore
// pass a named lambda.
template <class Visit>
void for_each_pointer(const Node& line, Visit& visit) {
  for (const Node& c : line.children) {
    // An absent value reads as empty text and fails the length test, so it needs no check of its
    // own.
    if (is_loose_pointer(c.value.view())) visit(c.value.view());
    for_each_pointer(c, visit);
  }
}

bool is_unused_candidate(const Node& record) {
  const std::string_view tag = record.tag.view();
  return record.xref.has_value() && (tag == "NOTE" || tag == "SNOTE" || tag == "SOUR" || tag == "REPO");
}

}  // namespace

std::size_t migrate_legacy_values(Node& line) {
  std::size_t rewritten = 0;
  if (const auto value = current_value_for(line)) {
    line.value = *value;
    ++rewritten;
  }
  for (Node& c : line.children) rewritten += migrate_legacy_values(c);
  return rewritten;
}

std::size_t migrate_legacy_values(Record& record) {
  if (!has_legacy_value(*record)) return 0;
  return migrate_legacy_values(record.edit());
}

std::size_t count_ages_tags(const Node& line) {
  std::size_t found = 0;
  // Nested matches count separately: a _FREL holding an _MREL gives 2 here, while strip_mrel_frel
  // reports 1 because the inner line goes with the outer.
  for (const Node& c : line.children) found += (is_ages_field(c) ? 1 : 0) + count_ages_tags(c);
  return found;
}

std::size_t strip_mrel_frel(Node& line) {
  std::size_t removed = line.remove_children("_MREL") + line.remove_children("_FREL");
  for (Node& c : line.children) removed += strip_mrel_frel(c);
  return removed;
}

std::size_t strip_ages_remnants(Document& document) {
  // Task records go first, so one with two _MREL lines adds 1 to the total, not 3.
  std::size_t removed = std::erase_if(document.records, [](const Record& r) { return r->tag == "_TASK"; });
  for (Record& record : document.records)
    if (has_ages_field(*record)) removed += strip_mrel_frel(record.edit());
  return removed;
}

void collect_pointers(const Node& line, std::vector<std::string_view>& pointers) {
  auto append = [&](std::string_view pointer) { pointers.push_back(pointer); };
  for_each_pointer(line, append);
}

// The result is the one that rounds would give (a record stops giving its
// pointers once its xref is unused; candidates nobody else points to join the
// unused set; repeat until nothing changes), but worked out with reference
// counts: when an xref becomes unused, only the records carrying it are walked
// again, so a long chain of sources citing sources costs one pass, not one
// pass per link.
std::vector<std::string> find_unused_records(const Document& document) {
  // Records sharing an xref share one entry. A record that points to itself counts as a reference
  // and so stays in use.
  struct Candidate {
    std::size_t references = 0;
    bool unused = false;
    std::vector<std::size_t> holders;  // every record carrying this xref, whatever its tag
  };
  std::unordered_map<std::string_view, Candidate> candidates;
  const std::vector<Record>& records = document.records;
  for (const Record& record : records)
    if (is_unused_candidate(*record)) candidates.try_emplace(record->xref.view());
  if (candidates.empty()) return {};

  // Needs its own pass: a record of another tag with the same xref may stand before the candidate
  // that creates the entry.
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (!records[i]->xref.has_value()) continue;
    if (auto it = candidates.find(records[i]->xref.view()); it != candidates.end()) it->second.holders.push_back(i);
  }
  auto count_reference = [&](std::string_view pointer) {
    if (auto it = candidates.find(pointer); it != candidates.end()) ++it->second.references;
  };
  // Records without an xref count here too, but are no one's holders, so their references are
  // never dropped.
  for (const Record& record : records) for_each_pointer(*record, count_reference);

  std::vector<Candidate*> newly_unused;
  for (auto& [xref, candidate] : candidates) {
    if (candidate.references == 0) {
      candidate.unused = true;
      newly_unused.push_back(&candidate);
    }
  }
  auto drop_reference = [&](std::string_view pointer) {
    auto it = candidates.find(pointer);
    // Each entry is queued once, so its holders' pointers are subtracted once and the count cannot
    // fall below zero.
    if (it == candidates.end() || --it->second.references != 0 || it->second.unused) return;
    it->second.unused = true;
    newly_unused.push_back(&it->second);
  };
  while (!newly_unused.empty()) {
    const Candidate* gone = newly_unused.back();
    newly_unused.pop_back();
    // If unreferenced @S1@ cites @S2@ once, this walk takes @S2@ from 1 to 0 and queues it; were a
    // person citing @S2@ too, it would go from 2 to 1 and stay.
    for (std::size_t holder : gone->holders) for_each_pointer(*records[holder], drop_reference);
  }

  std::vector<std::string> unused;
  for (const Record& record : records) {
    if (!record->xref.has_value()) continue;
    auto it = candidates.find(record->xref.view());
    if (it != candidates.end() && it->second.unused) unused.emplace_back(record->xref.view());
  }
  return unused;
}

std::size_t remove_unused_records(Document& document, std::span<const std::string> xrefs) {
  if (xrefs.empty()) return 0;
  const std::vector<std::string> unused = find_unused_records(document);
  const std::unordered_set<std::string_view> unused_now(unused.begin(), unused.end());
  std::unordered_set<std::string_view> chosen;
  for (const std::string& xref : xrefs)
    if (unused_now.contains(xref)) chosen.insert(xref);
  // The chosen views point into the caller's strings, not into the records, so they stay valid
  // while records are erased.
  if (chosen.empty()) return 0;
  std::erase_if(document.records,
                [&](const Record& r) { return r->xref.has_value() && chosen.contains(r->xref.view()); });
  // Two erased records with the same xref count as one.
  return chosen.size();
}

}  // namespace virelda::gedcom
