#pragma once
// Shaping the record list of a package: the records an exported record points
// to, notes taken out, pointers to records left behind removed, and the order
// the records are written in.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "gedcom/document.hpp"
#include "package/xref_set.hpp"

namespace virelda::package {

// A value of at least three bytes that begins and ends with "@", whose second
// byte is not "#" and that holds no blank: a pointer, whatever its tag.
[[nodiscard]] bool is_reference_value(std::string_view value);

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
// with one xref winning. The keys borrow the tree's xrefs.
using PositionMap = std::unordered_map<std::string_view, std::uint64_t>;

// The same with the xrefs of a position map as the known ones.
void prune_pointers(std::vector<gedcom::Record>& records, const PositionMap& known);
[[nodiscard]] PositionMap position_map(const std::vector<gedcom::Record>& tree);

// HEAD 0, TRLR the largest value, a record without known position just below
// it, any other its position in the tree.
[[nodiscard]] std::uint64_t record_sort_key(const gedcom::Node& record, const PositionMap& positions);

}  // namespace virelda::package
