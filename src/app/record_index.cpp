#include "app/record_index.hpp"

namespace virelda::app {

const gedcom::Node* RecordIndex::find(std::string_view xref) const {
  if (auto known = seen_.find(xref); known != seen_.end()) return known->second;
  const std::vector<gedcom::Record>& records = document_->records;
  if (scanned_ == 0) seen_.reserve(records.size());
  while (scanned_ < records.size()) {
    const gedcom::Node& record = records[scanned_++].get();
    if (!record.xref.has_value()) continue;
    // emplace keeps an earlier carrier: only the first one counts. The one
    // asked for cannot have an earlier carrier, or the map would have held it.
    seen_.emplace(record.xref.view(), &record);
    if (record.xref.view() == xref) return &record;
  }
  return nullptr;
}

const gedcom::Node* RecordIndex::find(std::string_view xref, std::string_view tag) const {
  const gedcom::Node* record = find(xref);
  return record != nullptr && record->tag == tag ? record : nullptr;
}

}  // namespace virelda::app
