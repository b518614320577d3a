/*
 * Names encodings for display, totals lines from each record's cached count, and finds records by
 * linear scan.
 */
#include "gedcom/document.hpp"

namespace virelda::gedcom {

std::string_view encoding_name(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Utf8:
      return "UTF-8";
    case TextEncoding::Utf16Le:
      return "UTF-16LE";
    case TextEncoding::Utf16Be:
      return "UTF-16BE";
    case TextEncoding::Windows1252:
      return "windows-1252";
  }
  // Reached only by a value outside the enumerators, such as a cast integer.
  return "UTF-8";
}

std::size_t Document::count() const {
  std::size_t total = 0;
  for (const Record& r : records) total += r.lines();
  return total;
}

const Record* find_record(const std::vector<Record>& records, std::string_view xref) {
  for (const Record& r : records)
    if (r->xref == xref) return &r;
  return nullptr;
}

// The result points into the vector, so growing or erasing from it can leave the pointer dangling;
// write through edit() to keep snapshots unchanged.
Record* find_record(std::vector<Record>& records, std::string_view xref) {
  for (Record& r : records)
    if (r->xref == xref) return &r;
  return nullptr;
}

}  // namespace virelda::gedcom
