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
       {"zelfde naam", "zelfde geboortejaar", "zelfde sterfjaar", "zelfde geboorteplaats"}},
      {"1 NAME Johannes /Smit/", "1 NAME Jo /Smit/", 35 + 15, {"zelfde achternaam", "voornaam lijkt"}},
      {"1 NAME Jan Piet /Smit/", "1 NAME Jan /Smit/", 35 + 25, {"zelfde achternaam", "zelfde eerste voornaam"}},
      {"1 NAME Jan /Smit/", "1 NAME Piet /Smit/", 35 - 10, {"zelfde achternaam"}},
      {"1 NAME /Smit/\n1 BIRT\n2 DATE 1852", "1 NAME /Smit/\n1 BIRT\n2 DATE 1850", 35 + 10, {"zelfde achternaam"}},
      {"1 NAME /Smit/", "1 NAME /Smit/\n1 BIRT\n2 DATE 1850", 35 - 5, {"zelfde achternaam"}},
      {"1 NAME /Smit/\n1 BIRT\n2 DATE 1846", "1 NAME /Smit/\n1 BIRT\n2 DATE 1849", 35 + 4, {"zelfde achternaam"}},
      {"1 NAME /Smit/\n1 SEX F", "1 NAME /Smit/\n1 SEX M", 35 - 20, {"zelfde achternaam"}},
      {"1 NAME /Smit/\n1 SEX m", "1 NAME /Smit/\n1 SEX F", 35, {"zelfde achternaam"}},
      // An unknown sex agrees with a missing one, and with any other.
      {"1 NAME /Smit/\n1 SEX U", "1 NAME /Smit/", 35, {"zelfde achternaam"}},
      // Surnames written otherwise, found by the first given name and the
      // birth year.
      {"1 NAME Jan /Janssen/\n1 BIRT\n2 DATE 1850",
       "1 NAME Jan /Jansen/\n1 BIRT\n2 DATE 1851",
       25 + 35 + 18,
       {"achternaam lijkt sterk", "zelfde voornamen"}},
      {"1 NAME Jan /Stuart/\n1 BIRT\n2 DATE 1850",
       "1 NAME Jan /Stewart/\n1 BIRT\n2 DATE 1850",
       15 + 35 + 25,
       {"achternaam lijkt", "zelfde voornamen", "zelfde geboortejaar"}},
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
  EXPECT_EQ(scored[0].reasons,
            (std::vector<std::string>{"zelfde naam", "ouder komt overeen", "naam van kind komt overeen"}));
  // One parent matched and the other found by name.
  TakenMap taken;
  taken.take("@Q1@", "@P1@");
  const auto mixed = fuzzy_score(jan, index, context, taken);
  EXPECT_EQ(mixed[0].reasons[1], "naam van ouder komt overeen");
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
  EXPECT_EQ(ada.reasons, (std::vector<std::string>{"zelfde voornamen", "ouder komt overeen"}));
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
  EXPECT_EQ(found.at("@X1@").reasons, (std::vector<std::string>{"zelfde naam", "partner komt overeen"}));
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
  // The person of mine that the first record of the son holds says so.
  EXPECT_EQ(found.at("@D3@").candidates[0].reasons.back(), "al gekoppeld aan een ander");
}

// A person with little more than a name is never new beside persons of mine
// who agree on all that is known, an unknown sex agreeing with a missing one
// (another program leaves "SEX U" out): those are offered.
TEST(MatchPersons, NeverNewBesideAPersonWhoAgreesOnAllThatIsKnown) {
  const auto found = match(
      "0 @I204@ INDI\n1 NAME /NANTES/\n2 SURN NANTES\n1 SEX U\n1 BIRT\n"
      "0 @I92@ INDI\n1 NAME\n1 SEX F\n1 BIRT\n"
      "0 @I206@ INDI\n1 NAME\n1 SEX F\n1 BIRT\n",
      "0 @I0204@ INDI\n1 NAME  /NANTES/\n2 SURN NANTES\n1 BIRT Y\n"
      "0 @I0092@ INDI\n1 NAME  //\n1 SEX F\n1 BIRT Y\n"
      "0 @I0206@ INDI\n1 NAME  //\n1 SEX F\n1 BIRT Y\n");
  const PersonMatch& nantes = found.at("@I0204@");
  EXPECT_EQ(nantes.kind, MatchKind::ambiguous);
  EXPECT_EQ(nantes.reasons, (std::vector<std::string>{"weinig gegevens om op te steunen"}));
  ASSERT_EQ(nantes.candidates.size(), 1U);
  EXPECT_EQ(nantes.candidates[0].xref, "@I204@");
  for (const char* nameless : {"@I0092@", "@I0206@"}) {
    const PersonMatch& doubt = found.at(nameless);
    EXPECT_EQ(doubt.kind, MatchKind::ambiguous) << nameless;
    ASSERT_EQ(doubt.candidates.size(), 2U) << nameless;
    EXPECT_EQ(doubt.candidates[0].xref, "@I92@") << nameless;
    EXPECT_EQ(doubt.candidates[1].xref, "@I206@") << nameless;
  }
}

