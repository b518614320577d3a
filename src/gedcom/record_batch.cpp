/*
 * Collects new records beside a document and folds them in with one pass instead of one insertion
 * each. Two hash maps, one for the document's records and one for the waiting ones, let a record
 * be found and linked as soon as it is added. The document's vector keeps its size and order until
 * the last step rebuilds it and renews the look-up.
 */
#include "gedcom/record_batch.hpp"

#include <algorithm>
#include <utility>
#include <vector>

namespace virelda::gedcom {

RecordBatch::RecordBatch(Document& document) : document_(document) { index_document(); }

void RecordBatch::index_document() {
  positions_.clear();
  positions_.reserve(document_.records.size());
  // Of two records with the same xref the earlier position stays, since try_emplace leaves an
  // existing key alone.
  for (std::size_t i = 0; i < document_.records.size(); ++i)
    if (document_.records[i]->xref.has_value()) positions_.try_emplace(document_.records[i]->xref.str(), i);
}

Record* RecordBatch::find(std::string_view xref) {
  const std::string key(xref);
  if (const auto at = positions_.find(key); at != positions_.end()) return &document_.records[at->second];
  if (const auto at = added_positions_.find(key); at != added_positions_.end()) return &added_[at->second];
  return nullptr;
}

std::string RecordBatch::new_xref(std::string_view prefix) {
  auto allocator = allocators_.find(prefix);
  // One allocator per prefix is kept: it is built from the document alone, so a second one would
  // not know the xrefs already given to waiting records.
  if (allocator == allocators_.end())
    allocator = allocators_.emplace(std::string(prefix), XrefAllocator(document_, prefix)).first;
  return allocator->second.next();
}

Record& RecordBatch::add(Node record) {
  record.level = 0;
  record.fix_levels();
  // Done before the move below, which takes the xref away; the current size is the position the
  // record is about to get.
  if (record.xref.has_value()) added_positions_.try_emplace(record.xref.str(), added_.size());
  return added_.emplace_back(std::move(record));
}

void RecordBatch::finish() {
  std::vector<Record>& records = document_.records;
  // For each tag, the added records in the order they came, and the place
  // they go: after the document's last record of the tag, else before its
  // first TRLR (there in the order the tags first came), else at the end.
  std::map<std::string, std::vector<Record*>, std::less<>> by_tag;
  std::vector<std::string> tags_in_order;
  for (Record& record : added_) {
    auto [group, fresh] = by_tag.try_emplace(record->tag.str());
    if (fresh) tags_in_order.push_back(record->tag.str());
    group->second.push_back(&record);
  }
  std::map<std::size_t, std::vector<std::string>> after;  // position -> tags placed after it
  std::vector<std::string> before_trailer;
  for (const std::string& tag : tags_in_order) {
    const auto last =
        std::ranges::find_if(records.rbegin(), records.rend(), [&](const Record& r) { return r->tag == tag; });
    if (last != records.rend()) {
      // The distance to rend is one more than the position: with five records and the last INDI at
      // position 3 it is 4, so the key is 3.
      after[static_cast<std::size_t>(records.rend() - last) - 1].push_back(tag);
    } else {
      before_trailer.push_back(tag);
    }
  }
  const auto trailer = std::ranges::find_if(records, [](const Record& r) { return r->tag == "TRLR"; });
  const auto trailer_at = static_cast<std::size_t>(trailer - records.begin());

  std::vector<Record> placed;
  placed.reserve(records.size() + added_.size());
  const auto put = [&](const std::vector<std::string>& tags) {
    for (const std::string& tag : tags)
      for (Record* record : by_tag.find(tag)->second) placed.push_back(std::move(*record));
  };
  // Runs one step past the last record: without a TRLR, trailer_at equals the size, and that extra
  // step places the waiting tags at the end.
  for (std::size_t i = 0; i <= records.size(); ++i) {
    if (i == trailer_at) put(before_trailer);
    if (i == records.size()) break;
    placed.push_back(std::move(records[i]));
    if (const auto tags = after.find(i); tags != after.end()) put(tags->second);
  }
  records = std::move(placed);
  index_document();
  added_.clear();
  added_positions_.clear();
}

}  // namespace virelda::gedcom
