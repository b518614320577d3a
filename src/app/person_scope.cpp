/*
 * Turns a scope mode and a starting xref into an ordered list of xrefs, and that list into display
 * rows. Xrefs are gathered first as plain strings, through a record index that the caller passes
 * in or that is built for the one call; rows are then looked up against a snapshot of the open
 * tree.
 */
#include "app/person_scope.hpp"

#include "app/read_snapshot.hpp"
#include "gedcom/family_walks.hpp"
#include "gedcom/node.hpp"

namespace virelda::app {

namespace {

// The persons of a walk, in the order it reached them.
void push_walk(std::vector<std::string>& list, const gedcom::Walk& walk) {
  list.reserve(walk.size());
  for (const gedcom::Reached& reached : walk.reached()) list.emplace_back(reached.xref);
}

}  // namespace

void push_if_new(std::unordered_set<std::string>& seen, std::vector<std::string>& list, std::string_view xref) {
  // The insertion result tells whether the xref is new, so one look-up both tests and records it:
  // A, B, A leaves A, B in the list.
  if (seen.emplace(xref).second) list.emplace_back(xref);
}

std::vector<std::string> collect_scope(const gedcom::Document& document, std::string_view mode, std::string_view xref,
                                       std::uint64_t gens) {
  // This index lives only for the call; the result holds its own strings, so nothing refers to it
  // afterwards.
  const gedcom::RecordIndex records(document);
  return collect_scope(records, mode, xref, gens);
}

std::vector<std::string> collect_scope(const gedcom::RecordIndex& records, std::string_view mode, std::string_view xref,
                                       std::uint64_t gens) {
  std::unordered_set<std::string> seen;
  std::vector<std::string> list;
  if (mode == "all") {
    for (const gedcom::Record& record : records.document().records)
      if (record->tag == "INDI") push_if_new(seen, list, record->xref.view());
  } else if (mode == "family") {
    // Goes in before the relatives, so it stays first even if they name it again.
    push_if_new(seen, list, xref);
    for (std::string_view member : gedcom::relatives(records, xref, gedcom::Kin::Family))
      push_if_new(seen, list, member);
  } else if (mode == "ancestors") {
    push_walk(list, gedcom::walk_relatives(records, xref, gedcom::Kin::Parents, gens));
  } else if (mode == "descendants") {
    push_walk(list, gedcom::walk_relatives(records, xref, gedcom::Kin::Children, gens));
  } else {
    list.emplace_back(xref);
  }
  return list;
}

std::expected<std::vector<PersonRow>, std::string> scope_rows(AppState& state, std::string_view mode,
                                                              std::string_view xref, std::uint64_t gens) {
  // Holding `reading` keeps alive the tree and index that `records` and each `person` point into,
  // while the rows are built without the tree's lock.
  auto reading = read_snapshot(state);
  if (!reading) return std::unexpected(reading.error());
  const gedcom::RecordIndex& records = (*reading)->records;
  std::vector<PersonRow> rows;
  for (const std::string& id : collect_scope(records, mode, xref, gens)) {
    if (const gedcom::Node* person = records.find_person(id))
      rows.push_back(person_row((*reading)->tree, records, *person));
  }
  return rows;
}

}  // namespace virelda::app
