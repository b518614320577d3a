#include "gedcom/record_batch.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gedcom/notes.hpp"
#include "gedcom/records.hpp"
#include "gedcom/tree_text.hpp"

namespace virelda::gedcom {
namespace {

using testing::document_from_text;
using testing::tree_text;

// The records of `added`, one by one, as insert_record places them, and all
// at once through a batch, give the same document.
TEST(RecordBatch, FinishPlacesTheRecordsAsInsertRecordWould) {
  struct Case {
    const char* tree;
    std::vector<const char*> added;
  };
  const Case cases[] = {
      {"0 HEAD\n0 @I1@ INDI\n0 @F1@ FAM\n0 @S1@ SOUR\n0 TRLR\n",
       {"0 @I2@ INDI", "0 @F2@ FAM", "0 @I3@ INDI", "0 @N1@ NOTE a", "0 @S2@ SOUR", "0 @O1@ OBJE", "0 @N2@ NOTE b"}},
      {"0 HEAD\n0 @I1@ INDI\n", {"0 @N1@ NOTE", "0 @I2@ INDI", "0 @F1@ FAM"}},  // no TRLR: at the end
      {"", {"0 @I1@ INDI\n1 NAME A /B/", "0 @I2@ INDI"}},
      {"0 HEAD\n0 TRLR\n0 @I1@ INDI\n", {"0 @I2@ INDI", "0 @F1@ FAM"}},  // a record after the trailer
  };
  for (const Case& c : cases) {
    Document one_by_one = document_from_text(c.tree);
    Document batched = document_from_text(c.tree);
    RecordBatch batch(batched);
    for (const char* record : c.added) {
      insert_record(one_by_one, testing::node_from_text(record));
      batch.add(testing::node_from_text(record));
    }
    EXPECT_EQ(tree_text(batched), c.tree) << "nothing moves before finish";
    batch.finish();
    EXPECT_EQ(tree_text(batched), tree_text(one_by_one)) << c.tree;
  }
}

// Linking through a batch does what the document's helpers do, for records
// of the document and records added alike, and new xrefs are never repeated.
TEST(RecordBatch, LinksAndXrefsAsTheDocumentHelpers) {
  const char* tree =
      "0 @I1@ INDI\n1 NAME Jan /Smit/\n0 @I2@ INDI\n0 @I3@ INDI\n0 @F1@ FAM\n1 HUSB @I3@\n1 MARR\n0 TRLR\n";
  Document direct = document_from_text(tree);
  Document batched = document_from_text(tree);
  RecordBatch batch(batched);

  const std::string family = add_family(direct);
  EXPECT_EQ(add_family(batch), family);
  EXPECT_EQ(batch.new_xref("F"), "@F3@");
  EXPECT_EQ(batch.find(family)->get().tag, "FAM");
  EXPECT_EQ(batch.find("@I2@")->get().xref, "@I2@");
  EXPECT_EQ(batch.find("@X9@"), nullptr);
  set_spouse(direct, family, "HUSB", "@I1@");
  set_spouse(direct, "@F1@", "HUSB", "@I1@");  // takes the role from @I3@
  add_child_to_family(direct, family, "@I2@");
  add_child_to_family(direct, "@F1@", "@I2@");
  edit_note(direct, "@I1@", 0, "een notitie \n");
  set_spouse(batch, family, "HUSB", "@I1@");
  set_spouse(batch, "@F1@", "HUSB", "@I1@");
  add_child_to_family(batch, family, "@I2@");
  add_child_to_family(batch, "@F1@", "@I2@");
  add_note(batch, "@I1@", "een notitie \n");
  add_note(batch, "@I9@", "no owner, no note");
  add_note(batch, "@I1@", "  ");
  batch.finish();
  EXPECT_EQ(tree_text(batched), tree_text(direct));
}

}  // namespace
}  // namespace virelda::gedcom
