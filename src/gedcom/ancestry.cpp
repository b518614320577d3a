#include "gedcom/ancestry.hpp"

#include <algorithm>
#include <memory_resource>
#include <unordered_set>
#include <vector>

namespace virelda::gedcom {

bool meets_going_up(const RecordIndex& records, std::span<const std::string_view> from,
                    std::span<const std::string_view> goals) {
  // Records are marked by address, which stays put while the index borrows
  // the tree; one arena holds the marks, as a long line of descent would
  // otherwise cost an allocation per ancestor.
  std::pmr::monotonic_buffer_resource arena;
  std::pmr::unordered_set<const Node*> seen(&arena);
  std::vector<std::string_view> pending(from.begin(), from.end());
  while (!pending.empty()) {
    const std::string_view xref = pending.back();
    pending.pop_back();
    if (std::ranges::find(goals, xref) != goals.end()) return true;
    const Node* record = records.find(xref);
    if (record == nullptr || !seen.insert(record).second) continue;
    const bool person = record->tag == "INDI", family = record->tag == "FAM";
    for (const Node& line : record->children) {
      if ((person && line.tag == "FAMC") || (family && (line.tag == "HUSB" || line.tag == "WIFE"))) {
        pending.push_back(line.value.view());
      }
    }
  }
  return false;
}

}  // namespace virelda::gedcom
