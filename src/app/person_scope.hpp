#pragma once
// A person scope: the persons an operation works on, chosen from one starting
// person by a mode. "all" is every person of the tree; "family" the person,
// its partners and children, then its parents and siblings; "ancestors" and
// "descendants" walk `gens` generations from the person, through every parent
// family (the family walks of gedcom/family_walks.hpp); any other mode (the
// page's "person" among them) is the person alone.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "app/app_state.hpp"
#include "app/person_row.hpp"
#include "gedcom/document.hpp"
#include "gedcom/record_index.hpp"

namespace virelda::app {

// Appends `xref` to `list` unless `seen` already holds it.
void push_if_new(std::unordered_set<std::string>& seen, std::vector<std::string>& list, std::string_view xref);

// The xrefs of the scope, each once, in the order the walk first met them.
// Values are taken as stored and need not lead to a record. Each person is
// expanded at most once, so the walk ends whatever `gens` is, loops included.
[[nodiscard]] std::vector<std::string> collect_scope(const gedcom::Document& document, std::string_view mode,
                                                     std::string_view xref, std::uint64_t gens);
// The same, with the look-ups of a command that goes on reading the tree.
[[nodiscard]] std::vector<std::string> collect_scope(const gedcom::RecordIndex& records, std::string_view mode,
                                                     std::string_view xref, std::uint64_t gens);

// The body of scope_persons: the rows of the scope's persons in scope order;
// xrefs that lead to no INDI are left out. Locks the open tree ("geen bestand
// geopend").
[[nodiscard]] std::expected<std::vector<PersonRow>, std::string> scope_rows(AppState& state, std::string_view mode,
                                                                            std::string_view xref, std::uint64_t gens);
}  // namespace virelda::app
