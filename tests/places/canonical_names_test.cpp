#include "places/canonical_names.hpp"

#include <gtest/gtest.h>

#include "base/fold_key.hpp"
#include "places/gazetteer_fixture.hpp"

namespace virelda::places {
namespace {

TEST(CanonicalNames, TheKeyOfTheChosenGazetteerPlace) {
  const Gazetteer& gazetteer = testing::fixture_gazetteer();
  struct Case {
    const char* text;
    const char* key;
  };
  const Case cases[] = {
      {"Rijsel", "lille|france"},  // through the Dutch name, with its country
      {"Rijsel (F)", "lille|france"},
      {"Keulen", "koln|germany"},
      {"Bergen", "bergen|netherlands"},  // a name in the gazetteer wins over the Dutch name of Mons
      {"Den Haag", "sgravenhage|netherlands"},
      {"Den Haag, Nederland", "sgravenhage|netherlands"},  // the country word is read before matching
      {"Gent, Oost-Vlaanderen, België", "gent|belgium"},
      {"9000 Gent, BELGIUM", "gent|belgium"},
      {"Gent, Nederland", "gent|netherlands"},  // no Gent there: the text's own name and country
      {"Praha, Czechia", "praha|czechrepublic"},
      {"Amsterdam", "amsterdam|netherlands"},  // country rank before population
      {"Lille", "lille|belgium"},
      {"Batavia", "batavia|unitedstates"},  // the name itself is found first
      {"Leopoldville", "leopoldville|"},
      {"Brugge?", "brugge|belgium"},
      {"?", ""},
      {"?, België", "belgie"},  // no name key: the whole text is folded
      {"   ", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(compute_place_key(&gazetteer, c.text), c.key);
  }
}

// Both spellings of the Netherlands rank alike, so the key shows which place won.
TEST(CanonicalNames, TiesGoToTheCombinedTownThenTheLargerThenTheEarlier) {
  const Gazetteer gazetteer = build_gazetteer(
      "header\n"
      "THE NETHERLANDS\t1000\tW\tA\t1\t1\n"
      "THE NETHERLANDS\t1001\tW\tA\t1\t1\n"  // combined, without inhabitants
      "THE NETHERLANDS\t2000\tX\tA\t1\t1\n"
      "THE NETHERLANDS\t3000\tY\tA\t1\t1\n",
      "header\n"
      "W\tx\tNETHERLANDS\tB\t5\t5\t900\n"
      "X\tx\tNETHERLANDS\tB\t5\t5\t900\n"
      "Y\tx\tNETHERLANDS\tB\t5\t5\t0\n"
      "Z\tx\tGERMANY\tB\t5\t5\t1\n"
      "Z\tx\tFRANCE\tB\t5\t5\t1\n");
  EXPECT_EQ(compute_place_key(&gazetteer, "W"), "w|thenetherlands");
  EXPECT_EQ(compute_place_key(&gazetteer, "X"), "x|netherlands");
  EXPECT_EQ(compute_place_key(&gazetteer, "Y"), "y|thenetherlands");
  EXPECT_EQ(compute_place_key(&gazetteer, "Z"), "z|france");
  EXPECT_EQ(compute_place_key(&gazetteer, "Z, Duitsland"), "z|germany");
  EXPECT_EQ(compute_place_key(&gazetteer, "X, The Netherlands"), "x|netherlands");
}

TEST(CanonicalNames, WithoutAGazetteerTheTextsOwnNameAndCountry) {
  set_canonical_gazetteer(nullptr);
  set_canonical_gazetteer(&testing::fixture_gazetteer());  // the cell is filled once
  struct Case {
    const char* text;
    const char* key;
  };
  const Case cases[] = {
      {"Gent, Oost-Vlaanderen, België", "gent|belgium"},
      {"Gent", "gent|"},
      {"  Gent  ", "gent|"},
      {"Rijsel", "rijsel|"},
      {"?", ""},
      {"?, België", "belgie"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(canonical_place_name(c.text), c.key);
    EXPECT_EQ(canonical_place_name(c.text), c.key);  // again, from the memo
  }
}

TEST(NameTables, EveryRowIsFoldedAndFoundByItsWholeKey) {
  for (const auto table : {exonyms(), former_names()}) {
    EXPECT_EQ(table.size(), 39u);
    for (const NameRow& row : table) {
      SCOPED_TRACE(row.folded);
      EXPECT_EQ(base::fold_key(row.folded), row.folded);
      EXPECT_EQ(find_name_row(table, row.folded)->present, row.present);
    }
  }
  EXPECT_EQ(find_name_row(exonyms(), "rijse"), nullptr);
}

}  // namespace
}  // namespace virelda::places
