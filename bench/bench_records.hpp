#pragma once
// Building generated trees for the benchmarks.

#include <initializer_list>
#include <string>
#include <string_view>

#include "gedcom/document.hpp"

namespace virelda::gedcom {

// Appends a record with these children (their levels set) to `document`.
inline void add_record(Document& document, std::string_view tag, const std::string& xref,
                       std::initializer_list<Node> children) {
  Node record(0, tag);
  record.xref = xref;
  for (const Node& child : children) record.add_child(child);
  document.records.emplace_back(std::move(record));
}

}  // namespace virelda::gedcom
