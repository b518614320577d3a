/*
 * Checks which source citations of an incoming GEDCOM record are proposed as changes and which are
 * held back because the open tree already has them. The comparing tests turn short GEDCOM texts
 * into documents, run compare_citations on them and look at three results together: the returned
 * changes, the stats counted, and the side table of kept citation lines. A change and its kept
 * line are tied by the change's id, which is the key in that table. The tests at the end call
 * collect_citations and source_title directly, to pin the folded keys and the shown titles.
 */
#include "merge/citations.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "gedcom/tree_text.hpp"

namespace virelda::merge {
namespace {

using gedcom::testing::document_from_text;
using gedcom::testing::node_from_text;

// What one comparison gives back: compare_citations returns the changes and fills the stats and
// tables through its reference parameters. It outlives the documents compared, so tests may read
// it freely after `compare` has returned.
struct Compared {
  std::vector<MergeChange> changes;
  MergeStats stats;
  MergeSideTables tables;
};

// Compares the first record of `incoming_text` with the first record of
// `mine_text` (none when it is absent); the other records are their sources
// and notes.
Compared compare(const std::optional<std::string>& mine_text, const std::string& incoming_text,
                 std::string_view owner = "X:@I5@") {
  // Both documents end with this function, so no change or kept line in the result may point into
  // them.
  const gedcom::Document incoming = document_from_text(incoming_text);
  const gedcom::Document mine = document_from_text(mine_text.value_or(""));
  std::optional<CitationCounterpart> counterpart;
  // Without `mine_text` the counterpart stays empty and no record of mine is touched. A text that
  // is given must hold at least one record, as front() needs one.
  if (mine_text) counterpart.emplace(mine.records, mine.records.front().get());
  Compared out;
  // A new registry for each call, so ids start afresh and one comparison never adds a "#2" to the
  // ids of another.
  UniqueIds ids;
  // The full record list goes in beside the first record's children: the children hold the
  // citations, the list is where their source and note xrefs are looked up.
  out.changes = compare_citations(owner, counterpart, incoming.records, incoming.records.front()->children, out.stats,
                                  out.tables, ids);
  return out;
}

// The shown texts in the order of the changes, so that one comparison checks wording, order and
// number at once.
std::vector<std::string> afters(const Compared& compared) {
  std::vector<std::string> out;
  for (const MergeChange& change : compared.changes) out.push_back(change.after);
  return out;
}

TEST(CompareCitations, APlainTextCitationTheOpenTreeLacksIsProposedAndKept) {
  const Compared result = compare("0 @I1@ INDI\n1 BIRT\n2 DATE 1850", "0 @I5@ INDI\n1 BIRT\n2 SOUR abc");
  ASSERT_EQ(result.changes.size(), 1U);
  // The id is spelled out in full: owner, "|SOUR:", the fact's tag, ":" and twelve characters that
  // depend on the citation. Any change in how ids are made shows up here.
  MergeChange expected =
      new_change("X:@I5@|SOUR:BIRT:3a897d585415", ChangeKind::Source, TakeCitation{}, "Bron bij geboorte", "", "abc");
  EXPECT_EQ(result.changes[0], expected);
  EXPECT_TRUE(result.changes[0].default_on);
  EXPECT_EQ(result.stats.additions, 1U);
  ASSERT_EQ(result.tables.citations.size(), 1U);
  EXPECT_EQ(result.tables.citations.at(expected.id), (TakenCitation{"BIRT", node_from_text("2 SOUR abc")}));
}

// The same source under another xref and another spelling, on the same page
// of the same fact, is already there.
TEST(CompareCitations, TheSameSourceUnderAnotherXrefAndSpellingIsNotProposed) {
  const Compared result = compare(
      "0 @I1@ INDI\n1 BIRT\n2 SOUR @S3@\n3 PAGE akte 12\n0 @S3@ SOUR\n1 TITL Burgerlijke stand Gent\n1 AUTH Gent",
      "0 @I5@ INDI\n1 BIRT\n2 SOUR @S12@\n3 PAGE Akte 12.\n0 @S12@ SOUR\n1 TITL Burgerlijke Stand, Gent\n1 AUTH Gent");
  EXPECT_TRUE(result.changes.empty());
  // A citation that is already there is not counted in any field of the stats either.
  EXPECT_EQ(result.stats, MergeStats{});
  EXPECT_TRUE(result.tables.citations.empty());
}

// kennedy.ged passed through Gramps: the untitled source comes back titled
// with its old xref, which is no source the open tree lacks.
TEST(CompareCitations, AnUntitledSourceTitledByItsXrefIsNotProposed) {
  const Compared result = compare("0 @I1@ INDI\n1 SOUR @S56@\n0 @S56@ SOUR\n1 TITL\n1 TEXT",
                                  "0 @I5@ INDI\n1 SOUR @S0056@\n0 @S0056@ SOUR\n1 TITL @S56@");
  EXPECT_TRUE(result.changes.empty());
  EXPECT_EQ(result.stats, MergeStats{});
}

// The open tree cites Kerkboek on the person itself, which is an empty fact. That does not cover
// the same text under BIRT or DEAT, so both are proposed.
TEST(CompareCitations, TheSameCitationUnderAnotherFactIsAnotherChange) {
  const Compared result =
      compare("0 @I1@ INDI\n1 SOUR Kerkboek", "0 @I5@ INDI\n1 BIRT\n2 SOUR Kerkboek\n1 DEAT\n2 SOUR Kerkboek");
  ASSERT_EQ(result.changes.size(), 2U);
  EXPECT_EQ(result.changes[0].label, "Bron bij geboorte");
  EXPECT_EQ(result.changes[1].label, "Bron bij overlijden");
  const std::string_view birth = result.changes[0].id;
  const std::string_view death = result.changes[1].id;
  EXPECT_TRUE(birth.starts_with("X:@I5@|SOUR:BIRT:"));
  EXPECT_TRUE(death.starts_with("X:@I5@|SOUR:DEAT:"));
  // The last twelve characters do not depend on the fact, so they are equal here; only the tag in
  // the middle keeps the two ids apart.
  EXPECT_EQ(birth.substr(birth.size() - 12), death.substr(death.size() - 12));
  EXPECT_EQ(result.stats.additions, 2U);
}

TEST(CompareCitations, LabelsByFactTagComparedExactly) {
  struct Case {
    const char* fact;
    const char* label;
  };
  // CHR and BAPM share a label, as do BURI and CREM. Tags without a label of their own get the
  // general one, and so does "birt", since case counts.
  const Case cases[] = {
      {"BIRT", "Bron bij geboorte"},   {"CHR", "Bron bij doop"},        {"BAPM", "Bron bij doop"},
      {"DEAT", "Bron bij overlijden"}, {"BURI", "Bron bij begrafenis"}, {"CREM", "Bron bij begrafenis"},
      {"MARR", "Bron bij huwelijk"},   {"DIV", "Bron bij scheiding"},   {"OCCU", "Bron bij beroep"},
      {"EVEN", "Bronvermelding"},      {"RESI", "Bronvermelding"},      {"NAME", "Bronvermelding"},
      {"birt", "Bronvermelding"},      {"_MILT", "Bronvermelding"},
  };
  for (const Case& c : cases) {
    const Compared result = compare(std::nullopt, "0 @I5@ INDI\n1 " + std::string(c.fact) + " x\n2 SOUR Kerkboek");
    ASSERT_EQ(result.changes.size(), 1U) << c.fact;
    EXPECT_EQ(result.changes[0].label, c.label) << c.fact;
    EXPECT_TRUE(result.changes[0].id.starts_with("X:@I5@|SOUR:" + std::string(c.fact) + ":")) << c.fact;
  }
  // A citation directly on the record has no fact tag, which leaves two colons side by side in its
  // id.
  const Compared direct = compare(std::nullopt, "0 @I5@ INDI\n1 SOUR Kerkboek");
  ASSERT_EQ(direct.changes.size(), 1U);
  EXPECT_EQ(direct.changes[0].label, "Bronvermelding");
  EXPECT_TRUE(direct.changes[0].id.starts_with("X:@I5@|SOUR::"));
}

// Pages compare folded: "p. 4" and "p.4" are the same page, "p. 5" another.
TEST(CompareCitations, OneSourceOnTwoPagesGivesTwoChangesUnlessTheOpenTreeHasThePage) {
  const std::string incoming =
      "0 @I5@ INDI\n1 SOUR @S1@\n2 PAGE p. 4\n1 SOUR @S1@\n2 PAGE p. 5\n0 @S1@ SOUR\n1 TITL Doopboek Aalst";
  EXPECT_EQ(afters(compare(std::nullopt, incoming)),
            (std::vector<std::string>{"Doopboek Aalst \u2014 p. 4", "Doopboek Aalst \u2014 p. 5"}));
  // The xrefs differ (@S7@ and @S1@), so the match rests on the source's title and the folded
  // page; only page 5 is left to propose.
  const Compared result = compare("0 @I1@ INDI\n1 SOUR @S7@\n2 PAGE p.4\n0 @S7@ SOUR\n1 TITL Doopboek Aalst", incoming);
  EXPECT_EQ(afters(result), (std::vector<std::string>{"Doopboek Aalst \u2014 p. 5"}));
  EXPECT_EQ(result.stats.additions, 1U);
}

// Citations without a source key, and citations under lines that are no facts
// of the record, are neither compared nor proposed.
TEST(CompareCitations, IgnoredCitations) {
  struct Case {
    const char* record;
    std::vector<std::string> afters;
  };
  // The first four have no source key: an xref without a record, a source with nothing but a REPO,
  // text of punctuation alone, and an empty value, which its PAGE does not make up for. Then come
  // links and notes. The BIRT case cites below DATE, one level too deep. In the last, the outer
  // SOUR is proposed and the one nested in it is not.
  const Case cases[] = {
      {"0 @I5@ INDI\n1 SOUR @S99@", {}},
      {"0 @I5@ INDI\n1 SOUR @S1@\n0 @S1@ SOUR\n1 REPO @R1@", {}},
      {"0 @I5@ INDI\n1 SOUR ?! ...", {}},
      {"0 @I5@ INDI\n1 SOUR \n2 PAGE p. 3", {}},
      {"0 @I5@ INDI\n1 FAMC @F1@\n2 SOUR Kerkboek", {}},
      {"0 @I5@ INDI\n1 FAMS @F2@\n2 SOUR Kerkboek", {}},
      {"0 @I5@ INDI\n1 NOTE Zie kerkboek\n2 SOUR Kerkboek", {}},
      {"0 @I5@ INDI\n1 OBJE @M1@\n2 SOUR Kerkboek", {}},
      {"0 @I5@ INDI\n1 ASSO @I7@\n2 SOUR Kerkboek", {}},
      {"0 @I5@ INDI\n1 ALIA @I8@\n2 SOUR Kerkboek", {}},
      {"0 @F5@ FAM\n1 HUSB @I1@\n2 SOUR Kerkboek", {}},
      {"0 @F5@ FAM\n1 WIFE @I2@\n2 SOUR Kerkboek", {}},
      {"0 @F5@ FAM\n1 CHIL @I3@\n2 SOUR Kerkboek", {}},
      {"0 @I5@ INDI\n1 BIRT\n2 DATE 1850\n3 SOUR Kerkboek", {}},
      {"0 @I5@ INDI\n1 SOUR Kerkboek\n2 SOUR Trouwboek", {"Kerkboek"}},
  };
  for (const Case& c : cases) {
    const Compared result = compare(std::nullopt, c.record);
    EXPECT_EQ(afters(result), c.afters) << c.record;
    EXPECT_EQ(result.stats.additions, c.afters.size()) << c.record;
  }
}

// The same lines on my side do not hide a citation of the other file either.
TEST(CompareCitations, MyCitationsUnderLinksDoNotCount) {
  // "U:A1" is also an owner of another form than the default; it heads the id just as given.
  const Compared result = compare("0 @I1@ INDI\n1 FAMC @F1@\n2 SOUR Kerkboek", "0 @I5@ INDI\n1 SOUR Kerkboek", "U:A1");
  ASSERT_EQ(result.changes.size(), 1U);
  EXPECT_TRUE(result.changes[0].id.starts_with("U:A1|SOUR::"));
}

TEST(CompareCitations, WithoutACounterpartEveryCitationOnceInIncomingOrder) {
  // Repeats are found by fact tag, not by fact line: the second MARR is a line of its own, yet its
  // "trouwboek." on page 7 folds to the first one's key and is dropped. The first spelling is the
  // one shown.
  const Compared result = compare(std::nullopt,
                                  "0 @F5@ FAM\n1 MARR\n2 SOUR Trouwboek\n3 PAGE 7\n1 SOUR Gezinskaart\n"
                                  "1 MARR\n2 SOUR trouwboek.\n3 PAGE 7\n1 DIV\n2 SOUR Vonnis",
                                  "F:@F5@");
  EXPECT_EQ(afters(result), (std::vector<std::string>{"Trouwboek \u2014 7", "Gezinskaart", "Vonnis"}));
  EXPECT_EQ(result.stats.additions, 3U);
  EXPECT_EQ(result.tables.citations.size(), 3U);
  EXPECT_EQ(result.tables.citations.at(result.changes[2].id).fact, "DIV");
}

TEST(CompareCitations, LongTextsAreCutToEightyCharactersButPagesAreNot) {
  std::string text;
  for (int i = 0; i < 9; ++i) text += "Ab\u00e9\u20ac efgh ";  // ten characters, thirteen bytes
  const std::string page(100, '9');
  const Compared result = compare(std::nullopt, "0 @I5@ INDI\n1 SOUR " + text + "tail\n2 PAGE  " + page + " ");
  // The cut counts characters, not bytes: 94 characters are cut to 80, which is eight repeats of
  // 13 bytes, or 104 bytes. The space that ends the eighth repeat stays, so two spaces stand
  // before the dash. The page keeps all its 100 digits and loses only the blanks around it.
  EXPECT_EQ(afters(result), std::vector<std::string>{text.substr(0, 8 * 13) + " \u2014 " + page});
}

// A PAGE without a value shows no page, but its continued text still tells
// the page: the same page as mine is not proposed, no page at all is.
TEST(CompareCitations, AContinuedPageCountsInTheKeyButIsNotShown) {
  const std::string incoming = "0 @I5@ INDI\n1 SOUR Kerkboek\n2 PAGE\n3 CONT p. 9\n1 SOUR Kerkboek";
  EXPECT_EQ(afters(compare(std::nullopt, incoming)), (std::vector<std::string>{"Kerkboek", "Kerkboek"}));
  const Compared result = compare("0 @I1@ INDI\n1 SOUR kerkboek\n2 PAGE p. 9", incoming);
  ASSERT_EQ(result.changes.size(), 1U);
  // Both incoming citations show as "Kerkboek", so the text cannot tell which one was left; the
  // kept line, without a PAGE, can.
  EXPECT_EQ(result.tables.citations.at(result.changes[0].id).line, node_from_text("1 SOUR Kerkboek"));
}

TEST(CompareCitations, TheKeptLineIsACopyWithItsSubLines) {
  const std::string incoming =
      "0 @I5@ INDI\n1 OCCU Smid\n2 SOUR @S2@\n3 PAGE 12\n3 DATA\n4 TEXT Smid te Gent\n"
      "0 @S2@ SOUR\n1 ABBR Bevolkingsregister";
  const Compared result = compare(std::nullopt, incoming);
  ASSERT_EQ(result.changes.size(), 1U);
  // The source has no TITL, so its ABBR is shown.
  EXPECT_EQ(result.changes[0].after, "Bevolkingsregister \u2014 12");
  EXPECT_EQ(result.tables.citations.at(result.changes[0].id),
            (TakenCitation{"OCCU", node_from_text("2 SOUR @S2@\n3 PAGE 12\n3 DATA\n4 TEXT Smid te Gent")}));
}

// Ids are claimed in the merge's registry: an owner compared twice does not
// get the same id twice, and no kept citation is overwritten by another.
TEST(CompareCitations, IdsStayUniqueInTheMerge) {
  const gedcom::Document incoming = document_from_text("0 @F5@ FAM\n1 SOUR Trouwboek");
  MergeStats stats;
  MergeSideTables tables;
  // Calls compare_citations directly, because `compare` makes a new registry each time; here both
  // calls share the ids, stats and tables, as within one merge.
  UniqueIds ids;
  const auto first =
      compare_citations("F:1", std::nullopt, incoming.records, incoming.records[0]->children, stats, tables, ids);
  const auto second =
      compare_citations("F:1", std::nullopt, incoming.records, incoming.records[0]->children, stats, tables, ids);
  ASSERT_EQ(first.size(), 1U);
  ASSERT_EQ(second.size(), 1U);
  EXPECT_EQ(second[0].id, first[0].id + "#2");
  EXPECT_EQ(tables.citations.size(), 2U);
  EXPECT_EQ(stats.additions, 2U);
}

TEST(CollectCitations, FactsInLineOrderWithTheirKeys) {
  const gedcom::Document tree = document_from_text(
      "0 @I1@ INDI\n1 SOUR Kaart\n1 NAME Jan /Smit/\n2 SOUR @S1@\n3 PAGE Blz. 4\n1 BIRT\n2 SOUR Akte\n"
      "2 SOUR @S9@\n1 NOTE x\n2 SOUR Brief\n0 @S1@ SOUR\n1 TITL Register");
  // Three of the five citations are found: @S9@ has no record and so no key, and the one below
  // NOTE is not under a fact.
  const std::vector<Citation> found = collect_citations(tree.records, tree.records[0]->children);
  ASSERT_EQ(found.size(), 3U);
  EXPECT_EQ(found[0].fact, "");
  // Plain text gets the prefix "TEXT:", while a source record's key is its folded fields parted by
  // bars; this one has only a title, so nothing follows the first bar. The page is held apart from
  // the key, with case, blank and full stop folded away: "Blz. 4" gives "blz4".
  EXPECT_EQ(found[0].key, "TEXT:kaart");
  EXPECT_EQ(found[1].fact, "NAME");
  EXPECT_EQ(found[1].key, "register|||||");
  EXPECT_EQ(found[1].page, "blz4");
  EXPECT_EQ(found[2].fact, "BIRT");
  // The node is a pointer to the tree's own line, not a copy, so the tree must outlive what was
  // found.
  EXPECT_EQ(found[2].node, &tree.records[0]->children[2].children[0]);
}

TEST(SourceTitle, FirstOfTitleAbbreviationTextAndNotesElseTheXref) {
  struct Case {
    const char* source;
    const char* title;
  };
  // TITL wins even when ABBR comes first, and a blank TITL falls through to the next kind of line.
  // Only the first TITL is tried: a second one does not help, and the xref is the answer. Notes
  // are tried in turn, past an xref without a record and an empty one. CONC joins directly, CONT
  // with a line break. AUTH, PUBL and REPO give no title, and the record's own tag is not checked,
  // so a NOTE record with a TITL has one.
  const Case cases[] = {
      {"0 @S1@ SOUR\n1 ABBR BS\n1 TITL Burgerlijke stand\n2 CONC  Gent", "Burgerlijke stand Gent"},
      {"0 @S1@ SOUR\n1 TITL   \n1 ABBR BS Gent\n1 TEXT tekst", "BS Gent"},
      {"0 @S1@ SOUR\n1 TITL\n1 TITL Tweede titel", "@S1@"},
      {"0 @S1@ SOUR\n1 AUTH Jan\n1 TEXT  Akte \n1 NOTE Doopregister", "Akte"},
      {"0 @S1@ SOUR\n1 NOTE @N1@\n0 @N1@ NOTE Doopregister", "Doopregister"},
      {"0 @S1@ SOUR\n1 NOTE @N9@\n1 NOTE \n1 NOTE Doop\n2 CONT register", "Doop\nregister"},
      {"0 @S1@ SOUR\n1 PUBL Gent\n1 REPO @R1@", "@S1@"},
      {"0 @S2@ SOUR\n1 TITL Elders", "@S1@"},
      {"0 @S1@ NOTE\n1 TITL Geen bron maar toch", "Geen bron maar toch"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(source_title(document_from_text(c.source).records, "@S1@"), c.title) << c.source;
  }
  // The cut to 80 characters is made by source_title itself, so a title of 90 comes back already
  // short.
  const std::string long_title(90, 'x');
  EXPECT_EQ(source_title(document_from_text("0 @S1@ SOUR\n1 TITL " + long_title).records, "@S1@"),
            std::string(80, 'x'));
}

}  // namespace
}  // namespace virelda::merge
