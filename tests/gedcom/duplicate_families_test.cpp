/*
 * Checks the search for FAM records that repeat one another, the moving of a person's family
 * pointers, and the merge of one family into another. Trees are written as GEDCOM text, parsed,
 * and after a change printed back with tree_text, so a wrong merge shows as a text difference. The
 * search is held both to a table of worked cases and to a plain scan in this file, run on random
 * trees. The search takes a const document and reports pairs; the merge is a separate call that
 * changes the document in place and returns false when it refuses.
 */
#include "gedcom/duplicate_families.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "gedcom/tree_text.hpp"

namespace virelda::gedcom {
namespace {

using testing::document_from_text;
using testing::node_from_text;
using testing::tree_text;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// The scan below compares marriage dates in this form, so differences in case and spacing do not
// make two dates. The result can be longer than the input, as ß becomes SS, and blank text gives
// the empty string, which the scan reads as an unknown date.
TEST(NormalizeWords, JoinsWordsWithSingleBlanksInUpperCase) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {" abt  1850 ", "ABT 1850"},
      {"ABT   1850", "ABT 1850"},
      {"\tbef\u00a01850\u3000", "BEF 1850"},  // any Unicode white space
      {"straße", "STRASSE"},                  // full case mapping
      {"   ", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(normalize_words(c.text), c.expected);
  }
}

// Each line passed in must end in a newline, because the results are joined directly into one
// tree.
std::string family(std::string_view xref, std::string_view lines) {
  return "0 " + std::string(xref) + " FAM\n" + std::string(lines);
}

// A pair names the earlier family first and its later copy second, in the order of the file.
TEST(FindDuplicateFamilies, Cases) {
  struct Case {
    const char* name;
    std::string tree;
    Pairs pairs;
  };
  // The search works from the pointers alone: these trees need no INDI records, and the one in the
  // three-copies case just separates the families.
  const std::string couple = "1 HUSB @I1@\n1 WIFE @I2@\n";
  const Case cases[] = {
      {"the same couple with the same date written differently",
       family("@F1@", couple + "1 MARR\n2 DATE ABT 1850\n") + family("@F2@", couple + "1 MARR\n2 DATE  abt  1850\n"),
       {{"@F1@", "@F2@"}}},
      {"the same couple with different dates is two marriages",
       family("@F1@", couple + "1 MARR\n2 DATE 1850\n") + family("@F2@", couple + "1 MARR\n2 DATE 1851\n"),
       {}},
      {"the same couple, one date missing",
       family("@F1@", couple + "1 MARR\n2 DATE 1850\n") + family("@F2@", couple + "1 MARR\n2 PLAC Ede\n"),
       {{"@F1@", "@F2@"}}},
      {"one shared spouse and nothing else in common", family("@F1@", "1 HUSB @I1@\n") + family("@F2@", couple), {}},
      {"one shared spouse and a shared child; a later copy joins through the wife taken over",
       family("@F1@", "1 HUSB @I1@\n1 CHIL @I3@\n") + family("@F2@", couple + "1 CHIL @I3@\n") +
           family("@F3@", "1 WIFE @I2@\n1 CHIL @I3@\n"),
       {{"@F1@", "@F2@"}, {"@F1@", "@F3@"}}},
      {"a family before the one that brings in the wife is not looked at again",
       family("@F1@", "1 HUSB @I1@\n1 CHIL @I3@\n") + family("@F2@", "1 WIFE @I2@\n1 CHIL @I3@\n") +
           family("@F3@", couple + "1 CHIL @I3@\n"),
       {{"@F1@", "@F3@"}}},
      {"one shared spouse and equal dates",
       family("@F1@", "1 WIFE @I2@\n1 MARR\n2 DATE 1850\n") + family("@F2@", couple + "1 MARR\n2 DATE 1850\n"),
       {{"@F1@", "@F2@"}}},
      {"the same husband with different wives never pairs",
       family("@F1@", couple + "1 CHIL @I3@\n1 MARR\n2 DATE 1850\n") +
           family("@F2@", "1 HUSB @I1@\n1 WIFE @I9@\n1 CHIL @I3@\n1 MARR\n2 DATE 1850\n"),
       {}},
      {"three copies pair with the first only",
       family("@F1@", couple) + "0 @I1@ INDI\n" + family("@F2@", couple) + family("@F3@", couple),
       {{"@F1@", "@F2@"}, {"@F1@", "@F3@"}}},
      {"families without any spouse never pair", family("@F1@", "1 CHIL @I3@\n") + family("@F2@", "1 CHIL @I3@\n"), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(find_duplicate_families(document_from_text(c.tree)), c.pairs);
  }
}

// The search as a plain scan of every later family, to hold the indexed one to.
Pairs duplicate_families_by_scan(const Document& document) {
  // These pointers refer into the document, which must outlive them. File order matters here,
  // since the earliest family of a group becomes the first name in its pairs.
  std::vector<const Node*> families;
  for (const Record& record : document.records)
    if (record->tag == "FAM") families.push_back(&record.get());
  // A missing line gives nullopt but a line without a value gives an empty string, so two families
  // that both have an empty HUSB count as sharing a husband.
  auto role = [](const Node* f, std::string_view tag) -> std::optional<std::string> {
    const Node* line = f->child(tag);
    return line == nullptr ? std::nullopt : std::optional<std::string>(line->value.str());
  };
  // A family without MARR gets the same empty key as one with a blank DATE: in both cases the date
  // is unknown.
  auto key = [](const Node* f) {
    const Node* marriage = f->child("MARR");
    return marriage == nullptr ? std::string() : normalize_words(marriage->child_value("DATE"));
  };
  Pairs pairs;
  // Holds xrefs, not positions. Once a family is taken, every later family with the same xref, or
  // likewise without one, is skipped too.
  std::set<std::string> taken;
  for (std::size_t u = 0; u < families.size(); ++u) {
    // A family already paired starts no group of its own, so three copies give F1-F2 and F1-F3 but
    // not F2-F3.
    if (taken.contains(families[u]->xref.str())) continue;
    // From here on h, w, m and children describe the whole group, not just its first family: each
    // copy found can fill gaps and so let later copies join.
    std::optional<std::string> h = role(families[u], "HUSB"), w = role(families[u], "WIFE");
    std::string m = key(families[u]);
    std::vector<std::string> children = families[u]->child_values("CHIL");
    // One pass forward, without going back. A family rejected before the group gained a wife stays
    // rejected, even if that wife would now match.
    for (std::size_t s = u + 1; s < families.size(); ++s) {
      const Node* other = families[s];
      if (taken.contains(other->xref.str())) continue;
      const auto sh = role(other, "HUSB"), sw = role(other, "WIFE");
      // At least one spouse known on both sides must be the same; a shared child or date alone is
      // not enough.
      if (!((h && sh == h) || (w && sw == w))) continue;
      // A known spouse who differs rules the pair out, even when the other one matches. A missing
      // spouse contradicts nothing.
      if ((h && sh && sh != h) || (w && sw && sw != w)) continue;
      const std::string sm = key(other);
      // An unknown date is compatible with any date but equal to none: "1850" against "" is
      // compatible, "1850" against "1851" is neither.
      const bool equal = !m.empty() && m == sm, compatible = m.empty() || sm.empty() || m == sm;
      bool shared = false;
      for (const std::string& c : other->child_values("CHIL")) shared = shared || std::ranges::count(children, c) > 0;
      // Three ways to pair: the full couple with compatible dates, one spouse with equal known
      // dates, or one spouse with a shared child and compatible dates.
      if (!((h && w && sh == h && sw == w && compatible) || equal || (shared && compatible))) continue;
      pairs.emplace_back(families[u]->xref.str(), other->xref.str());
      taken.insert(other->xref.str());
      // Only gaps are filled. A group with husband @I1@ and child @I3@ takes wife @I2@ from its
      // second family, after which a third with just @I2@ and @I3@ matches through her.
      if (!h) h = sh;
      if (!w) w = sw;
      if (m.empty()) m = sm;
      // A child listed twice does no harm, as the test above asks only whether the count is above
      // zero.
      for (const std::string& c : other->child_values("CHIL")) children.push_back(c);
    }
  }
  return pairs;
}

// The fixed seed repeats the same trees on each run with the same standard library; another
// library's uniform_int_distribution may draw different ones.
TEST(FindDuplicateFamilies, AgreesWithAScanOfAllLaterFamiliesOnRandomTrees) {
  std::mt19937 random(20240611);
  // Gives 0 to n - 1. The argument must be at least 1, because n - 1 would wrap around for zero.
  auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
  // A null entry leaves the line out, while "" writes it without a value. The repeated null makes
  // a missing spouse twice as likely as each other choice.
  const char* spouses[] = {nullptr, nullptr, "", "@I1@", "@I2@", "@I3@"};
  const char* dates[] = {nullptr, "", "1850", "abt 1850", "ABT  1850", "1851"};
  const char* xrefs[] = {nullptr, "@F1@", "@F2@"};  // most get a unique xref, some none or a shared one
  for (int round = 0; round < 400; ++round) {
    std::string tree;
    const std::size_t count = 2 + pick(10);
    for (std::size_t i = 0; i < count; ++i) {
      // Draws 0 to 2 choose from xrefs and 3 to 7 make a unique one. Those run from @F10@ to
      // @F20@, so they cannot clash with @F1@ or @F2@.
      const std::size_t x = pick(8);
      tree += x < std::size(xrefs) ? (xrefs[x] ? std::string("0 ") + xrefs[x] + " FAM\n" : "0 FAM\n")
                                   : "0 @F" + std::to_string(10 + i) + "@ FAM\n";
      if (const char* h = spouses[pick(std::size(spouses))]) tree += std::string("1 HUSB ") + h + "\n";
      if (const char* w = spouses[pick(std::size(spouses))]) tree += std::string("1 WIFE ") + w + "\n";
      // The first pick sets the number of children, 0 to 2; the pick inside chooses among three
      // xrefs, so a family may list the same child twice.
      for (std::size_t c = pick(3); c > 0; --c) tree += "1 CHIL @C" + std::to_string(pick(3)) + "@\n";
      if (const char* d = dates[pick(std::size(dates))]) tree += std::string("1 MARR\n2 DATE ") + d + "\n";
    }
    SCOPED_TRACE(tree);
    const Document document = document_from_text(tree);
    ASSERT_EQ(find_duplicate_families(document), duplicate_families_by_scan(document));
  }
}

// Just lines with the given tag move: the FAMC to @F2@ stays. When the target is already there, as
// in the second case, both old pointers go and one line remains.
TEST(RepointChildren, MovesPointersWithoutMakingDoubles) {
  struct Case {
    const char* before;
    const char* after;
  };
  const Case cases[] = {
      {"0 @I1@ INDI\n1 FAMS @F2@\n1 FAMC @F2@\n1 FAMS @F3@\n", "0 @I1@ INDI\n1 FAMS @F1@\n1 FAMC @F2@\n1 FAMS @F3@\n"},
      {"0 @I1@ INDI\n1 FAMS @F2@\n1 FAMS @F1@\n1 FAMS @F2@\n", "0 @I1@ INDI\n1 FAMS @F1@\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    Node person = node_from_text(c.before);
    repoint_children(person, "FAMS", "@F2@", "@F1@");
    EXPECT_EQ(tree_text(person), c.after);
  }
}

// The two families share a husband and a child, but their dates differ, so the search would not
// pair them. The merge still accepts them, because it is asked for by xref and here just the
// spouses must not conflict.
constexpr std::string_view kTwoCopies =
    "0 HEAD\n"
    "0 @I1@ INDI\n"
    "1 FAMS @F1@\n"
    "1 FAMS @F2@\n"
    "0 @I2@ INDI\n"
    "1 FAMS @F1@\n"
    "0 @I3@ INDI\n"
    "1 FAMC @F1@\n"
    "1 FAMC @F2@\n"
    "0 @I4@ INDI\n"
    "1 FAMC @F2@\n"
    "0 @I5@ INDI\n"
    "1 FAMS @F9@\n"
    "0 @F1@ FAM\n"
    "1 HUSB @I1@\n"
    "1 WIFE @I2@\n"
    "1 CHIL @I3@\n"
    "1 MARR\n"
    "2 DATE 1850\n"
    "2 NOTE kerk\n"
    "1 _UID a\n"
    "0 @F2@ FAM\n"
    "1 HUSB @I1@\n"
    "1 CHIL @I3@\n"
    "1 CHIL @I4@\n"
    "1 MARR Y\n"
    "2 DATE 1851\n"
    "2 PLAC Ede\n"
    "2 NOTE kerk\n"
    "2 SOUR @S1@\n"
    "3 PAGE 4\n"
    "1 _UID b\n"
    "1 NOTE ondertrouw\n"
    "1 _UID a\n"
    "0 @F9@ FAM\n"
    "1 HUSB @I5@\n"
    "1 WIFE @I9@\n"
    "0 @S1@ SOUR\n"
    "1 NOTE @F2@\n"
    "0 TRLR\n";

TEST(MergeFamilyInto, RefusesBeforeChangingAnything) {
  struct Case {
    const char* kept;
    const char* duplicate;
  };
  const Case cases[] = {
      {"@F1@", "@F1@"},  // the same family
      {"@F1@", "@F7@"},  // unknown
      {"@F1@", "@I3@"},  // a person
      {"@S1@", "@F2@"},  // a source
      {"@F1@", "@F9@"},  // different husbands
  };
  Document document = document_from_text(kTwoCopies);
  // The same document serves all the cases, so a change left behind by one refusal would also show
  // in the next.
  const std::string before = tree_text(document);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.duplicate);
    EXPECT_FALSE(merge_family_into(document, c.kept, c.duplicate));
    EXPECT_EQ(tree_text(document), before);
  }
  Document empty;
  EXPECT_FALSE(merge_family_into(empty, "@F1@", "@F2@"));

  Document wives = document_from_text(family("@F1@", "1 WIFE @I2@\n") + family("@F2@", "1 WIFE @I8@\n"));
  EXPECT_FALSE(merge_family_into(wives, "@F1@", "@F2@"));
}

// Sub-lines are merged inside MARR: PLAC and SOUR move over, the equal NOTE is not doubled, and
// the value Y is dropped. The differing _UID b is not carried over either. Pointers outside the
// persons follow as well, such as the NOTE of @S1@.
TEST(MergeFamilyInto, MovesEverythingIntoTheKeptFamily) {
  Document document = document_from_text(kTwoCopies);
  const Document snapshot = document;
  ASSERT_TRUE(merge_family_into(document, "@F1@", "@F2@"));
  EXPECT_EQ(tree_text(document),
            "0 HEAD\n"
            "0 @I1@ INDI\n"
            "1 FAMS @F1@\n"  // one FAMS, not two
            "0 @I2@ INDI\n"
            "1 FAMS @F1@\n"
            "0 @I3@ INDI\n"
            "1 FAMC @F1@\n"
            "0 @I4@ INDI\n"
            "1 FAMC @F1@\n"
            "0 @I5@ INDI\n"
            "1 FAMS @F9@\n"
            "0 @F1@ FAM\n"
            "1 HUSB @I1@\n"
            "1 WIFE @I2@\n"
            "1 CHIL @I3@\n"
            "1 CHIL @I4@\n"
            "1 MARR\n"  // its own date and value win
            "2 DATE 1850\n"
            "2 NOTE kerk\n"
            "2 PLAC Ede\n"
            "2 SOUR @S1@\n"
            "3 PAGE 4\n"
            "1 _UID a\n"
            "1 NOTE ondertrouw\n"
            "0 @F9@ FAM\n"
            "1 HUSB @I5@\n"
            "1 WIFE @I9@\n"
            "0 @S1@ SOUR\n"
            "1 NOTE @F1@\n"
            "0 TRLR\n");
  // Records the merge did not touch are still shared with the snapshot.
  EXPECT_TRUE(document.records[2].shares_with(snapshot.records[2]));
  // Index 5 is @I5@ in both documents, counting HEAD as 0; the removed @F2@ stood further on, so
  // these positions did not shift.
  EXPECT_TRUE(document.records[5].shares_with(snapshot.records[5]));
}

// The wife goes next to the husband, before the children, and DIV brings its DATE along. @I1@ has
// no record, which does not stop the merge.
TEST(MergeFamilyInto, TakesOverAMissingSpouseAndCarriesLinesAtTheRightLevel) {
  Document document = document_from_text(
      "0 @I2@ INDI\n"
      "1 FAMS @F2@\n"
      "0 @I3@ INDI\n"
      "1 FAMC @F1@\n"
      "0 @F1@ FAM\n"
      "1 HUSB @I1@\n"
      "1 CHIL @I3@\n"
      "0 @F2@ FAM\n"
      "1 WIFE @I2@\n"
      "1 CHIL @I3@\n"
      "1 DIV\n"
      "2 DATE 1870\n");
  ASSERT_TRUE(merge_family_into(document, "@F1@", "@F2@"));
  EXPECT_EQ(tree_text(document),
            "0 @I2@ INDI\n"
            "1 FAMS @F1@\n"
            "0 @I3@ INDI\n"
            "1 FAMC @F1@\n"
            "0 @F1@ FAM\n"
            "1 HUSB @I1@\n"
            "1 WIFE @I2@\n"
            "1 CHIL @I3@\n"
            "1 DIV\n"
            "2 DATE 1870\n");
}

}  // namespace
}  // namespace virelda::gedcom
