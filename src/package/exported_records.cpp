/*
 * Cuts the pointers a package cannot follow out of its records, and gives records their place in
 * the output. Pruning first gathers the xrefs that the list itself carries, then walks the records
 * in parallel and drops the lines whose target is known but not among them. PositionMap, a hash
 * table with open addressing, is filled in its constructor and only read afterwards; it answers
 * both which xrefs are known and where a record stood in the tree.
 */
#include "package/exported_records.hpp"

#include <algorithm>
#include <bit>
#include <limits>

#include "base/parallel_ranges.hpp"

namespace virelda::package {

// The size test comes first so that front, back and value[1] exist; "@@" already fails on it.
bool is_reference_value(std::string_view value) {
  return value.size() >= 3 && value.front() == '@' && value.back() == '@' && value[1] != '#' &&
         value.find(' ') == std::string_view::npos;
}

namespace {

using LeftBehind = std::function<bool(std::string_view)>;

// Enough records that a thread's start is worth it.
constexpr std::size_t kRecordsPerScan = 8192;

// A line pointing at a record that the package leaves behind.
bool points_behind(const gedcom::Node& line, const LeftBehind& left_behind) {
  return line.value && is_reference_value(line.value) && left_behind(line.value.view());
}

bool has_pointer_behind(const gedcom::Node& node, const LeftBehind& left_behind) {
  return std::ranges::any_of(node.children, [&](const gedcom::Node& line) {
    return points_behind(line, left_behind) || has_pointer_behind(line, left_behind);
  });
}

// Erasing before descending spares a walk through sub-lines that go anyway. A line that loses all
// its sub-lines stays itself.
void remove_pointers_behind(gedcom::Node& node, const LeftBehind& left_behind) {
  std::erase_if(node.children, [&](const gedcom::Node& line) { return points_behind(line, left_behind); });
  for (gedcom::Node& line : node.children) remove_pointers_behind(line, left_behind);
}

template <class Known>
void prune(std::vector<gedcom::Record>& records, const Known& known) {
  // An edit below copies a shared record's lines but leaves the shared copy
  // alive, so these views stay valid.
  XrefViews exported;
  for (const gedcom::Record& record : records) {
    if (record->xref) exported.insert(record->xref.view());
  }
  // With @I1@ and @I2@ known and only @I1@ in the list, a pointer to @I2@ goes. A pointer to an
  // xref that is not known at all stays as it was.
  prune_pointers_if(records,
                    [&](std::string_view target) { return known.contains(target) && !exported.contains(target); });
}

// Folds the upper half of the hash into the 32 bits that a Slot stores. Filling and looking up
// must both use it, as the result picks the first slot and is compared before the bytes.
std::uint32_t hash_of(std::string_view xref) {
  const std::size_t hash = std::hash<std::string_view>{}(xref);
  return static_cast<std::uint32_t>(hash ^ (hash >> 32U));
}

}  // namespace

void prune_pointers_if(std::vector<gedcom::Record>& records, const LeftBehind& left_behind) {
  // Each piece edits only its own records; `left_behind` only reads.
  base::parallel_ranges(records.size(), kRecordsPerScan, [&](std::size_t, std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      // Looking first keeps a record that loses nothing shared with the tree.
      if (has_pointer_behind(*records[i], left_behind)) remove_pointers_behind(records[i].edit(), left_behind);
    }
  });
}

void prune_pointers(std::vector<gedcom::Record>& records, const XrefViews& known) { prune(records, known); }

void prune_pointers(std::vector<gedcom::Record>& records, const PositionMap& known) { prune(records, known); }

PositionMap::PositionMap(const std::vector<gedcom::Record>& tree) {
  // A power of two lets slot_at wrap with a mask, and more than twice the records guarantees an
  // empty slot, without which its loop would not end. Five records give 12, rounded up to 16; an
  // empty tree still gets 2.
  slots_.resize(std::bit_ceil(2 * tree.size() + 2));
  for (std::size_t i = 0; i < tree.size(); ++i) {
    if (!tree[i]->xref) continue;
    const std::string_view xref = tree[i]->xref.view();
    const std::uint32_t hash = hash_of(xref);
    Slot& slot = slots_[slot_at(xref, hash)];
    if (slot.record == 0) {
      ++filled_;
    } else {
      duplicates_ = true;
    }
    // Overwriting lets the later record win. The position is stored plus one because 0 marks an
    // empty slot, and the xref pointer borrows the tree's bytes.
    slot = {xref.data(), static_cast<std::uint32_t>(xref.size()), hash, i + 1};
  }
}

std::size_t PositionMap::slot_at(std::string_view xref, std::uint32_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  // Probes slot by slot, from 15 on to 0 in a table of 16. Nothing is ever removed from the table,
  // so an empty slot proves that the xref is absent.
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (slot.record == 0 || (slot.hash == hash && std::string_view(slot.xref, slot.size) == xref)) return at;
  }
}

std::optional<std::uint64_t> PositionMap::find(std::string_view xref) const {
  const Slot& slot = slots_[slot_at(xref, hash_of(xref))];
  if (slot.record == 0) return std::nullopt;
  return slot.record - 1;
}

void collect_references(const gedcom::Node& record, std::vector<std::string>& out) {
  for_each_reference(record, [&](std::string_view xref) { out.emplace_back(xref); });
}

void remove_notes(gedcom::Node& record) {
  std::erase_if(record.children, [](const gedcom::Node& line) { return line.tag == "NOTE"; });
  for (gedcom::Node& line : record.children) remove_notes(line);
}

std::uint64_t record_sort_key(const gedcom::Node& record, const PositionMap& positions) {
  constexpr std::uint64_t kLast = std::numeric_limits<std::uint64_t>::max();
  if (record.tag == "HEAD") return 0;
  if (record.tag == "TRLR") return kLast;
  if (!record.xref) return kLast - 1;
  // Records without a known position all share one key, so their order among themselves depends on
  // the sort that uses it.
  return positions.find(record.xref.view()).value_or(kLast - 1);
}

}  // namespace virelda::package
