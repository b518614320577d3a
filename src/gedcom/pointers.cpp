/*
 * Compares line values with an xref as plain text: the search goes through whole subtrees and
 * stops at the first hit, while the removal looks at direct children.
 */
#include "gedcom/pointers.hpp"

#include <algorithm>

namespace virelda::gedcom {
namespace {

bool subtree_points_to(const Node& node, std::string_view xref) {
  if (node.value == xref) return true;
  return std::ranges::any_of(node.children, [&](const Node& child) { return subtree_points_to(child, xref); });
}

}  // namespace

bool has_pointer_to(const Document& document, std::string_view xref, const Node* except) {
  return std::ranges::any_of(document.records, [&](const Record& record) {
    // `except` is matched by address, not by xref, so it must be the node held in this document.
    return &record.get() != except && subtree_points_to(record.get(), xref);
  });
}

std::size_t remove_pointers(Record& record, std::string_view tag, std::string_view value) {
  const bool found = std::ranges::any_of(
      record->children, [&](const Node& child) { return child.tag == tag && child.value.view() == value; });
  return found ? record.edit().remove_children(tag, value) : 0;
}

}  // namespace virelda::gedcom
