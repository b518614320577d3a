#pragma once
// A person's name as two files agree on it, whatever program wrote them.
// Programs move the parts of a name about: one writes "/William/ I", another
// reads the text after the surname of a name without given names as those
// given names and writes "I /William/" with "GIVN I"; one keeps a part only
// in its GIVN, SURN or NSFX line. Matching, comparing and the labels read a
// name through its parts, not through where its slashes stand.

#include <string>

#include "gedcom/node.hpp"
#include "gedcom/person.hpp"

namespace virelda::merge {

// The parts of the person's first NAME, trimmed: a part the value leaves
// empty taken from the GIVN, SURN or NSFX line under it; the text after the
// surname of a name without given names read as the given names.
[[nodiscard]] gedcom::NameParts compared_name(const gedcom::Node& person);

// "{given} /{surname}/" of compared_name: what the merge compares and writes
// as the name. The suffix is left out, as a written name keeps its own.
[[nodiscard]] std::string compared_name_text(const gedcom::Node& person);

// The whole name as the merge shows it: the surname upper-cased, the given
// names, the suffix; one blank between the parts there are ("WILLIAM I",
// "SMITH John Jr.", "Pieter").
[[nodiscard]] std::string name_label(const gedcom::NameParts& name);

}  // namespace virelda::merge
