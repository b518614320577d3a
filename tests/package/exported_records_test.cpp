// Pointers, notes and the written order of a package's records.

#include "package/exported_records.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gedcom/reader.hpp"
#include "gedcom/writer.hpp"

namespace virelda::package {
namespace {

TEST(ExportedRecords, WhatCountsAsAPointer) {
  // A pointer is one non-empty name between two @ signs. A space inside or a leading # rules it
  // out, the latter because GEDCOM writes calendar escapes such as @#DGREGORIAN@ that way, but a
  // tab is accepted.
  const std::pair<const char*, bool> cases[] = {
      {"@I1@", true},       {"@X@", true},        {"@@", false},  {"@#DGREGORIAN@", false},
      {"@I1@ @I2@", false}, {"@I1@\t@I2@", true}, {"I1@", false}, {"@I1", false},
  };
  for (const auto& [value, pointer] : cases) {
    SCOPED_TRACE(value);
    EXPECT_EQ(is_reference_value(value), pointer);
  }
}

TEST(ExportedRecords, ReferencesNotesPruningAndOrder) {
  auto doc = gedcom::parse_gedcom(
      "0 @T@ TRLR\n0 @I1@ INDI\n1 FAMS @F9@\n2 NOTE under\n1 SOUR @S1@\n2 PAGE @N5@\n1 SOUR @S1@\n"
      "1 ASSO @GONE@\n1 NOTE @N1@\n2 CONT x\n0 HEAD\n0 @S1@ SOUR\n0 _X none\n0 @F9@ FAM\n0 @S1@ SOUR\n");
  ASSERT_TRUE(doc.has_value());
  std::vector<std::string> references;
  // Pointers come in document order from all levels, and repeats are kept: @S1@ appears twice, and
  // @N5@ comes from a PAGE line one level down.
  collect_references(*doc->records[1], references);
  EXPECT_EQ(references, (std::vector<std::string>{"@F9@", "@S1@", "@N5@", "@S1@", "@GONE@", "@N1@"}));

  // The tree knows F9 and S1 (twice: the later counts) but not GONE or N5;
  // F9 stays behind.
  const PositionMap positions = position_map(doc->records);
  EXPECT_EQ(positions.find("@S1@"), 6U);
  // Deliberately out of order and without F9, so index 2 is I1 here but index 1 in doc.
  std::vector<gedcom::Record> records = {doc->records[0], doc->records[4], doc->records[1], doc->records[2],
                                         doc->records[3]};
  // Only FAMS @F9@ goes, taking its nested NOTE along: F9 has a position in the tree but is absent
  // from this list. @GONE@ and @N5@ have no position, so they stay.
  prune_pointers(records, positions);
  remove_notes(records[2].edit());
  // HEAD sorts first and TRLR last, even though TRLR has a pointer and position 0. Between them I1
  // (1) precedes S1 (6), and _X, having no pointer, follows both.
  std::ranges::stable_sort(records, {}, [&](const gedcom::Record& r) { return record_sort_key(*r, positions); });
  gedcom::Document out;
  out.records = records;
  EXPECT_EQ(gedcom::write_gedcom(out),
            "0 HEAD\n0 @I1@ INDI\n1 SOUR @S1@\n2 PAGE @N5@\n1 SOUR @S1@\n1 ASSO @GONE@\n0 @S1@ SOUR\n0 _X none\n"
            "0 @T@ TRLR\n");
  // The tree's own record is untouched.
  EXPECT_EQ(doc->records[1]->children.size(), 5U);
}

}  // namespace
}  // namespace virelda::package
