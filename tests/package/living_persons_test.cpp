// Who may still be alive, judged from the tree alone.

#include "package/living_persons.hpp"

#include <gtest/gtest.h>

#include <string>

#include "gedcom/reader.hpp"
#include "gedcom/record_index.hpp"
#include "gedcom/writer.hpp"

namespace virelda::package {
namespace {

gedcom::Document parse(const std::string& text) {
  auto doc = gedcom::parse_gedcom(text);
  EXPECT_TRUE(doc.has_value());
  return std::move(*doc);
}

TEST(LivingPersons, TheEvidenceInItsOrder) {
  struct Case {
    const char* person;  // the lines of @P@; the family @F@ and persons @C@, @A@, @B@ may be added
    const char* others;
    bool living;  // in 2025
  };
  const Case cases[] = {
      {"1 DEAT\n", "", false},
      {"1 BIRT\n2 DATE 1990\n1 BURI\n", "", false},
      {"1 CREM Y\n", "", false},
      {"1 BIRT\n2 DATE ABT 1930\n", "", true},
      {"1 BIRT\n2 DATE BEF 1920\n", "", false},
      {"1 BIRT\n2 DATE 1925\n", "", false},
      {"1 BIRT\n2 DATE 1926\n", "", true},
      {"1 BIRT\n2 DATE 2030\n", "", true},
      // The birth year alone decides, whatever else is dated.
      {"1 BIRT\n2 DATE 1990\n1 RESI\n2 DATE 1800\n", "", true},
      // Married in 1960: born by 1945.
      {"1 FAMS @F@\n", "0 @F@ FAM\n1 MARR\n2 DATE 1960\n", true},
      {"1 FAMS @F@\n", "0 @F@ FAM\n1 MARR\n2 DATE 1940\n", false},
      // Parents born 1800 and 1850: the later plus 50.
      {"1 FAMC @F@\n",
       "0 @F@ FAM\n1 HUSB @A@\n1 WIFE @B@\n0 @A@ INDI\n1 BIRT\n2 DATE 1800\n"
       "0 @B@ INDI\n1 BIRT\n2 DATE 1850\n",
       false},
      {"1 FAMC @F@\n",
       "0 @F@ FAM\n1 HUSB @A@\n1 WIFE @B@\n0 @A@ INDI\n1 BIRT\n2 DATE 1800\n"
       "0 @B@ INDI\n1 BIRT\n2 DATE 1880\n",
       true},
      // A child born 1890 and a residence of 1950: the smaller bound, 1875.
      {"1 RESI\n2 DATE 1950\n1 FAMS @F@\n", "0 @F@ FAM\n1 CHIL @C@\n0 @C@ INDI\n1 BIRT\n2 DATE 1890\n", false},
      // A BIRT with a place only hides the CHR's year, which still counts as a dated line.
      {"1 BIRT\n2 PLAC Delft\n1 CHR\n2 DATE 1990\n", "", true},
      {"1 BIRT\n2 PLAC Delft\n1 CHR\n2 DATE 1900\n", "", false},
      // Only the first DATE of a line counts; nothing known: living.
      {"1 EVEN\n2 DATE\n2 DATE 1800\n", "", true},
      {"1 NAME Niemand\n", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.person) + c.others);
    const gedcom::Document doc = parse("0 HEAD\n0 @P@ INDI\n" + std::string(c.person) + c.others + "0 TRLR\n");
    const gedcom::RecordIndex index(doc);
    EXPECT_EQ(is_living(index, *doc.records[1], 2025), c.living);
  }
}

TEST(LivingPersons, APrivateRecordKeepsItsNameAndLinks) {
  gedcom::Document doc = parse(
      "0 @P@ INDI\n1 RESN locked\n1 NAME Jan /Jansen/\n2 GIVN Jan\n2 SOUR @S@\n1 NAME Jantje\n2 NICK J\n"
      "1 SEX M\n1 BIRT\n2 DATE 1990\n1 FAMC @F@\n2 PEDI birth\n1 NOTE hello\n1 _UID x\n"
      "0 @F@ FAM\n1 HUSB @P@\n1 MARR\n1 CHIL @C@\n1 SOUR @S@\n");
  make_private(doc.records[0].edit(), kPersonKeepList);
  make_private(doc.records[1].edit(), kFamilyKeepList);
  EXPECT_EQ(gedcom::write_gedcom(doc),
            "0 @P@ INDI\n1 NAME Jan /Jansen/\n1 NAME Jantje\n2 NICK J\n1 SEX M\n1 FAMC @F@\n2 PEDI birth\n"
            "1 _UID x\n1 RESN privacy\n"
            "0 @F@ FAM\n1 HUSB @P@\n1 CHIL @C@\n1 RESN privacy\n");
}

}  // namespace
}  // namespace virelda::package
