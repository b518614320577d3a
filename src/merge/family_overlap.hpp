#pragma once
// How many of a list of persons are children of a family: the family
// comparison looks for the family of the open tree that holds the children of
// an incoming family.

#include <cstddef>
#include <span>
#include <string>

#include "gedcom/node.hpp"

namespace virelda::merge {

struct ChildOverlap {
  std::size_t shared = 0;       // entries of the list among the family's CHIL values
  std::size_t child_count = 0;  // the family's CHIL lines
  std::string xref;             // the family's xref with its at-signs; empty when it has none

  friend bool operator==(const ChildOverlap&, const ChildOverlap&) = default;
};

// Values compare byte for byte. An entry listed twice counts twice, so the
// count stays comparable with the length of the list the caller weighs it
// against. Never fails.
[[nodiscard]] ChildOverlap family_child_overlap(std::span<const std::string> persons, const gedcom::Node& family);

}  // namespace virelda::merge
