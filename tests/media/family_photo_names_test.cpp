#include "media/family_photo_names.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gedcom/tree_text.hpp"

namespace virelda::media {
namespace {

std::string stem_of(const char* tree, const std::vector<std::string>& xrefs) {
  const gedcom::Document document = gedcom::testing::document_from_text(tree);
  return family_photo_stem(gedcom::RecordIndex(document), xrefs);
}

TEST(NameFilePart, KeepsLettersDigitsAndHyphensJoiningWordsWithHyphens) {
  struct Case {
    const char* text;
    const char* part;
  };
  for (const Case& c : {Case{"van den Berg", "van-den-Berg"}, Case{"O'Neil", "ONeil"}, Case{"  Anna  ", "Anna"},
                        Case{"Ålesund-Øst 2", "Ålesund-Øst-2"}, Case{"a/b\\c:d", "abcd"}, Case{"x\ty", "xy"},
                        Case{"Ⅻ Jr.", "Ⅻ-Jr"}, Case{"", ""}, Case{"?!", ""}}) {
    EXPECT_EQ(name_file_part(c.text), c.part) << c.text;
  }
}

TEST(FamilyPhotoStem, TheSurnameMostBearAndTheEldestBearersFirstName) {
  struct Case {
    const char* tree;
    std::vector<std::string> xrefs;
    const char* stem;
  };
  const Case cases[] = {
      {"0 @I1@ INDI\n1 NAME Jan /Peeters/\n1 BIRT\n2 DATE 1920\n"
       "0 @I2@ INDI\n1 NAME Marie /Peeters/\n1 BIRT\n2 DATE 1925\n"
       "0 @I3@ INDI\n1 NAME Karel /Janssens/\n",
       {"@I2@", "@I3@", "@I1@"},
       "FAMILY_PEETERS_Jan"},
      // One each: the surname of the earlier-born.
      {"0 @I1@ INDI\n1 NAME Piet /Aerts/\n1 BIRT\n2 DATE 1950\n"
       "0 @I2@ INDI\n1 NAME Lies /Wouters/\n1 CHR\n2 DATE ABT 1931\n",
       {"@I1@", "@I2@"},
       "FAMILY_WOUTERS_Lies"},
      // No years: the first surname in byte order; unknown years count as latest.
      {"0 @I1@ INDI\n1 NAME Piet /Wouters/\n0 @I2@ INDI\n1 NAME Lies /Aerts/\n", {"@I1@", "@I2@"}, "FAMILY_AERTS_Lies"},
      {"0 @I1@ INDI\n1 NAME Piet /Wouters/\n1 BIRT\n2 DATE 1990\n0 @I2@ INDI\n1 NAME Lies /Aerts/\n",
       {"@I1@", "@I2@"},
       "FAMILY_WOUTERS_Piet"},
      // Among the bearers, the eldest; of equal ones, the first listed.
      {"0 @I1@ INDI\n1 NAME Piet /Smit/\n0 @I2@ INDI\n1 NAME Kees /Smit/\n", {"@I2@", "@I1@"}, "FAMILY_SMIT_Kees"},
      {"0 @I1@ INDI\n1 NAME Anna, Maria /van den Berg/\n", {"@I1@"}, "FAMILY_VAN-DEN-BERG_Anna"},
      {"0 @I1@ INDI\n1 NAME Sean /O'Neil/\n", {"@I1@"}, "FAMILY_ONEIL_Sean"},
      {"0 @I1@ INDI\n1 NAME /Peeters/\n0 @I2@ INDI\n1 NAME Jan\n", {"@I2@", "@I1@"}, "FAMILY_PEETERS"},
      {"0 @I1@ INDI\n1 NAME Jan\n0 @I2@ INDI\n", {"@I1@", "@I2@"}, "FAMILY_ONBEKEND"},
      // Only persons count; an xref of another record or of nothing is passed over.
      {"0 @F1@ FAM\n1 NAME Jan /Fam/\n0 @I1@ INDI\n1 NAME Jan /ß/\n", {"@F1@", "@I9@", "@I1@"}, "FAMILY_SS_Jan"},
      {"0 @I1@ INDI\n1 NAME Jan /Peeters/\n", {}, "FAMILY_ONBEKEND"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tree);
    EXPECT_EQ(stem_of(c.tree, c.xrefs), c.stem);
  }
}

// A surname longer than a file system takes in one name is cut to leave
// room for the counter, the extension and the temporary name of the write.
TEST(FamilyPhotoStem, AVeryLongSurnameIsCutToFit) {
  const std::string tree = "0 @I1@ INDI\n1 NAME Jan /" + std::string(10'000, 'x') + "/\n";
  const std::string stem = stem_of(tree.c_str(), {"@I1@"});
  EXPECT_EQ(stem, "FAMILY_" + std::string(stem.size() - 7, 'X'));
  EXPECT_LE(stem.size() + std::string_view("_01.jpeg.tmp4194304-18446744073709551615").size(), 255U);
  EXPECT_GT(stem.size(), 150U);
}

}  // namespace
}  // namespace virelda::media
