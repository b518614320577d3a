/*
 * Checks the clean-up steps on a tree: old Dutch values rewritten, leftover _MREL, _FREL and _TASK
 * lines stripped, and uncited notes, sources and repositories found and removed. Most tests read a
 * small GEDCOM text, run one step, and compare both the returned count and the tree printed back
 * as text. Documents share their records until one is changed, so some tests keep a snapshot to
 * see which records were copied. The search for unused records is also held against a slow, plain
 * version of itself on random trees.
 */
#include "gedcom/cleanup.hpp"

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "gedcom/tree_text.hpp"

namespace virelda::gedcom {
namespace {

using testing::document_from_text;
using testing::node_from_text;
using testing::tree_text;

TEST(MigrateLegacyValues, RewritesOldDutchValuesWhereverTheyStand) {
  Document document = document_from_text(
      "0 HEAD\n"
      "1 PLAC\n"
      "2 FORM Plaats, Regio, Land\n"
      "0 @I1@ INDI\n"
      "1 RESI\n"
      "2 TYPE Jeugd\n"
      "1 RESI\n"
      "2 TYPE  Volwassen \n"
      "1 RESI\n"
      "2 TYPE jeugd\n"
      "1 EVEN\n"
      "2 TYPE Jeugd\n"
      "0 @O1@ OBJE\n"
      "1 FILE a.jpg\n"
      "2 FORM jpg\n"
      "1 _KIND DOCUMENT\n"
      "1 TYPE PORTRET\n"
      "1 _KIND\n"
      "2 _KIND GRAFSTEEN\n");
  std::size_t rewritten = 0;
  for (Record& record : document.records) rewritten += migrate_legacy_values(record);
  // The six are the FORM of PLAC, two times Jeugd, Volwassen with its blanks trimmed, and the two
  // _KIND values. The lower-case jeugd, jpg and PORTRET are not counted.
  EXPECT_EQ(rewritten, 6u);
  EXPECT_EQ(tree_text(document),
            "0 HEAD\n"
            "1 PLAC\n"
            "2 FORM Place, Region, Country\n"
            "0 @I1@ INDI\n"
            "1 RESI\n"
            "2 TYPE Youth\n"
            "1 RESI\n"
            "2 TYPE Adult\n"
            "1 RESI\n"
            "2 TYPE jeugd\n"  // letter case counts
            "1 EVEN\n"
            "2 TYPE Youth\n"
            "0 @O1@ OBJE\n"
            "1 FILE a.jpg\n"
            "2 FORM jpg\n"
            "1 _KIND HISTORICAL_DOCUMENT\n"
            "1 TYPE PORTRET\n"  // the value of another row's tag stays
            "1 _KIND\n"         // no value, but its sub-line is still visited
            "2 _KIND GRAVESTONE\n");

  // A second run must find nothing, so no new value may itself be listed as an old one.
  for (Record& record : document.records) EXPECT_EQ(migrate_legacy_values(record), 0u);
}

TEST(MigrateLegacyValues, CopiesOnlyTheRecordsThatChange) {
  Document document = document_from_text(
      "0 @I1@ INDI\n"
      "1 RESI\n"
      "2 TYPE Adult\n"
      "0 @O1@ OBJE\n"
      "1 _KIND FAMILIEFOTO\n");
  // Copying the document copies no record contents. A record stops being shared once it is opened
  // for writing, so shares_with shows whether the migration touched it.
  const Document snapshot = document;
  EXPECT_EQ(migrate_legacy_values(document.records[0]), 0u);
  EXPECT_EQ(migrate_legacy_values(document.records[1]), 1u);
  EXPECT_TRUE(document.records[0].shares_with(snapshot.records[0]));
  EXPECT_FALSE(document.records[1].shares_with(snapshot.records[1]));
  EXPECT_EQ(snapshot.records[1]->child_value("_KIND"), "FAMILIEFOTO");
  EXPECT_EQ(document.records[1]->child_value("_KIND"), "FAMILY_PHOTO");
}

// Holds three leftover tags, on levels 1 and 2, and two _TASK records, one with an xref and one
// without.
constexpr std::string_view kAgesTree =
    "0 HEAD\n"
    "0 @I1@ INDI\n"
    "1 _FREL Natural\n"
    "1 FAMC @F1@\n"
    "2 _FREL Natural\n"
    "0 @F1@ FAM\n"
    "1 CHIL @I1@\n"
    "2 _MREL\n"
    "0 @T1@ _TASK\n"
    "1 NOTE check\n"
    "0 _TASK\n"
    "0 TRLR\n";

TEST(AgesLeftovers, CountsAndStripsMrelFrelAndTaskRecords) {
  Document document = document_from_text(kAgesTree);
  std::size_t counted = 0;
  for (const Record& record : document.records) counted += count_ages_tags(*record);
  // count_ages_tags looks at _MREL and _FREL only. The two _TASK records are not in this 3 but do
  // count in the 5 that strip_ages_remnants returns; the NOTE below a _TASK adds nothing.
  EXPECT_EQ(counted, 3u);

  EXPECT_EQ(strip_ages_remnants(document), 5u);
  EXPECT_EQ(tree_text(document),
            "0 HEAD\n"
            "0 @I1@ INDI\n"
            "1 FAMC @F1@\n"
            "0 @F1@ FAM\n"
            "1 CHIL @I1@\n"
            "0 TRLR\n");
  EXPECT_EQ(strip_ages_remnants(document), 0u);
}

TEST(AgesLeftovers, LinesBelowALeftoverAreCountedButGoWithIt) {
  Node person = node_from_text(
      "0 @I1@ INDI\n"
      "1 _MREL\n"
      "2 _FREL\n"
      "1 _FREL x\n"
      "1 _frel x\n");  // tags are exact
  EXPECT_EQ(count_ages_tags(person), 3u);
  // One less than the count above: the _FREL on level 2 goes with its _MREL parent, and only the
  // lines taken out themselves are counted.
  EXPECT_EQ(strip_mrel_frel(person), 2u);
  EXPECT_EQ(tree_text(person), "0 @I1@ INDI\n1 _frel x\n");
}

TEST(AgesLeftovers, ATreeWithoutLeftoversIsNotCopied) {
  Document document = document_from_text("0 HEAD\n0 @I1@ INDI\n1 NAME Jan /Smit/\n0 TRLR\n");
  const Document snapshot = document;
  EXPECT_EQ(strip_ages_remnants(document), 0u);
  // Stripping has to look before it writes, since opening a record for writing would copy it even
  // when nothing is removed.
  for (std::size_t i = 0; i < document.records.size(); ++i)
    EXPECT_TRUE(document.records[i].shares_with(snapshot.records[i]));
}

TEST(CollectPointers, DepthFirstWithoutTheLineItself) {
  const Node note = node_from_text(
      "0 @N1@ NOTE @X@\n"
      "1 SOUR @S1@\n"
      "2 NOTE @N2@\n"
      "1 REPO @@\n"  // too short
      "1 OBJE @VOID@\n"
      "1 NOTE a @ b\n");
  std::vector<std::string_view> pointers;
  collect_pointers(note, pointers);
  // The record's own value @X@ is left out, and the text with a loose @ is no pointer. @VOID@ is
  // collected like any other, so it is up to the caller that it matches no record.
  EXPECT_EQ(pointers, (std::vector<std::string_view>{"@S1@", "@N2@", "@VOID@"}));
}

TEST(FindUnusedRecords, Cases) {
  struct Case {
    const char* name;
    const char* tree;
    std::vector<std::string> unused;
  };
  // A record is unused when only unused records cite it, so one find can release the next: without
  // @S1@ nothing cites @R1@. Records in a cycle keep citing each other and are never released. The
  // expected lists follow the file, not the order in which records were released.
  const Case cases[] = {
      {"a repository cited only by an unused source goes with it, listed in file order",
       "0 @R1@ REPO\n"
       "0 @S1@ SOUR\n"
       "1 REPO @R1@\n"
       "0 @S2@ SOUR\n"
       "1 TITL used\n"
       "0 @I1@ INDI\n"
       "1 SOUR @S2@\n",
       {"@R1@", "@S1@"}},
      {"references from HEAD, from used sources and from _TASK records keep notes",
       "0 HEAD\n"
       "1 NOTE @N1@\n"
       "0 @I1@ INDI\n"
       "1 BIRT\n"
       "2 SOUR @S1@\n"
       "0 @S1@ SOUR\n"
       "1 NOTE @N2@\n"
       "0 @T1@ _TASK\n"
       "1 NOTE @N3@\n"
       "0 @N1@ NOTE a\n"
       "0 @N2@ NOTE b\n"
       "0 @N3@ NOTE c\n",
       {}},
      {"a long chain of sources comes undone link by link",
       "0 @S4@ SOUR\n"
       "1 SOUR @S3@\n"
       "0 @S3@ SOUR\n"
       "1 SOUR @S2@\n"
       "0 @S2@ SOUR\n"
       "1 SOUR @S1@\n"
       "0 @S1@ SOUR\n",
       {"@S4@", "@S3@", "@S2@", "@S1@"}},
      {"@VOID@ names no record; a self-reference and a cycle keep records in use",
       "0 @I1@ INDI\n"
       "1 NOTE @VOID@\n"
       "0 @N1@ NOTE\n"
       "0 @N2@ NOTE\n"
       "1 NOTE @N2@\n"
       "0 @S1@ SOUR\n"
       "1 REPO @R1@\n"
       "0 @R1@ REPO\n"
       "1 NOTE @S1@\n",
       {"@N1@"}},
      {"only NOTE, SNOTE, SOUR and REPO records with an xref are candidates; pointers match whole",
       "0 @I1@ INDI\n"
       "1 NOTE @n1@\n"
       "0 @F1@ FAM\n"
       "0 @O1@ OBJE\n"
       "0 @N1@ SNOTE text\n"
       "0 NOTE without xref\n",
       {"@N1@"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(find_unused_records(document_from_text(c.tree)), c.unused);
  }
}

// The search as the plain rounds it is defined by, to hold the reference
// counting to.
std::vector<std::string> unused_records_by_rounds(const Document& document) {
  // Grows from round to round and never shrinks, which is why the loop ends. It holds views into
  // the document, which must stay unchanged meanwhile.
  std::set<std::string_view> unused;
  while (true) {
    // Built anew each round, without the pointers of records already found unused. In the chain
    // @S4@ to @S1@, round one finds only @S4@, round two @S3@, and so on; a fifth round finds
    // nothing and stops.
    std::set<std::string_view> referenced;
    for (const Record& record : document.records) {
      // Goes by xref, not by record: when several records share an xref that is unused, the
      // pointers of all of them are skipped.
      if (record->xref.has_value() && unused.contains(record->xref.view())) continue;
      std::vector<std::string_view> pointers;
      collect_pointers(*record, pointers);
      referenced.insert(pointers.begin(), pointers.end());
    }
    const std::size_t before = unused.size();
    for (const Record& record : document.records) {
      const std::string_view tag = record->tag.view();
      const bool candidate = tag == "NOTE" || tag == "SNOTE" || tag == "SOUR" || tag == "REPO";
      if (candidate && record->xref.has_value() && !referenced.contains(record->xref.view()))
        unused.insert(record->xref.view());
    }
    if (unused.size() == before) break;
  }
  std::vector<std::string> result;
  // A repeated xref is listed once for each record that carries it, so find_unused_records must do
  // the same to agree.
  for (const Record& record : document.records)
    if (record->xref.has_value() && unused.contains(record->xref.view())) result.push_back(record->xref.str());
  return result;
}

TEST(FindUnusedRecords, AgreesWithRoundsOnRandomTrees) {
  std::mt19937 random(7);
  // n must be at least 1, as n - 1 would wrap around at 0.
  auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
  const char* tags[] = {"NOTE", "SNOTE", "SOUR", "REPO", "INDI", "_TASK", "HEAD"};
  for (int round = 0; round < 400; ++round) {
    std::string tree;
    // One to ten records with up to three pointers each. With only eight xrefs, repeated xrefs,
    // cycles, self-references and pointers to no record all turn up often.
    for (std::size_t i = 0, count = 1 + pick(10); i < count; ++i) {
      const std::size_t xref = pick(9);  // 8 means none; the others may repeat
      tree +=
          "0 " + (xref < 8 ? "@X" + std::to_string(xref) + "@ " : std::string()) + tags[pick(std::size(tags))] + "\n";
      for (std::size_t p = pick(4); p > 0; --p) {
        const std::size_t target = pick(9);
        tree += "1 NOTE " + (target < 8 ? "@X" + std::to_string(target) + "@" : std::string("@VOID@")) + "\n";
      }
    }
    // Prints the whole tree when the two searches differ, so the failing case can be copied into a
    // test of its own.
    SCOPED_TRACE(tree);
    const Document document = document_from_text(tree);
    ASSERT_EQ(find_unused_records(document), unused_records_by_rounds(document));
  }
}

TEST(RemoveUnusedRecords, RemovesOnlyChosenRecordsThatAreStillUnused) {
  Document document = document_from_text(
      "0 HEAD\n"
      "0 @N1@ NOTE gone\n"
      "0 @S1@ SOUR cited again\n"
      "0 @N2@ NOTE stays: not chosen\n"
      "0 @I1@ INDI\n"
      "1 SOUR @S1@\n"
      "0 TRLR\n");
  // Only @N1@ goes, and counts once though chosen twice. @S1@ is cited by @I1@ and @X9@ does not
  // exist; both are passed over without an error.
  const std::vector<std::string> chosen{"@N1@", "@S1@", "@X9@", "@N1@"};
  EXPECT_EQ(remove_unused_records(document, chosen), 1u);
  EXPECT_EQ(tree_text(document),
            "0 HEAD\n"
            "0 @S1@ SOUR cited again\n"
            "0 @N2@ NOTE stays: not chosen\n"
            "0 @I1@ INDI\n"
            "1 SOUR @S1@\n"
            "0 TRLR\n");

  const std::string before = tree_text(document);
  // An empty choice means remove nothing, not remove everything unused.
  EXPECT_EQ(remove_unused_records(document, {}), 0u);
  EXPECT_EQ(remove_unused_records(document, std::vector<std::string>{"@S1@"}), 0u);
  EXPECT_EQ(tree_text(document), before);
}

}  // namespace
}  // namespace virelda::gedcom
