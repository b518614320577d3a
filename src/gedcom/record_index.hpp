#pragma once
// Record look-ups. A look-up answers the first level-0 record carrying the
// xref, as find_record does, but a command that needs hundreds of look-ups (a
// tree chart, a whole person list) must not scan the whole tree for each one.
// The index scans the records once, lazily: a look-up continues the scan only
// as far as it must, remembering every record it passes, so a command pays at
// most one pass in all.
//
// It borrows the document, which must not change while the index lives. A
// lazy index is for one thread; after `complete()` look-ups only read, so a
// completed index may be shared by threads that only read.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "gedcom/document.hpp"
#include "gedcom/node.hpp"

namespace virelda::gedcom {

class RecordIndex {
 public:
  explicit RecordIndex(const gedcom::Document& document) : document_(&document) {}
  RecordIndex(const RecordIndex&) = delete;
  RecordIndex& operator=(const RecordIndex&) = delete;

  // The first record carrying `xref` (compared whole, at-signs included),
  // whatever its tag; nullptr when none does.
  [[nodiscard]] const gedcom::Node* find(std::string_view xref) const;
  // The same record when its tag is `tag`; nullptr otherwise. A first carrier
  // with another tag hides any later record with that xref.
  [[nodiscard]] const gedcom::Node* find(std::string_view xref, std::string_view tag) const;
  [[nodiscard]] const gedcom::Node* find_person(std::string_view xref) const { return find(xref, "INDI"); }
  [[nodiscard]] const gedcom::Node* find_family(std::string_view xref) const { return find(xref, "FAM"); }

  [[nodiscard]] const gedcom::Document& document() const { return *document_; }

  // Scans every record now.
  void complete() const;

 private:
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t record = 0;  // 1 + its position in the document; 0 for an empty slot
  };
  // The slot that holds `xref`, or the empty slot where it would go.
  [[nodiscard]] Slot& slot_for(std::string_view xref, std::uint32_t hash) const;
  [[nodiscard]] const gedcom::Node& record_at(const Slot& slot) const {
    return document_->records[slot.record - 1].get();
  }
  void grow() const;
  [[nodiscard]] const gedcom::Node* scan(const std::string_view* wanted) const;

  const gedcom::Document* document_;
  // Open addressing, at most half full, eight bytes a slot: one allocation
  // for the whole tree instead of one per record, and small enough to stay
  // mostly in the cache.
  mutable std::vector<Slot> slots_;
  mutable std::size_t filled_ = 0;
  mutable std::size_t scanned_ = 0;
};

}  // namespace virelda::gedcom
