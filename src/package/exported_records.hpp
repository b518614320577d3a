#pragma once
// Shaping the record list of a package: the records an exported record points
// to, notes taken out, pointers to records left behind removed, and the order
// the records are written in.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gedcom/document.hpp"
#include "package/xref_set.hpp"

namespace virelda::package {

// A value of at least three bytes that begins and ends with "@", whose second
// byte is not "#" and that holds no blank: a pointer, whatever its tag.
[[nodiscard]] bool is_reference_value(std::string_view value);

// Calls visit(pointer) for every pointer on the lines below `node`, in
// pre-order, repeats included; the node's own value is not read.
template <class Visit>
void for_each_reference(const gedcom::Node& node, Visit&& visit) {
  for (const gedcom::Node& line : node.children) {
    if (line.value && is_reference_value(line.value)) visit(line.value.view());
    for_each_reference(line, visit);
  }
}

// Appends every pointer on the lines below `record`, in pre-order, repeats
// included; the record's own value is not read.
void collect_references(const gedcom::Node& record, std::vector<std::string>& out);

// Removes every NOTE line at any depth below `record`, with its sub-lines.
void remove_notes(gedcom::Node& record);

// Removes, at any depth, every line pointing at a `known` xref that none of
// `records` carries, with its sub-lines. Records that lose nothing are not
// copied (they stay shared with the tree).
void prune_pointers(std::vector<gedcom::Record>& records, const XrefViews& known);

// From xref to its record's position in the tree, the later of two records
// with one xref winning: one flat table of the whole tree, built once per
// plan, that also serves as the record map and the set of known xrefs. It
// borrows the tree, which must not change while the map lives.
class PositionMap {
 public:
  explicit PositionMap(const std::vector<gedcom::Record>& tree);
  [[nodiscard]] std::optional<std::uint64_t> find(std::string_view xref) const;
  [[nodiscard]] bool contains(std::string_view xref) const { return find(xref).has_value(); }
  [[nodiscard]] bool empty() const { return filled_ == 0; }
  // How many distinct xrefs the tree holds.
  [[nodiscard]] std::size_t size() const { return filled_; }
  // What find(xref) gives for the record at `position`, whose xref it is;
  // without a look-up unless the tree holds an xref twice.
  [[nodiscard]] std::uint64_t position_of(std::uint64_t position, std::string_view xref) const {
    return duplicates_ ? *find(xref) : position;
  }

 private:
  // The xref's bytes are kept beside its position, so that a look-up reads
  // them without going through the record.
  struct Slot {
    const char* xref = nullptr;
    std::uint32_t size = 0;
    std::uint32_t hash = 0;
    std::uint64_t record = 0;  // 1 + its position; 0 for an empty slot
  };
  // The slot holding `xref`, or the empty one where it would go.
  [[nodiscard]] std::size_t slot_at(std::string_view xref, std::uint32_t hash) const;
  std::vector<Slot> slots_;
  std::size_t filled_ = 0;
  bool duplicates_ = false;
};

[[nodiscard]] inline PositionMap position_map(const std::vector<gedcom::Record>& tree) { return PositionMap(tree); }

// The same with the xrefs of a position map as the known ones.
void prune_pointers(std::vector<gedcom::Record>& records, const PositionMap& known);

// Removes, at any depth, every line whose pointer `left_behind` refuses, with
// its sub-lines; a record that loses nothing is not copied. `left_behind` is
// called from several threads at once.
void prune_pointers_if(std::vector<gedcom::Record>& records, const std::function<bool(std::string_view)>& left_behind);

// HEAD 0, TRLR the largest value, a record without known position just below
// it, any other its position in the tree.
[[nodiscard]] std::uint64_t record_sort_key(const gedcom::Node& record, const PositionMap& positions);

}  // namespace virelda::package
