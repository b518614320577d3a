#include "merge/relative_matching.hpp"

#include <gtest/gtest.h>

#include <string>

#include "gedcom/tree_text.hpp"

namespace virelda::merge {
namespace {

PersonFacts facts(const std::string& lines) {
  return person_facts(gedcom::testing::node_from_text("0 @X@ INDI\n" + lines));
}

TEST(RelativeMatching, NamesAlike) {
  struct Case {
    const char* a;
    const char* b;
    bool alike;
  };
  const Case cases[] = {
      {"1 NAME Ada", "1 NAME Ada /Smit/", true},                  // one file writes no surname
      {"1 NAME Maria /Smit/", "1 NAME Marie /Smit/", true},       // spelt otherwise
      {"1 NAME Jo /Jansen/", "1 NAME Johannes /Janssen/", true},  // a short form, a surname spelt otherwise
      {"1 NAME /Smit/", "1 NAME /Smit/", true},                   // no given names on either side
      {"", "", true},                                             // no name at all
      {"1 NAME Jan /Smit/", "1 NAME Piet /Smit/", false},
      {"1 NAME /Smit/", "1 NAME Jan /Smit/", false},  // given names on one side only
      {"1 NAME Jan /Smit/", "1 NAME Jan /Bakker/", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(names_alike(facts(c.a), facts(c.b)), c.alike) << c.a << " ~ " << c.b;
    EXPECT_EQ(names_alike(facts(c.b), facts(c.a)), c.alike) << c.b << " ~ " << c.a;
  }
}

TEST(RelativeMatching, FactsAgree) {
  struct Case {
    const char* a;
    const char* b;
    bool agree;
  };
  const Case cases[] = {
      {"1 SEX M", "1 SEX M", true},
      {"1 SEX M", "1 SEX F", false},
      {"1 SEX M", "1 SEX U", true},
      {"1 BIRT\n2 DATE 1850", "1 BIRT\n2 DATE 1855", true},
      {"1 BIRT\n2 DATE 1850", "1 BIRT\n2 DATE 1856", false},
      {"1 BIRT\n2 DATE 1850", "", true},  // unknown on one side
      {"1 DEAT\n2 DATE 3 MAR 1900", "1 DEAT\n2 DATE ABT 1920", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(facts_agree(facts(c.a), facts(c.b)), c.agree) << c.a << " ~ " << c.b;
    EXPECT_EQ(facts_agree(facts(c.b), facts(c.a)), c.agree) << c.b << " ~ " << c.a;
  }
}

// Each of my persons once, from the matched relatives only: the children of
// both matched parents, the partner's partners and the child's parents (the
// person's own partner among them).
TEST(RelativeMatching, KinOfMatchedRelatives) {
  const gedcom::Document mine = gedcom::testing::document_from_text(
      "0 @F1@ FAM\n1 HUSB @P1@\n1 WIFE @P2@\n1 CHIL @C1@\n1 CHIL @C2@\n"
      "0 @F2@ FAM\n1 HUSB @C1@\n1 WIFE @W1@\n1 CHIL @K1@\n");
  const gedcom::Document theirs = gedcom::testing::document_from_text(
      "0 @G1@ FAM\n1 HUSB @Q1@\n1 WIFE @Q2@\n1 CHIL @D1@\n"
      "0 @G2@ FAM\n1 HUSB @D1@\n1 WIFE @V1@\n1 CHIL @L1@\n");
  const MatchContext context{index_relatives(theirs.records), index_relatives(mine.records), {}, {}};
  TakenMap taken;
  taken.take("@Q1@", "@P1@");
  taken.take("@Q2@", "@P2@");
  taken.take("@V1@", "@W1@");
  taken.take("@L1@", "@K1@");
  EXPECT_EQ(kin_of_matched_relatives("@D1@", context, taken), (std::vector<std::string>{"@C1@", "@C2@", "@W1@"}));
  EXPECT_TRUE(kin_of_matched_relatives("@Q9@", context, taken).empty());
  taken.take("@D1@", "@C1@");
  EXPECT_EQ(kin_of_matched_relatives("@V1@", context, taken), (std::vector<std::string>{"@W1@", "@C1@"}));
}

}  // namespace
}  // namespace virelda::merge
