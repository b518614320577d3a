/*
 * Runs the comparison of one matched pair of persons on small GEDCOM texts and checks exactly
 * which changes, counts, note texts and new places come out. The tests go through compare(), which
 * parses both texts, hands the first record of each to compare_matched_person and collects the
 * results in one Compared. The comparison returns the changes but writes the rest through the
 * ComparisonRun it is given. Most expected changes are built with new_change and compared whole,
 * so an altered id, kind, target field, label or value fails the test.
 */
#include "merge/person_comparison.hpp"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "gedcom/tree_text.hpp"
#include "places/canonical_names.hpp"

namespace virelda::merge {
namespace {

using gedcom::testing::document_from_text;

// Owns everything one comparison yields. The run fills stats, side_tables and new_places in place,
// while changes is the return value.
struct Compared {
  std::vector<MergeChange> changes;
  MergeStats stats;
  MergeSideTables side_tables;
  std::set<std::string> new_places;
};

// Each text is a tree whose first record is the person compared; further
// records (NOTE records) may follow.
Compared compare(std::string_view mine_text, std::string_view theirs_text, CitationComparison citations = {}) {
  // Both trees live only until compare() returns, so nothing in the result may point into them.
  // Each text needs at least one record, as front() is taken of both.
  const gedcom::Document mine = document_from_text(mine_text);
  const gedcom::Document theirs = document_from_text(theirs_text);
  Compared out;
  // The run writes into the members of out, so out has to exist before it and outlive it. With the
  // default argument the citation comparison is empty, and only the test that passes one gets a
  // citation change.
  ComparisonRun run{out.stats, out.side_tables, out.new_places, std::move(citations)};
  // "P" becomes the first part of each id, as in "P|SEX", whatever the xrefs in the two texts are.
  out.changes =
      compare_matched_person("P", mine.records, *mine.records.front(), theirs.records, *theirs.records.front(), run);
  return out;
}

// Keeps the order of the changes, so a test can check order and selection in one comparison.
std::vector<std::string> ids_of(const std::vector<MergeChange>& changes) {
  std::vector<std::string> ids;
  for (const MergeChange& change : changes) ids.push_back(change.id);
  return ids;
}

// With no gazetteer set, the row that finds "Amsterdam" equal to "Amsterdam, Netherlands" rests on
// the fixed tables alone and gives the same result on each machine.
class PersonComparison : public ::testing::Test {
 protected:
  // Only the fixed name tables, never a gazetteer found on this machine.
  static void SetUpTestSuite() { places::set_canonical_gazetteer(nullptr); }
};

constexpr const char* kFullPerson =
    "0 @I1@ INDI\n1 NAME Jan /Jansen/\n1 SEX M\n1 BIRT\n2 DATE 3 MAY 1850\n2 PLAC Leiden\n"
    "1 DEAT\n2 DATE 1920\n2 PLAC Utrecht\n1 OCCU Timmerman\n1 RESI\n2 TYPE Adult\n2 PLAC Delft\n"
    "1 _UID 0123456789ABCDEF\n1 NOTE Een notitie\n";

// The second person differs in writing only: another xref, letter case, a Dutch month name, a full
// stop after the occupation, hyphens in the _UID, and a double space and exclamation mark in the
// note. None of these may count as a difference.
TEST_F(PersonComparison, EqualPersonsGiveNothing) {
  const Compared same = compare(kFullPerson,
                                "0 @X9@ INDI\n1 NAME jan /JANSEN/\n1 SEX M\n1 BIRT\n2 DATE 3 mei 1850\n2 PLAC Leiden\n"
                                "1 DEAT\n2 DATE 1920\n2 PLAC Utrecht\n1 OCCU timmerman.\n1 RESI\n2 TYPE adult\n"
                                "2 PLAC Delft\n1 _UID 0123-4567-89ab-cdef\n1 NOTE een  notitie!\n");
  EXPECT_TRUE(same.changes.empty());
  // Comparing with a fresh MergeStats catches a counter of any kind that moved, not just the
  // additions.
  EXPECT_EQ(same.stats, MergeStats{});
  EXPECT_TRUE(same.new_places.empty());
  EXPECT_TRUE(same.side_tables.notes.empty());
}

// One missing event is split into a change for its date and one for its place, each with its own
// id. The values are tidied on the way: "3 mei 1850" becomes "3 MAY 1850", and the spaces around
// Utrecht go.
TEST_F(PersonComparison, AMissingBirthGivesTwoAdditionsAndANewPlace) {
  const Compared added = compare("0 @I1@ INDI\n1 NAME Jan /Jansen/\n",
                                 "0 @X1@ INDI\n1 NAME Jan /Jansen/\n1 BIRT\n2 DATE 3 mei 1850\n2 PLAC  Utrecht \n");
  ASSERT_EQ(added.changes.size(), 2U);
  EXPECT_EQ(added.changes[0], new_change("P|BIRT.DATE", ChangeKind::Add, WriteField{event_date("BIRT")},
                                         "Geboortedatum", "", "3 MAY 1850"));
  EXPECT_EQ(added.changes[1], new_change("P|BIRT.PLAC", ChangeKind::Add, WriteField{event_place("BIRT")},
                                         "Geboorteplaats", "", "Utrecht"));
  EXPECT_EQ(added.stats.additions, 2U);
  // The set holds the trimmed name, the same text as the change would write.
  EXPECT_EQ(added.new_places, std::set<std::string>{"Utrecht"});
}

// A date of the other file in another calendar is written as it stands, and
// shown with its calendar named, never as the escape or the GEDCOM 7 word.
TEST_F(PersonComparison, ADateOfAnotherCalendarIsShownWithoutItsEscape) {
  // The births agree, since 1 MAR 1600/01 is the Julian 1 MAR 1601. That leaves the death as the
  // only change.
  const Compared added = compare("0 @I1@ INDI\n1 BIRT\n2 DATE @#DJULIAN@ 1 MAR 1601\n",
                                 "0 @X1@ INDI\n1 BIRT\n2 DATE 1 MAR 1600/01\n1 DEAT\n2 DATE @#DJULIAN@ 8 MAR 1638\n");
  ASSERT_EQ(added.changes.size(), 1U);
  const MergeChange& death = added.changes[0];
  EXPECT_EQ(death.id, "P|DEAT.DATE");
  // The change keeps the raw value with its escape, because that is what gets written; only
  // shown_after turns it into text for the reader.
  EXPECT_EQ(death.after, "@#DJULIAN@ 8 MAR 1638");
  EXPECT_EQ(shown_after(death), "8 MAR 1638 (Julian calendar)");
  const Compared conflict = compare("0 @I1@ INDI\n1 BIRT\n2 DATE @#DJULIAN@ 1 MAR 1601\n",
                                    "0 @X1@ INDI\n1 BIRT\n2 DATE @#DJULIAN@ 2 APR 1601\n");
  ASSERT_EQ(conflict.changes.size(), 1U);
  EXPECT_EQ(shown_before(conflict.changes[0]), "1 MAR 1601 (Julian calendar)");
  EXPECT_EQ(shown_after(conflict.changes[0]), "2 APR 1601 (Julian calendar)");
  // One side uses the escape and the other the GEDCOM 7 word. The days differ by one, so a change
  // appears and both spellings can be seen to give the same display form.
  const Compared hebrew =
      compare("0 @I1@ INDI\n1 BIRT\n2 DATE @#DHEBREW@ 1 TSH 5780\n", "0 @X1@ INDI\n1 BIRT\n2 DATE HEBREW 2 TSH 5780\n");
  ASSERT_EQ(hebrew.changes.size(), 1U);
  EXPECT_EQ(shown_before(hebrew.changes[0]), "1 TSH 5780 (Hebrew calendar)");
  EXPECT_EQ(shown_after(hebrew.changes[0]), "2 TSH 5780 (Hebrew calendar)");
}

// Each row gives one person's lines on either side and the single change they should lead to, or
// none.
TEST_F(PersonComparison, FieldsByRow) {
  struct Case {
    const char* mine;    // lines of my person; neither has a NAME unless the case is about names
    const char* theirs;  // lines of the incoming person
    // Empty means that the two sides say the same, or that the difference is not compared.
    std::optional<MergeChange> change;
    std::set<std::string> new_places = {};
  };
  // The kind follows from the two values: nothing on my side gives Add, values that disagree give
  // Conflict, and an incoming value that agrees but says more gives Refine. An event that exists
  // without a date still counts as lacking one, so BURI against BURI with 1900 is an Add. For a
  // residence only the place counts: Youth in Delft with 1860 against 1870 gives nothing.
  const Case cases[] = {
      {"1 SEX M", "1 SEX F",
       new_change("P|SEX", ChangeKind::Conflict, WriteField{plain_field(FieldPath::Part::Sex)}, "Geslacht", "M", "F")},
      // An unknown sex says what a missing SEX line says.
      {"1 SEX U", "", std::nullopt},
      {"", "1 SEX U", std::nullopt},
      {"1 SEX U", "1 SEX M",
       new_change("P|SEX", ChangeKind::Add, WriteField{plain_field(FieldPath::Part::Sex)}, "Geslacht", "", "M")},
      {"1 CHR\n2 DATE 1850", "1 CHR\n2 DATE 4 JUN 1850",
       [] {
         // 4 JUN 1850 lies within 1850 and adds a day and month, so it refines instead of
         // conflicting. The note is part of the equality check and has to be set here.
         MergeChange c = new_change("P|CHR.DATE", ChangeKind::Refine, WriteField{event_date("CHR")}, "Doopdatum",
                                    "1850", "4 JUN 1850");
         c.note = "het andere bestand is preciezer";
         return c;
       }()},
      {"1 DEAT\n2 PLAC Gouda",
       "1 DEAT\n2 PLAC Delft",
       new_change("P|DEAT.PLAC", ChangeKind::Conflict, WriteField{event_place("DEAT")}, "Overlijdensplaats", "Gouda",
                  "Delft"),
       {"Delft"}},
      {"1 BURI\n2 PLAC Amsterdam", "1 BURI\n2 PLAC Amsterdam, Netherlands", std::nullopt},
      // A dual year and its Julian date are one date.
      {"1 BIRT\n2 DATE 12 MAR 1637/1638", "1 BIRT\n2 DATE @#DJULIAN@ 12 MAR 1638", std::nullopt},
      {"1 DEAT\n2 DATE 15 SEP 1396/1397", "1 DEAT\n2 DATE JULIAN 15 SEP 1397", std::nullopt},
      // A Hebrew or French Republican date is the day it means, however written.
      {"1 BIRT\n2 DATE @#DHEBREW@ 1 TSH 5780", "1 BIRT\n2 DATE HEBREW 1 TSH 5780", std::nullopt},
      {"1 DEAT\n2 DATE 21 JAN 1793", "1 DEAT\n2 DATE @#DFRENCH R@ 2 PLUV 1", std::nullopt},
      {"1 BURI", "1 BURI\n2 DATE 1900",
       new_change("P|BURI.DATE", ChangeKind::Add, WriteField{event_date("BURI")}, "Begrafenisdatum", "", "1900")},
      {"1 OCCU Bakker", "1 OCCU Smid",
       new_change("P|OCCU", ChangeKind::Conflict, WriteField{plain_field(FieldPath::Part::Occupation)}, "Beroep",
                  "Bakker", "Smid")},
      {"1 RESI\n2 TYPE Adult\n2 PLAC Delft",
       "1 RESI\n2 TYPE Adult\n2 PLAC Gouda",
       new_change("P|RESI.Adult", ChangeKind::Conflict, WriteField{residence_place("Adult")}, "Woonplaats volwassen",
                  "Delft", "Gouda"),
       {"Gouda"}},
      {"1 RESI\n2 TYPE Youth\n2 DATE 1860\n2 PLAC Delft", "1 RESI\n2 TYPE Youth\n2 DATE 1870\n2 PLAC Delft",
       std::nullopt},
      {"",
       "1 RESI\n2 TYPE Senior\n2 PLAC Zwolle",
       new_change("P|RESI.Senior", ChangeKind::Add, WriteField{residence_place("Senior")}, "Woonplaats senior", "",
                  "Zwolle"),
       {"Zwolle"}},
      // A residence of no known phase is not compared.
      {"", "1 RESI\n2 PLAC Zwolle", std::nullopt},
      // Names: a missing name of mine is "//", never empty, so no addition.
      {"", "1 NAME Jan /Jansen/",
       new_change("P|NAME", ChangeKind::Conflict, WriteField{plain_field(FieldPath::Part::Name)}, "Naam", "//",
                  "Jan /Jansen/")},
      {"1 NAME Jan /Jansen/", "",
       new_change("P|NAME", ChangeKind::Conflict, WriteField{plain_field(FieldPath::Part::Name)}, "Naam",
                  "Jan /Jansen/", "//")},
      // The same parts written in other places of the name.
      {"1 NAME /William/ I", "1 NAME I /William/\n2 GIVN I\n2 SURN William", std::nullopt},
      {"1 NAME /Smit/\n2 GIVN Jan", "1 NAME Jan /Smit/", std::nullopt},
      {"1 NAME Jan\n2 SURN Smit", "1 NAME Jan /Smit/", std::nullopt},
      {"1 NAME Jan /Jansen/", "1 NAME  Jan   Pieter /Jansen/ ",
       [] {
         // The extra given name makes this a refinement. Spaces at the ends of the incoming name
         // are dropped, but those between Jan and Pieter stay as written.
         MergeChange c = new_change("P|NAME", ChangeKind::Refine, WriteField{plain_field(FieldPath::Part::Name)},
                                    "Naam", "Jan /Jansen/", "Jan   Pieter /Jansen/");
         c.note = "het andere bestand is preciezer";
         return c;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mine) + " | " + c.theirs);
    // The row's lines are put under an INDI record. Where neither side has a NAME, both names are
    // missing alike and no name change gets in the way.
    const Compared compared = compare(std::string("0 @I1@ INDI\n") + c.mine, std::string("0 @X1@ INDI\n") + c.theirs);
    if (c.change) {
      // Has to be an ASSERT, as front() on an empty vector is undefined. A wrong count therefore
      // ends the test, and later rows are not run.
      ASSERT_EQ(compared.changes.size(), 1U);
      EXPECT_EQ(compared.changes.front(), *c.change);
    } else {
      EXPECT_TRUE(compared.changes.empty());
    }
    // Checked for rows without a change too: a place that is found equal must not be reported as
    // new.
    EXPECT_EQ(compared.new_places, c.new_places);
  }
}

// "short" is too short to count as an identifier, so my person has none and gets one. Of the two
// incoming ones only the first is offered, in upper case and cut from 36 to 32 digits.
TEST_F(PersonComparison, UidOnlyWhenMineHasNone) {
  const Compared added = compare("0 @I1@ INDI\n1 NAME Jan /Jansen/\n1 _UID short\n",
                                 "0 @X1@ INDI\n1 NAME Jan /Jansen/\n1 _UID 0123456789abcdef0123456789abcdef4567\n"
                                 "1 _UID FEDCBA9876543210\n");
  ASSERT_EQ(added.changes.size(), 1U);
  EXPECT_EQ(added.changes[0], new_change("P|_UID", ChangeKind::Add, WriteField{plain_field(FieldPath::Part::Uid)},
                                         "Kenmerk (_UID)", "", "0123456789ABCDEF0123456789ABCDEF"));
  EXPECT_EQ(added.stats.additions, 1U);

  // Mine stands under the tag UID instead of _UID and still counts, so the different incoming one
  // is ignored.
  const Compared kept = compare("0 @I1@ INDI\n1 NAME Jan /Jansen/\n1 UID AAAABBBBCCCC\n",
                                "0 @X1@ INDI\n1 NAME Jan /Jansen/\n1 _UID 0123456789ABCDEF\n");
  EXPECT_TRUE(kept.changes.empty());
}

TEST_F(PersonComparison, NotesKeepTheirNumberAndTheirWholeText) {
  std::string long_note;
  // Letters of two bytes show whether the cut counts characters: one at 120 bytes would leave only
  // 60 of them.
  for (int i = 0; i < 150; ++i) long_note += "\u00e9\u00e8";  // 300 characters, 600 bytes
  const Compared compared =
      compare("0 @I1@ INDI\n1 NAME Jan /Jansen/\n1 NOTE @N1@\n0 @N1@ NOTE Geboren in de kerk\n",
              "0 @X1@ INDI\n1 NAME Jan /Jansen/\n1 NOTE geboren in de  kerk.\n1 NOTE Tweede\n2 CONT regel\n"
              "1 NOTE @N9@\n1 NOTE @N2@\n1 NOTE    \n1 NOTE " +
                  long_note + "\n0 @N2@ NOTE Uit het register\n");
  // The number is the note's place among all incoming NOTE lines, from 0, including those that
  // give no change. Number 0 equals my note once its pointer is followed, 2 points to a record
  // that does not exist, and 4 is blank.
  ASSERT_EQ(ids_of(compared.changes), (std::vector<std::string>{"P|NOTE:1", "P|NOTE:3", "P|NOTE:5"}));
  EXPECT_EQ(compared.changes[0],
            new_change("P|NOTE:1", ChangeKind::Add, WriteField{note_field(1)}, "Notitie erbij", "", "Tweede\nregel"));
  EXPECT_EQ(compared.changes[1].after, "Uit het register");
  // substr counts bytes, so 240 of them are the 120 characters kept in the change.
  EXPECT_EQ(compared.changes[2].after, long_note.substr(0, 240));  // 120 characters
  EXPECT_EQ(compared.stats.additions, 3U);
  // The side table holds each added note in full, under the id of its change, including the 300
  // characters that the change itself cuts short.
  EXPECT_EQ(compared.side_tables.notes,
            (std::map<std::string, std::string, std::less<>>{
                {"P|NOTE:1", "Tweede\nregel"}, {"P|NOTE:3", "Uit het register"}, {"P|NOTE:5", long_note}}));
}

// The incoming lines stand in exactly the reverse of the expected order, so the order cannot come
// from the file.
TEST_F(PersonComparison, ChangesComeInTableOrderThenUidNotesAndCitations) {
  std::vector<std::string> seen;
  // Stands in for the real citation comparison: it records its arguments in seen and returns one
  // fixed change, which must come last.
  const CitationComparison citations =
      [&seen](std::string_view person_id, const std::vector<gedcom::Record>& my_records, const gedcom::Node& mine,
              const std::vector<gedcom::Record>& incoming_records, std::span<const gedcom::Node> their_lines,
              MergeStats& stats, MergeSideTables&) {
        seen = {std::string(person_id), mine.xref.str(), std::to_string(my_records.size()),
                std::to_string(incoming_records.size()), their_lines.back().tag.str()};
        // The citation comparison counts its own changes in the shared stats; the caller does not
        // do it from the returned vector.
        ++stats.additions;
        return std::vector<MergeChange>{
            new_change("P|SOUR::abc", ChangeKind::Source, TakeCitation{}, "Bronvermelding", "", "x")};
      };
  const Compared compared =
      compare("0 @I1@ INDI\n1 NAME Jan /Jansen/\n",
              "0 @X1@ INDI\n1 SOUR Doopboek\n1 NOTE Iets\n1 _UID 0123456789ABCDEF\n1 RESI\n2 TYPE Youth\n2 PLAC Gouda\n"
              "1 OCCU Smid\n1 BURI\n2 PLAC Delft\n1 DEAT\n2 DATE 1900\n1 CHR\n2 PLAC Ede\n1 BIRT\n2 DATE 1850\n"
              "1 SEX M\n1 NAME Jan Pieter /Jansen/\n0 @N1@ NOTE x\n",
              citations);
  EXPECT_EQ(ids_of(compared.changes),
            (std::vector<std::string>{"P|NAME", "P|SEX", "P|BIRT.DATE", "P|CHR.PLAC", "P|DEAT.DATE", "P|BURI.PLAC",
                                      "P|OCCU", "P|RESI.Youth", "P|_UID", "P|NOTE:0", "P|SOUR::abc"}));
  // Two incoming records are the person and the NOTE record, so the whole tree is passed on. NAME
  // is the last line of the incoming person, so the span reaches to the end of that person.
  EXPECT_EQ(seen, (std::vector<std::string>{"P", "@I1@", "1", "2", "NAME"}));
  EXPECT_EQ(compared.stats.additions, 10U);
  EXPECT_EQ(compared.stats.refinements, 1U);
  EXPECT_EQ(compared.new_places, (std::set<std::string>{"Delft", "Ede", "Gouda"}));
}

}  // namespace
}  // namespace virelda::merge
