/*
 * Counts how many listed persons are children of one family, using a set for the lookups.
 */
#include "merge/family_overlap.hpp"

#include <algorithm>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "gedcom/family_walks.hpp"

namespace virelda::merge {

ChildOverlap family_child_overlap(std::span<const std::string> persons, const gedcom::Node& family) {
  const std::vector<std::string_view> children = gedcom::children_in(family);
  const std::unordered_set<std::string_view> child_set(children.begin(), children.end());
  ChildOverlap overlap;
  overlap.child_count = children.size();
  // The set folds repeated CHIL lines, child_count does not: persons A, A against children A, B, B
  // give 2 shared of 3.
  overlap.shared = static_cast<std::size_t>(
      std::ranges::count_if(persons, [&](const std::string& xref) { return child_set.contains(xref); }));
  overlap.xref = family.xref.str();
  return overlap;
}

}  // namespace virelda::merge
