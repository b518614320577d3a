/*
 * Tests the handling of place texts, from splitting and formatting a single place to counting and
 * renaming places across a document. Splitting drops empty pieces and may take a postcode off the
 * name, and formatting puts the parts together again. Counting and renaming cover the PLAC lines
 * of persons and families and leave those of sources alone. A rename can also leave a note with
 * the former name on the persons it changed.
 */
#include "gedcom/place_text.hpp"

#include <gtest/gtest.h>

#include "support/language.hpp"
#include "tree_text.hpp"

namespace virelda::gedcom {
namespace {

using testing::document_from_text;
using testing::tree_text;

TEST(SplitPlace, AssignsPartsAndTakesAPostcodeWhereTheCountryHasOne) {
  struct Case {
    const char* text;
    PlaceParts expected;
  };
  // Pieces are trimmed and empty ones dropped; the first is the name, the last of several the
  // country, and those between are joined, so "Aa, Bb, Cc, Dd" gives "Bb, Cc" in the middle.
  // Leading digits become the postcode only if a blank and more text follow and their number suits
  // the country: 2611 fits the Netherlands, 26110 does not. The country is recognised in any case
  // but kept as typed.
  const Case cases[] = {
      {"Delft, Zuid-Holland, Nederland", {"Delft", "Zuid-Holland", "Nederland", std::nullopt}},
      {"Delft", {"Delft", "", "", std::nullopt}},
      {"Delft, Netherlands", {"Delft", "", "Netherlands", std::nullopt}},
      {"Aa, Bb, Cc, Dd", {"Aa", "Bb, Cc", "Dd", std::nullopt}},
      {" , Delft,, ,  Netherlands ,", {"Delft", "", "Netherlands", std::nullopt}},
      {"", {"", "", "", std::nullopt}},
      {"2611 Delft, netherlands", {"Delft", "", "netherlands", "2611"}},
      {"26110 Delft, NETHERLANDS", {"26110 Delft", "", "NETHERLANDS", std::nullopt}},
      {"2611 Delft", {"Delft", "", "", "2611"}},
      {"75001  Paris", {"Paris", "", "", "75001"}},  // no country: 4 or 5 digits
      {"123 Main Street", {"123 Main Street", "", "", std::nullopt}},
      {"2611 Delft, Nederland", {"2611 Delft", "", "Nederland", std::nullopt}},  // only English names are known
      {"2611 Delft, Utopia", {"2611 Delft", "", "Utopia", std::nullopt}},
      {"2611AB Delft, Netherlands", {"2611AB Delft", "", "Netherlands", std::nullopt}},
      {"2611 AB Delft, Netherlands", {"AB Delft", "", "Netherlands", "2611"}},
      {"80331 München, Bayern, Germany", {"München", "Bayern", "Germany", "80331"}},
      {"2611", {"2611", "", "", std::nullopt}},
      {"2611\tDelft", {"2611\tDelft", "", "", std::nullopt}},  // only U+0020 separates the postcode
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(split_place(c.text), c.expected);
  }
}

TEST(FormatPlace, PrintsTheNamePieceAlwaysAndTheOthersWhenPresent) {
  // The postcode belongs to the name piece, with a blank and no comma between them.
  EXPECT_EQ(format_place({"Delft", "", "NETHERLANDS", "2611"}), "2611 Delft, NETHERLANDS");
  EXPECT_EQ(format_place({"", "", "", std::nullopt}), "");
  // An empty name still takes its place when a country follows, hence the leading comma. That
  // keeps the country from being read as the name.
  EXPECT_EQ(format_place({"", "", "Belgium", std::nullopt}), ", Belgium");
  EXPECT_EQ(format_place({"Aa", "Bb, Cc", "Dd", std::nullopt}), "Aa, Bb, Cc, Dd");
  EXPECT_EQ(format_place(split_place(" 2611 Delft ,, Zuid-Holland,Netherlands")),
            "2611 Delft, Zuid-Holland, Netherlands");
}

TEST(PrintedPlace, JoinsTheNonEmptyPartsWithACommaAndABlank) {
  // Unlike format_place, this drops an empty first piece too: " ,,London,England" starts directly
  // with London.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"Richmond Palace,,England", "Richmond Palace, England"},
      {" ,,London,England", "London, England"},
      {"Hyannis Port, , Barnstable County, MA, USA", "Hyannis Port, Barnstable County, MA, USA"},
      {"Delft", "Delft"},
      {" , ,", ""},
      {"", ""},
      {"Paris,,,France,", "Paris, France"},
  };
  for (const auto& [stored, printed] : cases) EXPECT_EQ(printed_place(stored), printed) << stored;
}

TEST(PlaceParts, MakeTrimsAndUpperCasesTheCountryInFull) {
  // The arguments start with the postcode, while in the braces of PlaceParts it comes last.
  EXPECT_EQ(PlaceParts::make(" 2611 ", " Delft ", " Zuid-Holland ", " netherlands "),
            (PlaceParts{"Delft", "Zuid-Holland", "NETHERLANDS", "2611"}));
  EXPECT_EQ(PlaceParts::make("  ", "Graz", "", "österreich").country, "ÖSTERREICH");
  EXPECT_EQ(PlaceParts::make("  ", "Graz", "", "").postcode, std::nullopt);
  // Upper-casing can change the number of characters: ß becomes SS, so six letters turn into
  // seven. A conversion letter by letter in place would not do.
  EXPECT_EQ(PlaceParts::make(std::nullopt, "x", "", "straße").country, "STRASSE");
}

TEST(PlaceCounts, CountsTrimmedPlacesOfPersonsAndFamiliesOnly) {
  const Document doc = document_from_text(
      "0 @I1@ INDI\n"
      "1 BIRT\n"
      "2 PLAC Delft\n"
      "1 RESI\n"
      "2 PLAC  Leiden \n"
      "1 DEAT\n"
      "2 PLAC   \n"
      "0 @F1@ FAM\n"
      "1 MARR\n"
      "2 PLAC Delft\n"
      "3 MAP\n"
      "0 @S1@ SOUR\n"
      "1 DATA\n"
      "2 PLAC Delft\n");
  // Delft counts once for the birth of @I1@ and once for the marriage in @F1@, but not for the
  // source. " Leiden " is counted under its trimmed name, and the blank PLAC under DEAT gives no
  // entry.
  EXPECT_EQ(place_counts(doc), (std::map<std::string, std::size_t>{{"Delft", 2}, {"Leiden", 1}}));
}

TEST(RenamePlace, ReplacesPlacesAndNotesTheFormerNameOncePerPerson) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  Document doc = document_from_text(
      "0 @I1@ INDI\n"
      "1 BIRT\n"
      "2 PLAC  Delft \n"
      "1 FAMS @F1@\n"
      "0 @I2@ INDI\n"
      "1 DEAT\n"
      "2 PLAC Delft\n"
      "1 NOTE Elders\n"
      "0 @I3@ INDI\n"
      "1 BIRT\n"
      "2 PLAC Leiden\n"
      "0 @F1@ FAM\n"
      "1 HUSB @I1@\n"
      "1 WIFE @I2@\n"
      "1 MARR\n"
      "2 PLAC Delft\n"
      "0 @S1@ SOUR\n"
      "1 PLAC Delft\n");
  // Shares its records with doc, so the checks below can tell which ones the rename touched.
  const Document before = doc;
  // The three are the birth of @I1@, the death of @I2@ and the marriage in @F1@. The stored "
  // Delft " matches because blanks around it are ignored, and the former name is trimmed for the
  // note. The family gets the new place but no note.
  EXPECT_EQ(rename_place(doc, "Delft", "Delft, Netherlands", " Delf "), 3u);
  EXPECT_EQ(tree_text(*doc.records[0]),
            "0 @I1@ INDI\n1 BIRT\n2 PLAC Delft, Netherlands\n1 FAMS @F1@\n1 NOTE originele plaatsnaam: Delf\n");
  EXPECT_EQ(tree_text(*doc.records[1]),
            "0 @I2@ INDI\n1 DEAT\n2 PLAC Delft, Netherlands\n1 NOTE Elders\n1 NOTE originele plaatsnaam: Delf\n");
  EXPECT_EQ(tree_text(*doc.records[3]), "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 PLAC Delft, Netherlands\n");
  // Records that did not change (Leiden, and a source's place) are still the
  // ones the snapshot shares: nothing copied them.
  EXPECT_TRUE(doc.records[2].shares_with(before.records[2]));
  EXPECT_TRUE(doc.records[4].shares_with(before.records[4]));

