#include "media/family_hints.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/view_fixture.hpp"
#include "gedcom/tree_text.hpp"

namespace virelda::media {
namespace {

// Father F and mother M with the children A, B and C; A married to S (their
// family has the child K), B married to T. Years as each case sets them.
constexpr const char* kFamily =
    "0 @F@ INDI\n1 NAME Frans /Smit/\n1 FAMS @F1@\n"
    "0 @M@ INDI\n1 NAME Mia /Aerts/\n1 FAMS @F1@\n"
    "0 @A@ INDI\n1 NAME Ann /Smit/\n1 FAMC @F1@\n1 FAMS @F2@\n"
    "0 @B@ INDI\n1 NAME Bert /Smit/\n1 FAMC @F1@\n1 FAMS @F3@\n"
    "0 @C@ INDI\n1 NAME Cor /Smit/\n1 FAMC @F1@\n"
    "0 @S@ INDI\n1 NAME Sam /Bos/\n1 FAMS @F2@\n"
    "0 @T@ INDI\n1 NAME Tine /Claes/\n1 FAMS @F3@\n"
    "0 @K@ INDI\n1 NAME Kim /Bos/\n1 FAMC @F2@\n"
    "0 @F1@ FAM\n1 HUSB @F@\n1 WIFE @M@\n1 CHIL @A@\n1 CHIL @B@\n1 CHIL @C@\n"
    "0 @F2@ FAM\n1 HUSB @S@\n1 WIFE @A@\n1 CHIL @K@\n1 CHIL\n"
    "0 @F3@ FAM\n1 HUSB @B@\n1 WIFE @T@\n";

std::vector<std::string> hinted(const std::string& tree, const std::vector<std::string>& tagged,
                                const YearEstimate& estimate = {}) {
  const store::Project project = app::testing::project_of(tree);
  std::vector<std::string> xrefs;
  for (const app::PersonRow& row : missing_family_members(project, gedcom::RecordIndex(project.doc), tagged, estimate))
    xrefs.push_back(row.xref);
  return xrefs;
}

TEST(MissingFamilyMembers, RelativesMetMostOftenFirstThenBySurname) {
  struct Case {
    std::vector<std::string> tagged;
    std::vector<std::string> hinted;
  };
  const Case cases[] = {
      // The parents and C are met through A and through B; the partners and K
      // once each (Bos before Claes).
      {{"@A@", "@B@"}, {"@M@", "@F@", "@C@", "@S@", "@K@", "@T@"}},
      // A tagged partner is never hinted, whoever reaches them.
      {{"@A@", "@S@"}, {"@K@", "@M@", "@F@", "@B@", "@C@"}},
      // Tagged twice, walked twice.
      {{"@C@", "@C@", "@S@"}, {"@A@", "@M@", "@F@", "@B@", "@K@"}},
      {{"@F1@", "@X@"}, {}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.tagged));
    EXPECT_EQ(hinted(kFamily, c.tagged), c.hinted);
  }
}

TEST(MissingFamilyMembers, RelativesWhoseLivesMissThePeriodAreLeftOut) {
  const std::string tree =
      "0 @P@ INDI\n1 NAME Piet /Smit/\n1 FAMC @F1@\n"
      "0 @Y@ INDI\n1 NAME Yara /Smit/\n1 BIRT\n2 DATE 1955\n"
      "0 @Z@ INDI\n1 NAME Zeno /Smit/\n1 DEAT\n2 DATE 1925\n"
      "0 @W@ INDI\n1 NAME Wim /Smit/\n1 BURI\n2 DATE 1950\n"
      "0 @V@ INDI\n1 NAME Vera /Smit/\n1 BIRT\n2 DATE ABT 1930\n"
      "0 @U@ INDI\n1 NAME Uma /Smit/\n"
      "0 @F1@ FAM\n1 CHIL @P@\n1 CHIL @Y@\n1 CHIL @Z@\n1 CHIL @W@\n1 CHIL @V@\n1 CHIL @U@\n";
  EXPECT_EQ(hinted(tree, {"@P@"}, {1930, 1950, false}), (std::vector<std::string>{"@W@", "@V@", "@U@"}));
  // An estimate that contradicts itself drops by both rules all the same.
  EXPECT_EQ(hinted(tree, {"@P@"}, {1951, 1926, true}), (std::vector<std::string>{"@U@"}));
}

TEST(MissingFamilyMembers, AtMostTwelve) {
  std::string tree = "0 @P@ INDI\n1 NAME Piet /Smit/\n1 FAMS @F1@\n0 @F1@ FAM\n1 HUSB @P@\n";
  for (int i = 1; i <= 20; ++i) {
    tree += "1 CHIL @C" + std::to_string(i) + "@\n";
  }
  for (int i = 1; i <= 20; ++i) {
    tree += "0 @C" + std::to_string(i) + "@ INDI\n1 NAME Kind /S" + std::to_string(100 - i) + "/\n";
  }
  const std::vector<std::string> twelve = hinted(tree, {"@P@"});
  ASSERT_EQ(twelve.size(), 12U);
  EXPECT_EQ(twelve.front(), "@C20@");  // surnames in byte order: S80 first
  EXPECT_EQ(twelve.back(), "@C9@");
}

TEST(LifeYears, BirthFallsBackToChristeningAndDeathToBurial) {
  struct Case {
    const char* person;
    std::optional<std::int32_t> born, died;
  };
  for (const Case& c : {Case{"0 @I@ INDI\n1 BIRT\n2 DATE 1920\n1 DEAT\n2 DATE ABT 1958\n", 1920, 1958},
                        Case{"0 @I@ INDI\n1 CHR\n2 DATE BET 1850 AND 1855\n1 BURI\n2 DATE 1960\n", 1850, 1960},
                        // A birth with a place but no date hides the christening.
                        Case{"0 @I@ INDI\n1 BIRT\n2 PLAC Gent\n1 CHR\n2 DATE 1850\n", std::nullopt, std::nullopt},
                        Case{"0 @I@ INDI\n1 BIRT\n2 DATE before the war\n", std::nullopt, std::nullopt}}) {
    const gedcom::Node person = gedcom::testing::node_from_text(c.person);
    EXPECT_EQ(birth_year_of(person), c.born) << c.person;
    EXPECT_EQ(death_year_of(person), c.died) << c.person;
  }
}

}  // namespace
}  // namespace virelda::media
