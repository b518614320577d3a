#include "gedcom/record_index.hpp"

#include <algorithm>
#include <bit>
#include <functional>
#include <utility>

namespace virelda::gedcom {

namespace {

std::uint32_t hash_of(std::string_view xref) {
  const std::size_t hash = std::hash<std::string_view>{}(xref);
  return static_cast<std::uint32_t>(hash ^ hash >> 32);
}

}  // namespace

RecordIndex::Slot& RecordIndex::slot_for(std::string_view xref, std::uint32_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    Slot& slot = slots_[i];
    if (slot.record == 0 || (slot.hash == hash && record_at(slot).xref.view() == xref)) return slot;
  }
}

// A small table first, for look-ups that the first records answer; once the
// scan outgrows it, the size for the whole tree at once.
void RecordIndex::grow() const {
  const std::size_t size = slots_.empty() ? 64 : std::bit_ceil(2 * document_->records.size() + 2);
  std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(std::max<std::size_t>(size, 2 * slots_.size())));
  for (const Slot& slot : old)
    if (slot.record != 0) slot_for(record_at(slot).xref.view(), slot.hash) = slot;
}

const gedcom::Node* RecordIndex::find(std::string_view xref) const {
  if (slots_.empty()) grow();
  const std::uint32_t hash = hash_of(xref);
  if (const Slot& known = slot_for(xref, hash); known.record != 0) return &record_at(known);
  return scan(&xref);
}

// Scans on until the record carrying `*wanted` turns up, or to the end when
// `wanted` is null.
const gedcom::Node* RecordIndex::scan(const std::string_view* wanted) const {
  const std::vector<gedcom::Record>& records = document_->records;
  if (slots_.empty()) grow();
  // The scan goes in batches: the hashes of a batch first, with their slots
  // asked into the cache, then the inserts, which would otherwise each wait
  // for memory in turn.
  constexpr std::size_t kBatch = 16;
  std::uint32_t hashes[kBatch];
  while (scanned_ < records.size()) {
    const std::size_t batch = std::min(kBatch, records.size() - scanned_);
    // The records of the next batch are asked into the cache too: each lies
    // somewhere else on the heap, and waiting for them one by one is most of
    // the cost of a whole pass.
    for (std::size_t i = scanned_ + kBatch; i < std::min(scanned_ + 2 * kBatch, records.size()); ++i)
      __builtin_prefetch(records[i].operator->());
    for (std::size_t i = 0; i < batch; ++i) {
      hashes[i] = hash_of(records[scanned_ + i]->xref.view());
      __builtin_prefetch(&slots_[hashes[i] & (slots_.size() - 1)]);
    }
    for (std::size_t i = 0; i < batch; ++i) {
      const gedcom::Node& record = records[scanned_++].get();
      if (!record.xref.has_value()) continue;
      Slot& slot = slot_for(record.xref.view(), hashes[i]);
      if (slot.record != 0) continue;  // an earlier carrier: only the first counts
      slot = {hashes[i], static_cast<std::uint32_t>(scanned_)};
      const bool full = 2 * ++filled_ >= slots_.size();
      if (full) grow();  // the table stays at most half full, so probes end
      // The one asked for cannot have an earlier carrier, or the table would
      // have held it.
      if (wanted != nullptr && record.xref.view() == *wanted) return &record;
      if (full) break;  // the batch's slots moved
    }
  }
  return nullptr;
}

void RecordIndex::complete() const { (void)scan(nullptr); }

const gedcom::Node* RecordIndex::find(std::string_view xref, std::string_view tag) const {
  const gedcom::Node* record = find(xref);
  return record != nullptr && record->tag == tag ? record : nullptr;
}

}  // namespace virelda::gedcom
