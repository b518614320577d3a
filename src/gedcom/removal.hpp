#pragma once
// Deleting persons and families together with the pointers that would
// otherwise dangle, and undoing a single child link.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "gedcom/document.hpp"

namespace virelda::gedcom {

// Deletes the record carrying `person` and every HUSB, WIFE and CHIL line of
// a FAM that points to it. A family that lost a line and has no member left
// is deleted too, with the FAMC and FAMS lines of persons pointing to it; each
// gives the report "leeg gezin {xref} verwijderd", in document order.
// Empty when the person does not exist.
std::vector<std::string> remove_person(Document& document, std::string_view person);

// Deletes a FAM and the FAMS of its spouses and FAMC of its children that
// point to it. Returns the number of CHIL lines it had; 0 when `family` is
// not a FAM, and then nothing changes.
std::size_t remove_family(Document& document, std::string_view family);

// Removes the family's CHIL lines to the child and the child's FAMC lines to
// the family; each half also when the other record is missing.
void detach_child(Document& document, std::string_view family, std::string_view child);

}  // namespace virelda::gedcom