// A person whose dates the other file writes in another form of the same day
// (the Julian form of my dual dates, the GEDCOM 7 word instead of the escape,
// the Gregorian day of a Hebrew or French Republican date) has the same name
// and dates, however few they are.
TEST(MatchPersons, DatesOfOneDayWrittenOtherwiseAreTheSame) {
  struct Dates {
    const char* mine;
    const char* theirs;
  };
  const Dates cases[] = {
      {"1 BIRT\n2 DATE 12 MAR 1637/1638\n1 DEAT\n2 DATE 31 MAR 1671\n",
       "1 BIRT\n2 DATE @#DJULIAN@ 12 MAR 1638\n1 DEAT\n2 DATE 31 MAR 1671\n"},
      {"1 BIRT\n2 DATE 12 MAR 1637/38\n", "1 BIRT\n2 DATE JULIAN 12 MAR 1638\n"},
      {"1 BIRT\n2 DATE @#DHEBREW@ 1 TSH 5780\n1 DEAT\n2 DATE @#DHEBREW@ 5790\n",
       "1 BIRT\n2 DATE HEBREW 1 TSH 5780\n1 DEAT\n2 DATE HEBREW 5790\n"},
      {"1 BIRT\n2 DATE @#DHEBREW@ 1 TSH 5780\n", "1 BIRT\n2 DATE 30 SEP 2019\n"},
      {"1 BIRT\n2 DATE @#DFRENCH R@ 2 PLUV 1\n1 DEAT\n2 DATE @#DFRENCH R@ 18 BRUM 8\n",
       "1 BIRT\n2 DATE FRENCH_R 2 PLUV 1\n1 DEAT\n2 DATE 9 NOV 1799\n"},
  };
  for (const Dates& c : cases) {
    const auto found = match(std::string("0 @I707@ INDI\n1 NAME Anne /Hyde/\n1 SEX F\n") + c.mine,
                             std::string("0 @I0707@ INDI\n1 NAME Anne /Hyde/\n1 SEX F\n") + c.theirs);
    const PersonMatch& anne = found.at("@I0707@");
    EXPECT_EQ(anne.kind, MatchKind::exact) << c.theirs;
    EXPECT_EQ(anne.mine, "@I707@") << c.theirs;
  }
}

// A doubtful person says what was found: one candidate is not "several
// possibilities"; it has little to go on when all that is known agrees; a
// candidate of the same name says so.
TEST(MatchPersons, ReasonsSayWhatWasFound) {
  struct Doubt {
    const char* mine;
    const char* theirs;
    std::vector<std::string> reasons;
    std::vector<std::string> candidate_reasons;
  };
  const Doubt cases[] = {
      {"1 NAME Stephen /Birmingham/\n1 SEX M\n",
       "1 NAME Stephen /Birmingham/\n2 GIVN Stephen\n1 SEX M\n",
       {"weinig gegevens om op te steunen"},
       {"zelfde naam", "alles wat bekend is, is gelijk"}},
      {"1 NAME Stephen /Birmingham/\n1 BIRT\n2 DATE 1850\n",
       "1 NAME Stephen /Birmingham/\n1 BIRT\n2 DATE 1852\n",
       {"één mogelijkheid, niet zeker genoeg"},
       {"zelfde naam"}},
  };
  for (const Doubt& c : cases) {
    const auto found = match(std::string("0 @I14@ INDI\n") + c.mine, std::string("0 @I0014@ INDI\n") + c.theirs);
    const PersonMatch& doubt = found.at("@I0014@");
    EXPECT_EQ(doubt.kind, MatchKind::ambiguous) << c.theirs;
    EXPECT_EQ(doubt.reasons, c.reasons) << c.theirs;
    ASSERT_EQ(doubt.candidates.size(), 1U) << c.theirs;
    EXPECT_EQ(doubt.candidates[0].reasons, c.candidate_reasons) << c.theirs;
  }
}

