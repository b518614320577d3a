#pragma once
// A run of edits that adds and links many records in one document, as a
// merge does. Records are found by xref through a hash look-up instead of a
// scan, and the records added wait beside the document until `finish` puts
// each where insert_record would have put it; meanwhile no record of the
// document moves, so nothing is scanned or shifted for each addition.
//
// While a batch lives, the document must change only through it (and through
// the records it hands out); a record added to the document in another way,
// or an xref allocated in another way, is not seen.

#include <cstddef>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

#include "gedcom/document.hpp"
#include "gedcom/xref.hpp"

namespace virelda::gedcom {

class RecordBatch {
 public:
  explicit RecordBatch(Document& document);
  RecordBatch(const RecordBatch&) = delete;
  RecordBatch& operator=(const RecordBatch&) = delete;

  // The first record carrying `xref`, of the document or added; nullptr when
  // there is none. Valid until `finish`.
  [[nodiscard]] Record* find(std::string_view xref);

  // A free xref of the kind letter ("I", "F", "N", "S" ...), above those of
  // the document and never handed out twice.
  [[nodiscard]] std::string new_xref(std::string_view prefix);

  // Adds a record, levels set as insert_record sets them. Valid until
  // `finish`.
  Record& add(Node record);

  // Puts the added records into the document, in the order they were added,
  // each after the last record with its tag (of the document or added before
  // it), else before the first TRLR, else at the end: where insert_record
  // called once for each would have put them. The batch is empty afterwards.
  void finish();

  [[nodiscard]] Document& document() { return document_; }

 private:
  void index_document();

  Document& document_;
  std::unordered_map<std::string, std::size_t> positions_;  // xref -> its first record in the document
  std::deque<Record> added_;                                // stable while records are added
  std::unordered_map<std::string, std::size_t> added_positions_;
  std::map<std::string, XrefAllocator, std::less<>> allocators_;
};

}  // namespace virelda::gedcom