  // The same former name again adds no second note.
  EXPECT_EQ(rename_place(doc, "Delft, Netherlands", "Delft", "Delf"), 3u);
  // Still BIRT, FAMS and one NOTE, although the place changed a second time.
  EXPECT_EQ(doc.records[0]->children.size(), 3u);
  EXPECT_EQ(doc.records[1]->children.size(), 3u);
}

TEST(RenamePlace, AddsNoNoteWithoutAFormerNameOrAChange) {
  Document doc = document_from_text("0 @I1@ INDI\n1 BIRT\n2 PLAC Delft\n0 @I2@ INDI\n1 BIRT\n2 PLAC Leiden\n");
  // A blank former name does not stop the rename; it only leaves out the note.
  EXPECT_EQ(rename_place(doc, "Delft", "Gouda", "   "), 1u);
  // No record has Breda, so nothing is counted and, despite the former name given, no note
  // appears.
  EXPECT_EQ(rename_place(doc, "Breda", "Gouda", "Breda"), 0u);
  EXPECT_EQ(tree_text(doc), "0 @I1@ INDI\n1 BIRT\n2 PLAC Gouda\n0 @I2@ INDI\n1 BIRT\n2 PLAC Leiden\n");
}

}  // namespace
}  // namespace virelda::gedcom