// A father with two wives, a son in each family; the other file spells one
// son's surname otherwise. He is matched through his father, and a lone
// person of such a surname with the same names and dates is matched too, or
// offered first when another person competes.
TEST(MatchPersons, ASurnameSpeltOtherwise) {
  const char* mine =
      "0 @I1@ INDI\n1 NAME James /Stuart/\n1 SEX M\n1 BIRT\n2 DATE 14 OCT 1633\n1 DEAT\n2 DATE 16 SEP 1701\n"
      "0 @I2@ INDI\n1 NAME Anne /Hyde/\n1 SEX F\n1 BIRT\n2 DATE 1637\n"
      "0 @I3@ INDI\n1 NAME Mary /d'Este/\n1 SEX F\n1 BIRT\n2 DATE 5 OCT 1658\n"
      "0 @I4@ INDI\n1 NAME James of_Cambridge //\n1 SEX M\n1 BIRT\n2 DATE 12 JUL 1663\n1 DEAT\n2 DATE 20 JUN 1667\n"
      "0 @I5@ INDI\n1 NAME James Francis Edward/Stuart/\n1 SEX M\n1 BIRT\n2 DATE 10 JUN 1688\n"
      "1 DEAT\n2 DATE 1 JAN 1766\n"
      "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I4@\n"
      "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I3@\n1 CHIL @I5@\n"
      "0 @I6@ INDI\n1 NAME Charles Edward /Stuart/\n1 SEX M\n1 BIRT\n2 DATE 31 DEC 1720\n"
      "1 DEAT\n2 DATE 31 JAN 1788\n";
  const char* incoming =
      "0 @P1@ INDI\n1 NAME James /Stuart/\n1 SEX M\n1 BIRT\n2 DATE 14 OCT 1633\n1 DEAT\n2 DATE 16 SEP 1701\n"
      "0 @P2@ INDI\n1 NAME Anne /Hyde/\n1 SEX F\n1 BIRT\n2 DATE 1637\n"
      "0 @P3@ INDI\n1 NAME Mary /d'Este/\n1 SEX F\n1 BIRT\n2 DATE 5 OCT 1658\n"
      "0 @P4@ INDI\n1 NAME James of_Cambridge //\n1 SEX M\n1 BIRT\n2 DATE 12 JUL 1663\n1 DEAT\n2 DATE 20 JUN 1667\n"
      "0 @P5@ INDI\n1 NAME James Francis Edward /Stewart/\n1 SEX M\n1 BIRT\n2 DATE 10 JUN 1688\n"
      "1 DEAT\n2 DATE 1 JAN 1766\n"
      "0 @G1@ FAM\n1 HUSB @P1@\n1 WIFE @P2@\n1 CHIL @P4@\n"
      "0 @G2@ FAM\n1 HUSB @P1@\n1 WIFE @P3@\n1 CHIL @P5@\n"
      "0 @P6@ INDI\n1 NAME Charles Edward /Stewart/\n1 SEX M\n1 BIRT\n2 DATE 31 DEC 1720\n"
      "1 DEAT\n2 DATE 31 JAN 1788\n";
  const auto found = match(mine, incoming);
  EXPECT_EQ(found.at("@P4@").mine, "@I4@");
  const PersonMatch& son = found.at("@P5@");
  EXPECT_EQ(son.kind, MatchKind::fuzzy);
  EXPECT_EQ(son.mine, "@I5@");
  EXPECT_EQ(son.reasons, (std::vector<std::string>{"achternaam lijkt", "zelfde voornamen", "zelfde geboortejaar",
                                                   "zelfde sterfjaar", "ouder komt overeen"}));
  const PersonMatch& lone = found.at("@P6@");
  EXPECT_EQ(lone.kind, MatchKind::fuzzy);
  EXPECT_EQ(lone.mine, "@I6@");

  // Beside a person of the surname itself, born in the same year, the
  // variant is offered first and not taken without asking.
  const auto competing =
      match(std::string(mine) + "0 @I7@ INDI\n1 NAME Charles /Stewart/\n1 BIRT\n2 DATE 1720\n", incoming);
  const PersonMatch& asked = competing.at("@P6@");
  EXPECT_EQ(asked.kind, MatchKind::ambiguous);
  ASSERT_EQ(asked.candidates.size(), 2U);
  EXPECT_EQ(asked.candidates[0].xref, "@I6@");
  EXPECT_EQ(asked.candidates[1].xref, "@I7@");
}

}  // namespace
}  // namespace virelda::merge
