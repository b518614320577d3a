#include "gedcom/record_index.hpp"

#include <gtest/gtest.h>

#include <string>

namespace virelda::gedcom {
namespace {

// Look-ups answer what a scan answers, whatever order they come in: records
// found one after the other, early, late, twice, with a repeated xref, or not
// at all, while the index grows past its first table.
TEST(RecordIndex, AnswersTheFirstCarrierLikeAScan) {
  gedcom::Document document;
  for (int i = 0; i < 1000; ++i) {
    gedcom::Node record(0, i % 3 == 0 ? "FAM" : "INDI");
    record.xref = "@X" + std::to_string(i % 700) + "@";  // 300 xrefs carried twice
    if (i % 97 == 0) record.xref.reset();
    document.records.emplace_back(std::move(record));
  }
  const RecordIndex index(document);
  std::vector<std::string> asked;
  // In file order first: each look-up then adds exactly the one record it finds.
  for (int i = 1; i < 200; ++i) asked.push_back("@X" + std::to_string(i) + "@");
  for (const char* xref : {"@X5@", "@X699@", "@none@", "@X0@", "@X97@", ""}) asked.push_back(xref);
  for (int i = 699; i >= 0; i -= 7) asked.push_back("@X" + std::to_string(i) + "@");
  for (const std::string& xref : asked) {
    SCOPED_TRACE(xref);
    const gedcom::Record* scanned = gedcom::find_record(document.records, xref);
    EXPECT_EQ(index.find(xref), scanned != nullptr ? &scanned->get() : nullptr);
    const bool person = scanned != nullptr && (*scanned)->tag == "INDI";
    EXPECT_EQ(index.find_person(xref), person ? &scanned->get() : nullptr);
  }
}

}  // namespace
}  // namespace virelda::gedcom
