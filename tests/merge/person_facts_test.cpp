/*
 * Checks how a single INDI record is reduced to the values that matching works with: name keys, a
 * birth key, years, sex, birth place and identifiers, together with the label shown for the
 * person. Each test parses a short record with node_from_text and reads the result of
 * person_facts, person_label or uid_keys. No second person is involved, so a failure here points
 * to the reading of a record and not to the scoring of a pair.
 */
#include "merge/person_facts.hpp"

#include <gtest/gtest.h>

#include "gedcom/tree_text.hpp"

namespace virelda::merge {
namespace {

using gedcom::testing::node_from_text;

// Name keys are lower case without spaces or punctuation, so "van der Berg" gives "vanderberg" and
// "Jan-Pieter," gives "janpieter". The label keeps the name as written, with the surname first in
// capitals.
TEST(PersonFacts, NamesDatesAndLabelsAsMatchingSeesThem) {
  struct Case {
    const char* record;
    const char* surname;
    std::vector<std::string> given;
    // Year, month and day as digits, with zeros for what is unknown: MAR 1812 gives 18120300. It
    // is empty when no date can be read. A Hebrew date without a day cannot be converted and gets
    // a letter in front, so it never equals a Gregorian key.
    const char* birth_key;
    // A range counts by its first year, so BET 1921 AND 1922 gives 1921; TO 1860 has only its end
    // and gives 1860.
    std::optional<std::int32_t> birth_year, death_year;
    // The brackets appear when at least one year is known, and an unknown one stays blank, as in
    // "(-1921)".
    const char* label;
  };
  // In the second row BIRT is empty, so the date of CHR serves as the birth date.
  const Case cases[] = {
      {"0 @I1@ INDI\n1 NAME Pieter /Jansen/\n1 BIRT\n2 DATE ABT 1850\n1 DEAT\n2 DATE BET 1921 AND 1922",
       "jansen",
       {"pieter"},
       "18500000",
       1850,
       1921,
       "JANSEN Pieter (1850-1921)"},
      {"0 @I1@ INDI\n1 NAME Jan /van der Berg/\n1 BIRT\n1 CHR\n2 DATE 12 MAR 1850",
       "vanderberg",
       {"jan"},
       "18500312",
       1850,
       std::nullopt,
       "VAN DER BERG Jan (1850-)"},
      {"0 @I1@ INDI\n1 NAME Pieter Jansen\n1 BIRT\n2 DATE FROM 1850 TO 1860",
       "",
       {"pieter", "jansen"},
       "18500000",
       1850,
       std::nullopt,
       "Pieter Jansen (1850-)"},
      {"0 @I1@ INDI\n1 NAME Jan-Pieter, Karel. /X/\n1 BIRT\n2 DATE TO 1860\n1 DEAT\n2 DATE 1921",
       "x",
       {"janpieter", "karel"},
       "18600000",
       1860,
       1921,
       "X Jan-Pieter, Karel. (1860-1921)"},
      {"0 @I1@ INDI\n1 BIRT\n2 DATE onbekend\n1 DEAT\n2 DATE 1921", "", {}, "", std::nullopt, 1921, "(-1921)"},
      {"0 @I1@ INDI\n1 NAME Pieter\n1 BIRT\n2 DATE MAR 1812",
       "",
       {"pieter"},
       "18120300",
       1812,
       std::nullopt,
       "Pieter (1812-)"},
      {"0 @I1@ INDI\n1 NAME Mosche\n1 BIRT\n2 DATE @#DHEBREW@ 1 TSH 5780\n1 DEAT\n2 DATE JULIAN 1650",
       "",
       {"mosche"},
       "20190930",  // the day it means, not 1 JAN 2019
       2019,
       1650,
       "Mosche (2019-1650)"},
      // Without its day, a date stays in its calendar, its year on the Gregorian count.
      {"0 @I1@ INDI\n1 NAME Marie /Roland/\n1 BIRT\n2 DATE HEBREW TSH 5780\n1 DEAT\n2 DATE FRENCH_R 18 BRUM 2",
       "roland",
       {"marie"},
       "H20190100",
       2019,
       1793,
       "ROLAND Marie (2019-1793)"},
      {"0 INDI", "", {}, "", std::nullopt, std::nullopt, ""},
      // One name as two programs write it: the text after the surname of a
      // name without given names is those given names.
      {"0 @I1@ INDI\n1 NAME /William/ I\n1 DEAT\n2 DATE 1214",
       "william",
       {"i"},
       "",
       std::nullopt,
       1214,
       "WILLIAM I (-1214)"},
      {"0 @I1@ INDI\n1 NAME I /William/\n2 GIVN I\n2 SURN William\n1 DEAT\n2 DATE 1214",
       "william",
       {"i"},
       "",
       std::nullopt,
       1214,
       "WILLIAM I (-1214)"},
      // The parts a NAME value leaves out come from its GIVN, SURN and NSFX.
      {"0 @I1@ INDI\n1 NAME /Smit/\n2 GIVN Jan\n2 NSFX Jr.",
       "smit",
       {"jan"},
       "",
       std::nullopt,
       std::nullopt,
       "SMIT Jan Jr."},
      {"0 @I1@ INDI\n1 NAME Jan\n2 SURN Smit", "smit", {"jan"}, "", std::nullopt, std::nullopt, "SMIT Jan"},
      {"0 @I1@ INDI\n1 NAME John /Smith/ Jr.", "smith", {"john"}, "", std::nullopt, std::nullopt, "SMITH John Jr."},
      // A Julian date has its year as written; a dual year is the later one.
      {"0 @I1@ INDI\n1 NAME Anne /Hyde/\n1 BIRT\n2 DATE @#DJULIAN@ 12 MAR 1638\n1 DEAT\n2 DATE JULIAN 1671",
       "hyde",
       {"anne"},
       "16380312",
       1638,
       1671,
       "HYDE Anne (1638-1671)"},
      {"0 @I1@ INDI\n1 NAME Anne /Hyde/\n1 BIRT\n2 DATE 12 MAR 1637/38",
       "hyde",
       {"anne"},
       "16380312",
       1638,
       std::nullopt,
       "HYDE Anne (1638-)"},
  };
  for (const Case& c : cases) {
    const gedcom::Node person = node_from_text(c.record);
    const PersonFacts facts = person_facts(person);
    // Every check prints the record and lets the loop go on, so one run shows all rows that fail.
    EXPECT_EQ(facts.surname_key, c.surname) << c.record;
    EXPECT_EQ(facts.given_keys, c.given) << c.record;
    EXPECT_EQ(facts.birth_key, c.birth_key) << c.record;
    EXPECT_EQ(facts.birth_year, c.birth_year) << c.record;
    EXPECT_EQ(facts.death_year, c.death_year) << c.record;
    EXPECT_EQ(person_label(person), c.label) << c.record;
  }
}

// The event is chosen as a whole: BIRT has a date, so its missing place stays empty and Leiden is
// not borrowed from CHR.
TEST(PersonFacts, TheBirthPlaceComesFromBirthOnlyWhenItHasADateOrPlace) {
  // The parsed node is gone after this statement, so the facts must hold their own text.
  const PersonFacts facts =
      person_facts(node_from_text("0 @I7@ INDI\n1 SEX M\n1 BIRT\n2 DATE 1850\n1 CHR\n2 PLAC Leiden"));
  EXPECT_EQ(facts.xref, "@I7@");
  EXPECT_EQ(facts.sex, "M");
  EXPECT_EQ(facts.birth_place_key, "");
  // An unknown sex is read as none.
  EXPECT_EQ(person_facts(node_from_text("0 @I8@ INDI\n1 SEX U")).sex, "");
}

TEST(UidKeys, KeepLettersAndDigitsInUpperCase) {
  const gedcom::Node person = node_from_text(
      "0 @I1@ INDI\n"
      "1 _UID {0123abcd-4567-89ef-0123-456789abcdef}\n"   // 32 digits with braces and hyphens
      "1 UID 0123456789ABCDEF0123456789ABCDEF01234567\n"  // 40: stays whole
      "1 _UID 0123456789abcdef0123456789abcdef1234\n"     // 36 hexadecimal digits: the first 32
      "1 _UID ABC-123\n"                                  // too short
      "1 _UID 0123456789ABCDEF0123456789ABCDEF123G\n"     // 36 with a letter beyond F: whole
      "1 NOTE 0123456789");
  // Six lines give four keys, in the order of the record. ABC-123 is dropped for its length and
  // the NOTE for its tag.
  EXPECT_EQ(uid_keys(person.children), (std::vector<std::string>{
                                           "0123ABCD456789EF0123456789ABCDEF",
                                           "0123456789ABCDEF0123456789ABCDEF01234567",
                                           "0123456789ABCDEF0123456789ABCDEF",
                                           "0123456789ABCDEF0123456789ABCDEF123G",
                                       }));
}

}  // namespace
}  // namespace virelda::merge
