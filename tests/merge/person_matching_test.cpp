#include "merge/person_matching.hpp"

#include <gtest/gtest.h>

#include "gedcom/tree_text.hpp"
#include "merge/fuzzy_score.hpp"

namespace virelda::merge {
namespace {

using gedcom::testing::document_from_text;

std::unordered_map<std::string, PersonMatch> match(std::string_view mine_text, std::string_view incoming_text,
                                                   const MatchChoices& choices = {}) {
  const gedcom::Document mine = document_from_text(mine_text);
  const gedcom::Document incoming = document_from_text(incoming_text);
  return match_persons(mine.records, build_person_index(mine.records), incoming.records, choices);
}

TEST(CandidatePersons, SameSurnameWithinThreeYearsOrWithoutAYearSortedOnce) {
  const gedcom::Document mine = document_from_text(
      "0 @I2@ INDI\n1 NAME A /Smit/\n1 BIRT\n2 DATE 1847\n"
      "0 @I1@ INDI\n1 NAME B /Smit/\n1 BIRT\n2 DATE 1853\n"
      "0 @I3@ INDI\n1 NAME C /Smit/\n1 BIRT\n2 DATE 1846\n"
      "0 @I4@ INDI\n1 NAME D /Smit/\n"
      "0 @I5@ INDI\n1 NAME E /Smid/\n1 BIRT\n2 DATE 1850\n");
  const PersonIndex index = build_person_index(mine.records);
  const auto xrefs = [&](const char* record) {
    std::vector<std::string> out;
    for (const PersonFacts& f : candidate_persons(index, person_facts(gedcom::testing::node_from_text(record))))
      out.push_back(f.xref);
    return out;
  };
  EXPECT_EQ(xrefs("0 @X@ INDI\n1 NAME Y /Smit/\n1 BIRT\n2 DATE 1850"),
            (std::vector<std::string>{"@I1@", "@I2@", "@I4@"}));
  EXPECT_EQ(xrefs("0 @X@ INDI\n1 NAME Y /Smit/"), (std::vector<std::string>{"@I1@", "@I2@", "@I3@", "@I4@"}));
  EXPECT_TRUE(xrefs("0 @X@ INDI\n1 NAME Y /Jansen/").empty());
}

TEST(CandidatePersons, AtMostTwoHundredInByteOrder) {
  std::string text;
  for (int i = 0; i < 250; ++i) text += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME A /Smit/\n";
  const gedcom::Document mine = document_from_text(text);
  const PersonIndex index = build_person_index(mine.records);
  const auto found = candidate_persons(index, person_facts(gedcom::testing::node_from_text("0 INDI\n1 NAME /Smit/")));
  ASSERT_EQ(found.size(), kMaxCandidates);
  EXPECT_EQ(found.front().get().xref, "@I0@");
  EXPECT_EQ(found[1].get().xref, "@I100@");  // byte order: before @I20@
  std::vector<std::string> all;
  for (int i = 0; i < 250; ++i) all.push_back("@I" + std::to_string(i) + "@");
  std::ranges::sort(all);
  for (std::size_t i = 0; i < found.size(); ++i) EXPECT_EQ(found[i].get().xref, all[i]);
}

TEST(CandidatePersons, WhenCutThePersonsOfTheSameYearsStay) {
  // 250 persons without a surname or a birth year, and one born in 1878 whose
  // xref sorts after all of them.
  std::string text;
  for (int i = 0; i < 250; ++i) text += "0 @A" + std::to_string(100 + i) + "@ INDI\n1 NAME Anna //\n";
  text += "0 @Z1@ INDI\n1 NAME Maria Gabriele //\n1 BIRT\n2 DATE 1878\n";
  const gedcom::Document mine = document_from_text(text);
  const PersonIndex index = build_person_index(mine.records);
  const auto found = candidate_persons(
      index, person_facts(gedcom::testing::node_from_text("0 INDI\n1 NAME Maria Gabriele //\n1 BIRT\n2 DATE 1879")));
  ASSERT_EQ(found.size(), kMaxCandidates);
  EXPECT_EQ(found.back().get().xref, "@Z1@");
  EXPECT_EQ(found.front().get().xref, "@A100@");
}

TEST(FuzzyScore, PointsAndReasons) {
  struct Case {
    const char* mine;
    const char* incoming;
    std::int32_t score;
    std::vector<std::string> reasons;
  };
  const Case cases[] = {
      {"1 NAME Jan /Smit/\n1 SEX M\n1 BIRT\n2 DATE 1850\n2 PLAC Leiden, Nederland\n1 DEAT\n2 DATE 1900",
       "1 NAME Jan /Smit/\n1 SEX M\n1 BIRT\n2 DATE 1850\n2 PLAC Leiden, Nederland\n1 DEAT\n2 DATE 1900",
       118,
       {"zelfde geboortejaar"}},
      {"1 NAME Johannes /Smit/", "1 NAME Jo /Smit/", 35 + 15, {"voornaam lijkt"}},
      {"1 NAME Jan /Smit/", "1 NAME Piet /Smit/", 35 - 10, {}},
      {"1 NAME /Smit/\n1 BIRT\n2 DATE 1852", "1 NAME /Smit/\n1 BIRT\n2 DATE 1850", 35 + 10, {}},
      {"1 NAME /Smit/", "1 NAME /Smit/\n1 BIRT\n2 DATE 1850", 35 - 5, {}},
      {"1 NAME /Smit/\n1 BIRT\n2 DATE 1846", "1 NAME /Smit/\n1 BIRT\n2 DATE 1849", 35 + 4, {}},
      {"1 NAME /Smit/\n1 SEX F", "1 NAME /Smit/\n1 SEX M", 35 - 20, {}},
      {"1 NAME /Smit/\n1 SEX m", "1 NAME /Smit/\n1 SEX F", 35, {}},
  };
  for (const Case& c : cases) {
    const gedcom::Document mine = document_from_text("0 @I1@ INDI\n" + std::string(c.mine));
    const gedcom::Document incoming = document_from_text("0 @X1@ INDI\n" + std::string(c.incoming));
    const PersonIndex index = build_person_index(mine.records);
    const MatchContext context{index_relatives(incoming.records), index_relatives(mine.records),
                               name_keys_by_xref(incoming.records, "INDI"), name_keys_by_xref(mine.records, "INDI")};
    const auto scored = fuzzy_score(person_facts(*incoming.records[0]), index, context, {});
    ASSERT_EQ(scored.size(), 1U) << c.incoming;
    EXPECT_EQ(scored[0].score, c.score) << c.incoming;
    EXPECT_EQ(scored[0].reasons, c.reasons) << c.incoming;
    // A person of mine already taken is never scored.
    TakenMap taken;
    taken.take("@X9@", "@I1@");
    EXPECT_TRUE(fuzzy_score(person_facts(*incoming.records[0]), index, context, taken).empty());
  }
}

TEST(FuzzyScore, RelativesMatchedOrOfTheSameName) {
  // Both parents of the incoming child are matched to the candidate's parents;
  // its five children are found by name (5 x 5, capped at 24).
  std::string mine =
      "0 @P1@ INDI\n1 NAME Vader /Smit/\n0 @P2@ INDI\n1 NAME Moeder /Berg/\n"
      "0 @I1@ INDI\n1 NAME Jan /Smit/\n0 @F1@ FAM\n1 HUSB @P1@\n1 WIFE @P2@\n1 CHIL @I1@\n"
      "0 @F2@ FAM\n1 HUSB @I1@\n";
  std::string incoming =
      "0 @Q1@ INDI\n1 NAME Vader /Smit/\n0 @Q2@ INDI\n1 NAME Moeder /Berg/\n"
      "0 @X1@ INDI\n1 NAME Jan /Smit/\n0 @G1@ FAM\n1 HUSB @Q1@\n1 WIFE @Q2@\n1 CHIL @X1@\n"
      "0 @G2@ FAM\n1 HUSB @X1@\n";
  for (int i = 0; i < 5; ++i) {
    const std::string n = std::to_string(i);
    mine += "0 @C" + n + "@ INDI\n1 NAME Kind" + n + " /Smit/\n";
    incoming += "0 @D" + n + "@ INDI\n1 NAME Kind" + n + " /Smit/\n";
  }
  mine += "0 @F3@ FAM\n1 HUSB @I1@\n1 CHIL @C0@\n1 CHIL @C1@\n1 CHIL @C2@\n1 CHIL @C3@\n1 CHIL @C4@\n";
  incoming += "0 @G3@ FAM\n1 HUSB @X1@\n1 CHIL @D0@\n1 CHIL @D1@\n1 CHIL @D2@\n1 CHIL @D3@\n1 CHIL @D4@\n";
  const gedcom::Document my_doc = document_from_text(mine);
  const gedcom::Document their_doc = document_from_text(incoming);
  const PersonIndex index = build_person_index(my_doc.records);
  const MatchContext context{index_relatives(their_doc.records), index_relatives(my_doc.records),
                             name_keys_by_xref(their_doc.records, "INDI"), name_keys_by_xref(my_doc.records, "INDI")};
  const PersonFacts jan = person_facts(*their_doc.records[2]);
  TakenMap both;
  both.take("@Q1@", "@P1@");
  both.take("@Q2@", "@P2@");
  const auto scored = fuzzy_score(jan, index, context, both);
  ASSERT_FALSE(scored.empty());
  EXPECT_EQ(scored[0].xref, "@I1@");
  EXPECT_EQ(scored[0].score, 35 + 25 + 10 + 30 + 24);
  EXPECT_EQ(scored[0].reasons, (std::vector<std::string>{"ouder komt overeen", "naam van kind komt overeen"}));
  // One parent matched and the other found by name.
  TakenMap taken;
  taken.take("@Q1@", "@P1@");
  const auto mixed = fuzzy_score(jan, index, context, taken);
  EXPECT_EQ(mixed[0].reasons.front(), "naam van ouder komt overeen");
}

TEST(TakenMap, APersonOfMineIsTakenWhileSomeoneHoldsIt) {
  TakenMap taken;
  taken.take("@A@", "@X@");
  taken.take("@B@", "@Y@");
  taken.take("@A@", "@Y@");  // @A@ moves on: @X@ is free again
  EXPECT_FALSE(is_taken(taken, "@X@"));
  EXPECT_TRUE(is_taken(taken, "@Y@"));
  taken.take("@B@", "@Z@");  // @A@ still holds @Y@
  EXPECT_TRUE(is_taken(taken, "@Y@"));
  EXPECT_EQ(taken.by_incoming.at("@A@"), "@Y@");
}

TEST(MatchPersons, TheStagesDecideInTheirOrder) {
  const char* mine =
      "0 @I1@ INDI\n1 NAME Jan /Smit/\n1 _UID 0123456789ABCDEF\n1 BIRT\n2 DATE 3 MAY 1850\n"
      "0 @I2@ INDI\n1 NAME Piet /Smit/\n1 BIRT\n2 DATE 7 JUN 1852\n"
      "0 @I3@ INDI\n1 NAME Kees /Berg/\n1 SEX M\n1 BIRT\n2 DATE 1860\n2 PLAC Gent\n1 DEAT\n2 DATE 1920\n"
      "0 @I4@ INDI\n1 NAME Anna /Vos/\n1 BIRT\n2 DATE 1870\n"
      "0 @I5@ INDI\n1 NAME Anna /Vos/\n1 BIRT\n2 DATE 1871\n";
  const char* incoming =
      "0 @X1@ INDI\n1 NAME Johannes /Smid/\n1 _UID 01234567-89ab-cdef\n"  // the same _UID
      "0 @X2@ INDI\n1 NAME Piet /Smit/\n1 BIRT\n2 DATE 7 JUN 1852\n"      // name and full birth date
      "0 @X3@ INDI\n1 NAME Kees /Berg/\n1 SEX M\n1 BIRT\n2 DATE 1860\n2 PLAC Gent\n1 DEAT\n2 DATE 1920\n"  // fuzzy
      "0 @X4@ INDI\n1 NAME Anna /Vos/\n1 BIRT\n2 DATE 1870\n"  // two near candidates: ambiguous
      "0 @X5@ INDI\n1 NAME Nieuw /Mens/\n";
  const auto found = match(mine, incoming);
  EXPECT_EQ(found.at("@X1@").kind, MatchKind::uid);
  EXPECT_EQ(found.at("@X1@").mine, "@I1@");
  EXPECT_EQ(found.at("@X2@").kind, MatchKind::exact);
  EXPECT_FLOAT_EQ(found.at("@X2@").score, 0.95F);
  EXPECT_EQ(found.at("@X3@").kind, MatchKind::fuzzy);
  EXPECT_EQ(found.at("@X3@").mine, "@I3@");
  EXPECT_FLOAT_EQ(found.at("@X3@").score, 118.0F / 150.0F);  // 35 + 25 + 10 + 25 + 12 + 5 + 6
  const PersonMatch& anna = found.at("@X4@");
  EXPECT_EQ(anna.kind, MatchKind::ambiguous);
  EXPECT_EQ(anna.reasons, (std::vector<std::string>{"meerdere mogelijkheden"}));
  ASSERT_EQ(anna.candidates.size(), 2U);
  EXPECT_EQ(anna.candidates[0].xref, "@I4@");
  EXPECT_EQ(anna.candidates[0].label, "VOS Anna (1870-)");
  EXPECT_EQ(found.at("@X5@").kind, MatchKind::new_person);

  // The user's choice comes first: a new person although its _UID matches.
  const auto chosen = match(mine, incoming, {{"@X1@", ""}, {"@X4@", "@I5@"}});
  EXPECT_EQ(chosen.at("@X1@").kind, MatchKind::new_person);
  EXPECT_EQ(chosen.at("@X1@").reasons, (std::vector<std::string>{"zelf gekozen: nieuwe persoon"}));
  EXPECT_EQ(chosen.at("@X4@").mine, "@I5@");
  EXPECT_EQ(chosen.at("@X4@").reasons, (std::vector<std::string>{"zelf gekozen"}));
}

TEST(MatchPersons, AYearAloneNeverMatchesExactlyAndFewFactsAreOfferedOnce) {
  // The same name and birth year: not exact, as the month is unknown, but a
  // fuzzy match of 35 + 25 + 10 + 25 = 95 ...
  const auto found = match("0 @I1@ INDI\n1 NAME Jan /Smit/\n1 BIRT\n2 DATE 1850\n",
                           "0 @X1@ INDI\n1 NAME Jan /Smit/\n1 BIRT\n2 DATE 1850\n");
  EXPECT_EQ(found.at("@X1@").kind, MatchKind::fuzzy);
  EXPECT_FLOAT_EQ(found.at("@X1@").score, 95.0F / 150.0F);
  // ... and a person with only a surname agrees on everything known with one
  // person of mine: offered as the one candidate.
  const auto few = match("0 @I1@ INDI\n1 NAME /Smit/\n", "0 @X1@ INDI\n1 NAME /Smit/\n");
  const PersonMatch& smit = few.at("@X1@");
  EXPECT_EQ(smit.kind, MatchKind::ambiguous);
  EXPECT_FLOAT_EQ(smit.score, 70.0F / 150.0F);
  EXPECT_EQ(smit.reasons, (std::vector<std::string>{"weinig gegevens om op te steunen"}));
  ASSERT_EQ(smit.candidates.size(), 1U);
  EXPECT_EQ(smit.candidates[0].reasons, (std::vector<std::string>{"alles wat bekend is, is gelijk"}));
}

TEST(MatchPersons, AUidUnderTwoOfMyPersonsIsAmbiguous) {
  const auto found = match("0 @I1@ INDI\n1 _UID ABCDEFGH12\n0 @I2@ INDI\n1 _UID ABCDEFGH12\n",
                           "0 @X1@ INDI\n1 _UID abcdefgh12\n0 @X2@ INDI\n1 _UID ABCDEFGH12\n");
  for (const char* x : {"@X1@", "@X2@"}) {
    const PersonMatch& m = found.at(x);
    EXPECT_EQ(m.kind, MatchKind::ambiguous);
    EXPECT_EQ(m.reasons, (std::vector<std::string>{"hetzelfde kenmerk staat bij meerdere personen"}));
    EXPECT_EQ(m.candidates.size(), 2U);
  }
}

// A copy of my tree keeps its xrefs: the same xref with the same name is the
// same person, dated or not; in a file where the names under my xrefs are
// mostly others, the xrefs mean nothing.
TEST(MatchPersons, TheSameRecordInACopyOfMyTree) {
  const char* mine =
      "0 @I1@ INDI\n1 NAME Jan /Smit/\n"
      "0 @I2@ INDI\n1 NAME Piet /Berg/\n1 SEX M\n"
      "0 @I3@ INDI\n1 NAME Kees /Vos/\n"
      "0 @I4@ INDI\n1 SEX F\n"
      "0 INDI\n1 NOTE zonder xref\n";
  const auto copy = match(mine,
                          "0 @I1@ INDI\n1 NAME Jan /Smit/\n"
                          "0 @I2@ INDI\n1 NAME Piet /Berg/\n1 DEAT\n2 DATE 1901\n"  // a death added
                          "0 @I3@ INDI\n1 NAME Anna /Bakker/\n"                     // another person
                          "0 @I4@ INDI\n1 SEX F\n"                                  // no name at all
                          "0 INDI\n1 NOTE zonder xref\n");                          // the same lines
  for (const char* xref : {"@I1@", "@I2@", "@I4@", ""}) {
    EXPECT_EQ(copy.at(xref).kind, MatchKind::uid) << xref;
    EXPECT_EQ(copy.at(xref).mine, xref) << xref;
    EXPECT_EQ(copy.at(xref).reasons, (std::vector<std::string>{"zelfde record als in uw bestand"}));
  }
  EXPECT_EQ(copy.at("@I3@").kind, MatchKind::new_person);

  // A person of the other sex under my xref is not the same.
  EXPECT_NE(match(mine, "0 @I1@ INDI\n1 NAME Jan /Smit/\n0 @I2@ INDI\n1 NAME Piet /Berg/\n1 SEX F\n").at("@I2@").kind,
            MatchKind::uid);
  // Two of three names differ: no copy, and Jan Smit is not taken on his xref.
  const auto other = match(mine,
                           "0 @I1@ INDI\n1 NAME Jan /Smit/\n"
                           "0 @I2@ INDI\n1 NAME Anna /Bakker/\n"
                           "0 @I3@ INDI\n1 NAME Els /Dijk/\n");
  EXPECT_NE(other.at("@I1@").kind, MatchKind::uid);
}

// A child with one name part and no dates, whose surname only my tree
// writes, is found through its father, whose name and birth date match.
TEST(MatchPersons, APersonOfOneNamePartThroughAParent) {
  const char* mine =
      "0 @P1@ INDI\n1 NAME Jan /Smit/\n1 BIRT\n2 DATE 3 MAY 1850\n"
      "0 @C1@ INDI\n1 NAME Ada /Smit/\n"
      "0 @C2@ INDI\n1 NAME Bob /Smit/\n"
      "0 @F1@ FAM\n1 HUSB @P1@\n1 CHIL @C1@\n1 CHIL @C2@\n";
  const char* incoming =
      "0 @Q1@ INDI\n1 NAME Jan /Smit/\n1 BIRT\n2 DATE 3 MAY 1850\n"
      "0 @D1@ INDI\n1 NAME Ada\n"
      "0 @G1@ FAM\n1 HUSB @Q1@\n1 CHIL @D1@\n";
  const auto found = match(mine, incoming);
  EXPECT_EQ(found.at("@Q1@").kind, MatchKind::exact);
  const PersonMatch& ada = found.at("@D1@");
  EXPECT_EQ(ada.kind, MatchKind::fuzzy);
  EXPECT_EQ(ada.mine, "@C1@");
  EXPECT_EQ(ada.reasons, (std::vector<std::string>{"ouder komt overeen"}));
  // Ada's own child is found through her in turn.
  const auto deeper = match(std::string(mine) + "0 @C3@ INDI\n1 NAME Cor\n0 @F2@ FAM\n1 WIFE @C1@\n1 CHIL @C3@\n",
                            std::string(incoming) + "0 @D3@ INDI\n1 NAME Cor\n0 @G2@ FAM\n1 WIFE @D1@\n1 CHIL @D3@\n");
  EXPECT_EQ(deeper.at("@D3@").mine, "@C3@");
}

// Two persons of one name without dates, each married to another wife: the
// wives match by name and birth date, and each husband goes with his wife.
TEST(MatchPersons, TwoPersonsOfOneNameToldApartByTheirPartners) {
  const char* mine =
      "0 @I1@ INDI\n1 NAME John /Smith/\n1 SEX M\n"
      "0 @I2@ INDI\n1 NAME John /Smith/\n1 SEX M\n"
      "0 @W1@ INDI\n1 NAME Mary /Jones/\n1 BIRT\n2 DATE 1 JAN 1850\n"
      "0 @W2@ INDI\n1 NAME Anna /Brown/\n1 BIRT\n2 DATE 2 FEB 1852\n"
      "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @W1@\n"
      "0 @F2@ FAM\n1 HUSB @I2@\n1 WIFE @W2@\n";
  const char* incoming =
      "0 @X1@ INDI\n1 NAME John /Smith/\n1 SEX M\n"
      "0 @X2@ INDI\n1 NAME John /Smith/\n1 SEX M\n"
      "0 @V1@ INDI\n1 NAME Anna /Brown/\n1 BIRT\n2 DATE 2 FEB 1852\n"
      "0 @V2@ INDI\n1 NAME Mary /Jones/\n1 BIRT\n2 DATE 1 JAN 1850\n"
      "0 @G1@ FAM\n1 HUSB @X1@\n1 WIFE @V1@\n"
      "0 @G2@ FAM\n1 HUSB @X2@\n1 WIFE @V2@\n";
  const auto found = match(mine, incoming);
  EXPECT_EQ(found.at("@X1@").mine, "@I2@");
  EXPECT_EQ(found.at("@X2@").mine, "@I1@");
  EXPECT_EQ(found.at("@X1@").reasons, (std::vector<std::string>{"partner komt overeen"}));
}

// Two children of one name beside the same matched father, and nothing else
// to tell them apart: neither is taken without asking.
TEST(MatchPersons, BesideTheSameRelativesATieIsNotTaken) {
  const auto found = match(
      "0 @P1@ INDI\n1 NAME Jan /Smit/\n1 BIRT\n2 DATE 3 MAY 1850\n"
      "0 @C1@ INDI\n1 NAME Ada\n0 @C2@ INDI\n1 NAME Ada\n"
      "0 @F1@ FAM\n1 HUSB @P1@\n1 CHIL @C1@\n1 CHIL @C2@\n",
      "0 @Q1@ INDI\n1 NAME Jan /Smit/\n1 BIRT\n2 DATE 3 MAY 1850\n"
      "0 @D1@ INDI\n1 NAME Ada\n"
      "0 @G1@ FAM\n1 HUSB @Q1@\n1 CHIL @D1@\n");
  EXPECT_EQ(found.at("@D1@").kind, MatchKind::ambiguous);
  EXPECT_EQ(found.at("@D1@").candidates.size(), 2U);
}

// A person who would be new, with the name of a person of mine beside the
// same matched relative, is offered with that person: a daughter born ten
// years apart, and a second record of the same son, whose person of mine the
// first record holds already.
TEST(MatchPersons, NoPersonIsAddedSilentlyBesideOneOfTheSameNameInTheFamily) {
  const auto found = match(
      "0 @P1@ INDI\n1 NAME Jan /Smit/\n1 BIRT\n2 DATE 3 MAY 1850\n"
      "0 @C1@ INDI\n1 NAME Ada\n1 BIRT\n2 DATE 1880\n"
      "0 @C2@ INDI\n1 NAME Kees /Smit/\n1 SEX M\n"
      "0 @F1@ FAM\n1 HUSB @P1@\n1 CHIL @C1@\n1 CHIL @C2@\n",
      "0 @Q1@ INDI\n1 NAME Jan /Smit/\n1 BIRT\n2 DATE 3 MAY 1850\n"
      "0 @D1@ INDI\n1 NAME Ada /Smit/\n1 BIRT\n2 DATE 1890\n"
      "0 @D2@ INDI\n1 NAME Kees /Smit/\n1 SEX M\n"
      "0 @D3@ INDI\n1 NAME Kees /Smit/\n1 SEX M\n"
      "0 @D4@ INDI\n1 NAME Wim /Smit/\n"
      "0 @G1@ FAM\n1 HUSB @Q1@\n1 CHIL @D1@\n1 CHIL @D2@\n1 CHIL @D3@\n1 CHIL @D4@\n");
  EXPECT_EQ(found.at("@D2@").mine, "@C2@");
  for (const auto& [incoming, mine] : {std::pair{"@D1@", "@C1@"}, std::pair{"@D3@", "@C2@"}}) {
    const PersonMatch& doubt = found.at(incoming);
    EXPECT_EQ(doubt.kind, MatchKind::ambiguous) << incoming;
    EXPECT_EQ(doubt.reasons, (std::vector<std::string>{"zelfde naam in dezelfde familie"})) << incoming;
    ASSERT_EQ(doubt.candidates.size(), 1U) << incoming;
    EXPECT_EQ(doubt.candidates[0].xref, mine) << incoming;
  }
  EXPECT_EQ(found.at("@D4@").kind, MatchKind::new_person);  // a name nobody of mine has
}

}  // namespace
}  // namespace virelda::merge
