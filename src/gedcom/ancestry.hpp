#pragma once
// Walking up the tree, from persons to the families they are children of and
// from families to their parents: what a link must be checked against so that
// nobody becomes their own ancestor.

#include <span>
#include <string_view>

#include "gedcom/record_index.hpp"

namespace virelda::gedcom {

// Walks up from the xrefs in `from`: from a person (an INDI) to the families
// its FAMC lines name, from a family (a FAM) to the persons its HUSB and WIFE
// lines name, every such line counted. True when the walk meets one of
// `goals`, the starting xrefs included. Values are taken as stored; one that
// leads to no INDI or FAM ends its branch. Each xref is expanded once, so a
// loop already in the tree ends the walk, and a walk costs at most one pass of
// the index and one step per ancestor.
[[nodiscard]] bool meets_going_up(const RecordIndex& records, std::span<const std::string_view> from,
                                  std::span<const std::string_view> goals);

}  // namespace virelda::gedcom
