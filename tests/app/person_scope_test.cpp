#include "app/person_scope.hpp"

#include <gtest/gtest.h>

#include "edit_fixture.hpp"
#include "gedcom/tree_text.hpp"

namespace virelda::app {
namespace {

using Xrefs = std::vector<std::string>;

// I1 married I2 (children I3, I4); I1's parents are I5 and I6, with I7 a
// sibling, and a second parents' family F3. I5 is the son of I9 and I6 too
// (pedigree collapse). I3 has a child I11. I12's family has a HUSB without
// value. I20 and I21 are each other's child.
constexpr const char* kTree =
    "0 @I1@ INDI\n1 FAMS @F1@\n1 FAMS @I2@\n1 FAMC @F2@\n1 FAMC @F3@\n"
    "0 @I2@ INDI\n0 @I3@ INDI\n1 FAMS @F5@\n0 @I4@ INDI\n0 @I5@ INDI\n1 FAMC @F4@\n0 @I6@ INDI\n0 @I7@ INDI\n"
    "0 @I8@ INDI\n0 @I9@ INDI\n0 @I10@ INDI\n0 @I11@ INDI\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 CHIL @I4@\n"
    "0 @F2@ FAM\n1 HUSB @I5@\n1 WIFE @I6@\n1 CHIL @I7@\n1 CHIL @I1@\n"
    "0 @F3@ FAM\n1 HUSB @I8@\n"
    "0 @F4@ FAM\n1 HUSB @I9@\n1 WIFE @I6@\n1 CHIL @I5@\n"
    "0 @F5@ FAM\n1 HUSB @I3@\n1 WIFE @I10@\n1 CHIL @I11@\n"
    "0 @I12@ INDI\n1 FAMS @F7@\n0 @F7@ FAM\n1 HUSB\n1 WIFE @I12@\n1 CHIL @I404@\n"
    "0 @I20@ INDI\n1 FAMS @F20@\n0 @F20@ FAM\n1 CHIL @I21@\n"
    "0 @I21@ INDI\n1 FAMS @F21@\n0 @F21@ FAM\n1 CHIL @I20@\n"
    "0 INDI\n";

TEST(CollectScope, WalksEachModeFromTheStartingPerson) {
  const gedcom::Document document = gedcom::testing::document_from_text(kTree);
  constexpr std::uint64_t kMany = std::numeric_limits<std::uint64_t>::max();
  struct Case {
    const char* mode;
    const char* xref;
    std::uint64_t gens;
    Xrefs scope;
  };
  const Case cases[] = {
      {"all",
       "@I404@",
       0,
       {"@I1@", "@I2@", "@I3@", "@I4@", "@I5@", "@I6@", "@I7@", "@I8@", "@I9@", "@I10@", "@I11@", "@I12@", "@I20@",
        "@I21@", ""}},
      // Partner and children, then parents and siblings of each parents' family.
      {"family", "@I1@", 0, {"@I1@", "@I2@", "@I3@", "@I4@", "@I5@", "@I6@", "@I7@", "@I8@"}},
      {"family", "@I1@", 7, {"@I1@", "@I2@", "@I3@", "@I4@", "@I5@", "@I6@", "@I7@", "@I8@"}},
      {"family", "@I12@", 0, {"@I12@", "", "@I404@"}},
      {"family", "@F1@", 0, {"@F1@"}},
      {"ancestors", "@I1@", 0, {"@I1@"}},
      {"ancestors", "@I1@", 1, {"@I1@", "@I5@", "@I6@", "@I8@"}},  // every parents' family
      {"ancestors", "@I1@", kMany, {"@I1@", "@I5@", "@I6@", "@I8@", "@I9@"}},
      {"descendants", "@I1@", 1, {"@I1@", "@I3@", "@I4@"}},
      {"descendants", "@I1@", kMany, {"@I1@", "@I3@", "@I4@", "@I11@"}},
      {"descendants", "@I20@", kMany, {"@I20@", "@I21@"}},  // a loop ends
      {"ancestors", "@X@", 3, {"@X@"}},
      {"descendants", "@X@", 3, {"@X@"}},
      {"person", "@I1@", 3, {"@I1@"}},
      {"Family", "@I1@", 3, {"@I1@"}},
      {"", "@I1@", 3, {"@I1@"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + c.xref + " " + std::to_string(c.gens));
    EXPECT_EQ(collect_scope(document, c.mode, c.xref, c.gens), c.scope);
  }
  const gedcom::Document empty;
  EXPECT_EQ(collect_scope(empty, "all", "@I1@", 0), Xrefs{});
  EXPECT_EQ(collect_scope(empty, "descendants", "@I1@", 2), Xrefs{"@I1@"});
}

TEST(ScopeRows, RowsOfThePersonsInScopeOrder) {
  AppState state;
  EXPECT_EQ(scope_rows(state, "all", "", 0).error(), "geen bestand geopend");
  testing::open_tree(state, kTree);
  auto rows = scope_rows(state, "family", "@I12@", 0);
  ASSERT_TRUE(rows.has_value());
  ASSERT_EQ(rows->size(), 1u);  // the empty xref and @I404@ name nobody
  EXPECT_EQ(rows->front().xref, "@I12@");
  auto ancestors = scope_rows(state, "ancestors", "@I1@", 5);
  ASSERT_TRUE(ancestors.has_value());
  Xrefs order;
  for (const PersonRow& row : *ancestors) order.push_back(row.xref);
  EXPECT_EQ(order, (Xrefs{"@I1@", "@I5@", "@I6@", "@I8@", "@I9@"}));
  EXPECT_EQ(scope_rows(state, "person", "@F1@", 0)->size(), 0u);
}

}  // namespace
}  // namespace virelda::app
