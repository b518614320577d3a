#include "package/exported_records.hpp"

#include <limits>

namespace virelda::package {

bool is_reference_value(std::string_view value) {
  return value.size() >= 3 && value.front() == '@' && value.back() == '@' && value[1] != '#' &&
         value.find(' ') == std::string_view::npos;
}

namespace {

void collect_below(const gedcom::Node& node, std::vector<std::string>& out) {
  for (const gedcom::Node& line : node.children) {
    if (line.value && is_reference_value(line.value)) out.emplace_back(line.value.view());
    collect_below(line, out);
  }
}

// A line pointing at a record of the tree that the package leaves behind.
template <class Known>
bool points_behind(const gedcom::Node& line, const Known& known, const XrefViews& exported) {
  if (!line.value || !is_reference_value(line.value)) return false;
  const std::string_view target = line.value;
  return known.contains(target) && !exported.contains(target);
}

template <class Known>
bool has_pointer_behind(const gedcom::Node& node, const Known& known, const XrefViews& exported) {
  for (const gedcom::Node& line : node.children) {
    if (points_behind(line, known, exported) || has_pointer_behind(line, known, exported)) return true;
  }
  return false;
}

template <class Known>
void remove_pointers_behind(gedcom::Node& node, const Known& known, const XrefViews& exported) {
  std::erase_if(node.children, [&](const gedcom::Node& line) { return points_behind(line, known, exported); });
  for (gedcom::Node& line : node.children) remove_pointers_behind(line, known, exported);
}

template <class Known>
void prune(std::vector<gedcom::Record>& records, const Known& known) {
  // An edit below copies a shared record's lines but leaves the shared copy
  // alive, so these views stay valid.
  XrefViews exported;
  for (const gedcom::Record& record : records) {
    if (record->xref) exported.insert(record->xref.view());
  }
  for (gedcom::Record& record : records) {
    // Looking first keeps a record that loses nothing shared with the tree.
    if (has_pointer_behind(*record, known, exported)) remove_pointers_behind(record.edit(), known, exported);
  }
}

}  // namespace

void prune_pointers(std::vector<gedcom::Record>& records, const XrefViews& known) { prune(records, known); }

void prune_pointers(std::vector<gedcom::Record>& records, const PositionMap& known) { prune(records, known); }

void collect_references(const gedcom::Node& record, std::vector<std::string>& out) { collect_below(record, out); }

void remove_notes(gedcom::Node& record) {
  std::erase_if(record.children, [](const gedcom::Node& line) { return line.tag == "NOTE"; });
  for (gedcom::Node& line : record.children) remove_notes(line);
}

PositionMap position_map(const std::vector<gedcom::Record>& tree) {
  PositionMap positions;
  positions.reserve(tree.size());
  for (std::size_t i = 0; i < tree.size(); ++i) {
    if (tree[i]->xref) positions.insert_or_assign(tree[i]->xref.view(), std::uint64_t{i});
  }
  return positions;
}

std::uint64_t record_sort_key(const gedcom::Node& record, const PositionMap& positions) {
  constexpr std::uint64_t kLast = std::numeric_limits<std::uint64_t>::max();
  if (record.tag == "HEAD") return 0;
  if (record.tag == "TRLR") return kLast;
  if (!record.xref) return kLast - 1;
  const auto found = positions.find(record.xref.view());
  return found == positions.end() ? kLast - 1 : found->second;
}

}  // namespace virelda::package
