#pragma once
// Pointer lines: lines whose value is another record's xref. Reading them
// never calls Record::edit, so a search through the whole tree shares every
// record with the undo snapshots instead of copying it.

#include <cstddef>
#include <string_view>

#include "gedcom/document.hpp"

namespace virelda::gedcom {

// True when a line at any depth of any record other than `except` has the
// value `xref`. Pass the record about to be deleted as `except`: its own lines
// go with it and so cannot dangle.
[[nodiscard]] bool has_pointer_to(const Document& document, std::string_view xref, const Node* except = nullptr);

// Removes the record's direct children with this tag and value (a child
// without a value counts as empty). The record is copied for writing only
// when it has such a child. Returns how many went.
std::size_t remove_pointers(Record& record, std::string_view tag, std::string_view value);

}  // namespace virelda::gedcom
