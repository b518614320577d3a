#include "app/person_scope.hpp"

#include "app/read_snapshot.hpp"
#include "gedcom/node.hpp"

namespace virelda::app {

namespace {

using gedcom::Node;

struct Scope {
  std::unordered_set<std::string> seen;
  std::vector<std::string> list;

  void push(std::string_view xref) { push_if_new(seen, list, xref); }
  [[nodiscard]] bool has(std::string_view xref) const { return seen.contains(std::string(xref)); }
};

// Appends the value of the first `tag` line (the empty text for a line
// without value), when there is such a line.
void push_first(std::vector<std::string_view>& out, const Node& family, std::string_view tag) {
  if (const Node* line = family.child(tag)) out.push_back(line->value.view());
}

void push_all(std::vector<std::string_view>& out, const Node& family, std::string_view tag) {
  for (const Node& line : family.children)
    if (line.tag == tag) out.push_back(line.value.view());
}

// The families named by the person's `tag` lines that are FAM records.
std::vector<const Node*> families_of(const gedcom::RecordIndex& records, const Node& person, std::string_view tag) {
  std::vector<const Node*> families;
  for (const Node& line : person.children) {
    if (line.tag != tag) continue;
    if (const Node* family = records.find_family(line.value.view())) families.push_back(family);
  }
  return families;
}

// Father, mother, then the children, of each family in turn.
std::vector<std::string_view> members(const std::vector<const Node*>& families) {
  std::vector<std::string_view> xrefs;
  for (const Node* family : families) {
    push_first(xrefs, *family, "HUSB");
    push_first(xrefs, *family, "WIFE");
    push_all(xrefs, *family, "CHIL");
  }
  return xrefs;
}

// The next generation of one person: the parents of its first FAMC family.
std::vector<std::string_view> parents(const gedcom::RecordIndex& records, std::string_view xref) {
  std::vector<std::string_view> next;
  const Node* person = records.find_person(xref);
  const Node* famc = person != nullptr ? person->child("FAMC") : nullptr;
  const Node* family = famc != nullptr ? records.find_family(famc->value.view()) : nullptr;
  if (family != nullptr) {
    push_first(next, *family, "HUSB");
    push_first(next, *family, "WIFE");
  }
  return next;
}

// The children of all of the person's own families.
std::vector<std::string_view> children(const gedcom::RecordIndex& records, std::string_view xref) {
  std::vector<std::string_view> next;
  const Node* person = records.find_person(xref);
  if (person == nullptr) return next;
  for (const Node* family : families_of(records, *person, "FAMS")) push_all(next, *family, "CHIL");
  return next;
}

// Generation by generation from `start`. A person already in the scope is not
// listed or expanded again, so pedigree collapse and loops end the walk.
template <class Expand>
void walk_generations(Scope& scope, std::string_view start, std::uint64_t gens, const Expand& expand) {
  std::vector<std::string_view> frontier = {start};
  for (std::uint64_t generation = 0; !frontier.empty(); ++generation) {
    std::vector<std::string_view> next;
    for (std::string_view xref : frontier) {
      if (scope.has(xref)) continue;
      scope.push(xref);
      if (generation < gens) {
        for (std::string_view parent_or_child : expand(xref)) next.push_back(parent_or_child);
      }
    }
    frontier = std::move(next);
  }
}

}  // namespace

void push_if_new(std::unordered_set<std::string>& seen, std::vector<std::string>& list, std::string_view xref) {
  if (seen.emplace(xref).second) list.emplace_back(xref);
}

std::vector<std::string> collect_scope(const gedcom::Document& document, std::string_view mode, std::string_view xref,
                                       std::uint64_t gens) {
  const gedcom::RecordIndex records(document);
  return collect_scope(records, mode, xref, gens);
}

std::vector<std::string> collect_scope(const gedcom::RecordIndex& records, std::string_view mode, std::string_view xref,
                                       std::uint64_t gens) {
  Scope scope;
  if (mode == "all") {
    for (const gedcom::Record& record : records.document().records)
      if (record->tag == "INDI") scope.push(record->xref.view());
  } else if (mode == "family") {
    scope.push(xref);
    if (const Node* person = records.find_person(xref)) {
      for (std::string_view member : members(families_of(records, *person, "FAMS"))) scope.push(member);
      for (std::string_view member : members(families_of(records, *person, "FAMC"))) scope.push(member);
    }
  } else if (mode == "ancestors") {
    walk_generations(scope, xref, gens, [&](std::string_view x) { return parents(records, x); });
  } else if (mode == "descendants") {
    walk_generations(scope, xref, gens, [&](std::string_view x) { return children(records, x); });
  } else {
    scope.push(xref);
  }
  return std::move(scope.list);
}

std::expected<std::vector<PersonRow>, std::string> scope_rows(AppState& state, std::string_view mode,
                                                              std::string_view xref, std::uint64_t gens) {
  auto reading = read_snapshot(state);
  if (!reading) return std::unexpected(reading.error());
  const gedcom::RecordIndex& records = (*reading)->records;
  std::vector<PersonRow> rows;
  for (const std::string& id : collect_scope(records, mode, xref, gens)) {
    if (const Node* person = records.find_person(id)) rows.push_back(person_row((*reading)->tree, records, *person));
  }
  return rows;
}

}  // namespace virelda::app
