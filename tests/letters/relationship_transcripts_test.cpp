// `relationship` as the tree view and the questions view ask it: the built
// virelda-cmd, one JSON line in and its answer out, on small trees made for
// each rule and on a line of thousands of generations.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "media/cmd_session.hpp"
#include "support/temp_dir.hpp"

namespace virelda::letters {
namespace {

using hosts::testing::json;
using media::testing::Session;
using virelda::testing::TempDir;

constexpr const char* kHead = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n";

// Each small tree shows one rule; the xrefs' letters name the tree.
constexpr const char* kTrees =
    // Grandparents I2 and I10 with sons I3 and I4, whose children I5 and I6
    // are cousins; I2 has a son I7 by a second wife; I20 is only married in.
    "0 @I2@ INDI\n1 NAME Jan /Smit/\n1 SEX M\n1 BIRT\n2 DATE 1850\n1 FAMS @F1@\n1 FAMS @F4@\n"
    "0 @I10@ INDI\n1 NAME Anna /Bos/\n1 SEX F\n1 FAMS @F1@\n"
    "0 @I11@ INDI\n1 NAME Kee /Vos/\n1 SEX F\n1 FAMS @F4@\n"
    "0 @I3@ INDI\n1 NAME Piet /Smit/\n1 SEX M\n1 BIRT\n2 DATE 1880\n1 DEAT\n2 DATE ABT 1950\n1 FAMC @F1@\n1 FAMS @F2@\n"
    "0 @I4@ INDI\n1 NAME Kees /Smit/\n1 SEX M\n1 FAMC @F1@\n1 FAMS @F3@\n"
    "0 @I5@ INDI\n1 NAME Mies /Smit/\n1 SEX F\n1 FAMC @F2@\n"
    "0 @I6@ INDI\n1 NAME Joop /Smit/\n1 FAMC @F3@\n"
    "0 @I7@ INDI\n1 NAME Wim /Smit/\n1 FAMC @F4@\n"
    "0 @I20@ INDI\n1 NAME Truus /Mol/\n1 SEX F\n1 FAMS @F2@\n"
    "0 @I21@ INDI\n1 NAME Lies /Kok/\n1 FAMS @F3@\n"
    "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I10@\n1 CHIL @I3@\n1 CHIL @I4@\n"
    "0 @F2@ FAM\n1 HUSB @I3@\n1 WIFE @I20@\n1 CHIL @I5@\n"
    "0 @F3@ FAM\n1 HUSB @I4@\n1 WIFE @I21@\n1 CHIL @I6@\n"
    "0 @F4@ FAM\n1 HUSB @I2@\n1 WIFE @I11@\n1 CHIL @I7@\n"
    // Double cousins D9 and D10: brothers D3 and D4 married sisters D7 and D8.
    "0 @D1@ INDI\n0 @D2@ INDI\n0 @D5@ INDI\n0 @D6@ INDI\n"
    "0 @D3@ INDI\n1 FAMC @DF1@\n0 @D4@ INDI\n1 FAMC @DF1@\n"
    "0 @D7@ INDI\n1 FAMC @DF2@\n0 @D8@ INDI\n1 FAMC @DF2@\n"
    "0 @D9@ INDI\n1 FAMC @DF3@\n0 @D10@ INDI\n1 FAMC @DF4@\n"
    "0 @DF1@ FAM\n1 HUSB @D1@\n1 WIFE @D2@\n0 @DF2@ FAM\n1 HUSB @D5@\n1 WIFE @D6@\n"
    "0 @DF3@ FAM\n1 HUSB @D3@\n1 WIFE @D7@\n0 @DF4@ FAM\n1 HUSB @D4@\n1 WIFE @D8@\n"
    // K1 is U1's father and V1's great-grandfather; K9, K1's father, is the
    // grandfather of both.
    "0 @U1@ INDI\n1 FAMC @KF1@\n0 @U3@ INDI\n0 @K1@ INDI\n1 FAMC @KF2@\n0 @K9@ INDI\n"
    "0 @V1@ INDI\n1 FAMC @KF3@\n0 @V2@ INDI\n1 FAMC @KF4@\n0 @V3@ INDI\n1 FAMC @KF5@\n"
    "0 @KF1@ FAM\n1 HUSB @K1@\n1 WIFE @U3@\n0 @KF2@ FAM\n1 HUSB @K9@\n0 @KF3@ FAM\n1 HUSB @V2@\n"
    "0 @KF4@ FAM\n1 HUSB @K9@\n1 WIFE @V3@\n0 @KF5@ FAM\n1 HUSB @K1@\n"
    // A1 has a birth family and an adoptive one; A4 is a child of the second.
    "0 @A1@ INDI\n1 FAMC @AF1@\n1 FAMC @AF2@\n0 @A2@ INDI\n0 @A3@ INDI\n0 @A4@ INDI\n1 FAMC @AF2@\n"
    "0 @AF1@ FAM\n1 HUSB @A2@\n0 @AF2@ FAM\n1 WIFE @A3@\n"
    // The father of M2 and M3 has no record and sorts before their mother;
    // the mother of N2 and N3 has none and sorts after their father.
    "0 @M2@ INDI\n1 FAMC @MF1@\n0 @M3@ INDI\n1 FAMC @MF1@\n0 @M5@ INDI\n0 @MF1@ FAM\n1 HUSB @M0@\n1 WIFE @M5@\n"
    "0 @N2@ INDI\n1 FAMC @NF1@\n0 @N3@ INDI\n1 FAMC @NF1@\n0 @N1@ INDI\n0 @NF1@ FAM\n1 HUSB @N1@\n1 WIFE @N9@\n"
    // L1's father L2 is recorded as L1's son; L3 is L1's sibling.
    "0 @L1@ INDI\n1 FAMC @LF1@\n0 @L2@ INDI\n1 FAMC @LF2@\n0 @L3@ INDI\n1 FAMC @LF1@\n"
    "0 @LF1@ FAM\n1 HUSB @L2@\n0 @LF2@ FAM\n1 HUSB @L1@\n"
    // An xref first carried by a note.
    "0 @X1@ NOTE Geen persoon\n0 @X1@ INDI\n1 FAMC @F1@\n";

// "ancestor +spouse [line_a] [line_b] gen_a gen_b others", null, or the error.
std::string summary(const json& reply) {
  if (reply.contains("err")) return "err " + reply["err"].get<std::string>();
  const json& r = reply["ok"];
  if (r.is_null()) return "null";
  auto line = [](const json& persons) {
    std::string text = "[";
    for (const json& person : persons) text += (text.size() > 1 ? " " : "") + person["xref"].get<std::string>();
    return text + "]";
  };
  return r["ancestor"]["xref"].get<std::string>() + " " +
         (r["spouse"].is_null() ? "-" : "+" + r["spouse"]["xref"].get<std::string>()) + " " + line(r["line_a"]) + " " +
         line(r["line_b"]) + " " + r["gen_a"].dump() + " " + r["gen_b"].dump() + " " + r["others"].dump();
}

class RelationshipTranscripts : public ::testing::Test {
 protected:
  RelationshipTranscripts() : session(dir) {}

  std::string ask(std::string_view a, std::string_view b) {
    return summary(session.ask("relationship", json({{"a", a}, {"b", b}}).dump()));
  }

  TempDir dir;
  Session session;
};

TEST_F(RelationshipTranscripts, TheNearestCommonAncestorAndBothLines) {
  dir.write("tree.ged", std::string(kHead) + kTrees + "0 TRLR\n");
  EXPECT_EQ(session.ask("relationship", R"({"a":"@I5@","b":"@I6@"})"), json({{"err", "no file open"}}));
  ASSERT_TRUE(session.ask("open_gedcom", R"({"path":"$DIR/tree.ged"})").contains("ok"));
  struct Case {
    const char* a;
    const char* b;
    const char* expected;
  };
  const Case cases[] = {
      // The same person, and the direct line both ways.
      {"@I5@", "@I5@", "@I5@ - [] [] 0 0 0"},
      {"@I3@", "@I5@", "@I3@ - [] [@I5@] 0 1 0"},
      {"@I5@", "@I2@", "@I2@ - [@I3@ @I5@] [] 2 0 0"},
      // Siblings and cousins: of two parents at the same generations the
      // smaller xref in byte order is the ancestor, the other its spouse.
      {"@I3@", "@I4@", "@I10@ +@I2@ [@I3@] [@I4@] 1 1 0"},
      {"@I5@", "@I6@", "@I10@ +@I2@ [@I3@ @I5@] [@I4@ @I6@] 2 2 0"},
      {"@I6@", "@I5@", "@I10@ +@I2@ [@I4@ @I6@] [@I3@ @I5@] 2 2 0"},
      {"@I3@", "@I7@", "@I2@ - [@I3@] [@I7@] 1 1 0"},
      {"@I5@", "@I7@", "@I2@ - [@I3@ @I5@] [@I7@] 2 1 0"},
      // Pedigree collapse: double cousins share two couples.
      {"@D9@", "@D10@", "@D1@ +@D2@ [@D3@ @D9@] [@D4@ @D10@] 2 2 2"},
      // At the same summed distance the more even split wins, whatever the xrefs.
      {"@U1@", "@V1@", "@K9@ - [@K1@ @U1@] [@V2@ @V1@] 2 2 1"},
      // Parents of every FAMC family count.
      {"@A1@", "@A4@", "@A3@ - [@A1@] [@A4@] 1 1 0"},
      {"@A1@", "@A2@", "@A2@ - [@A1@] [] 1 0 0"},
      // Partners only, and strangers.
      {"@I3@", "@I20@", "null"},
      {"@I5@", "@D9@", "null"},
      // A loop ends the walk.
      {"@L1@", "@L3@", "@L2@ - [@L1@] [@L3@] 1 1 1"},
      {"@L3@", "@L1@", "@L2@ - [@L3@] [@L1@] 1 1 1"},
      // A parent without a record: as the ancestor it is refused; as the
      // spouse it is left out.
      {"@M2@", "@M3@", "err person not found"},
      {"@N2@", "@N3@", "@N1@ - [@N2@] [@N3@] 1 1 0"},
      // Persons that are not there.
      {"@I99@", "@I5@", "err person not found"},
      {"@I5@", "@I99@", "err person not found"},
      {"@F1@", "@I5@", "err person not found"},
      {"@X1@", "@I5@", "err person not found"},
      {"I5", "@I5@", "err person not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " " + c.b);
    EXPECT_EQ(ask(c.a, c.b), c.expected);
  }
  EXPECT_EQ(
      session.ask("relationship", R"({"a":"@I5@"})"),
      json({{"err", "invalid args `b` for command `relationship`: command relationship missing required key b"}}));
}

TEST_F(RelationshipTranscripts, TheAnswerInFull) {
  dir.write("tree.ged", std::string(kHead) + kTrees + "0 TRLR\n");
  ASSERT_TRUE(session.ask("open_gedcom", R"({"path":"$DIR/tree.ged"})").contains("ok"));
  auto person = [](const char* xref, const char* given, const char* sex, const char* birth, const char* death) {
    return json({{"xref", xref},
                 {"given", given},
                 {"surname", "Smit"},
                 {"sex", sex},
                 {"birth", birth},
                 {"death", death},
                 {"photo", nullptr},
                 {"phase_photos", json::object()}});
  };
  const json expected = {{"ok",
                          {{"a", person("@I3@", "Piet", "M", "1880", "1950")},
                           {"b", person("@I2@", "Jan", "M", "1850", "")},
                           {"ancestor", person("@I2@", "Jan", "M", "1850", "")},
                           {"spouse", nullptr},
                           {"line_a", {person("@I3@", "Piet", "M", "1880", "1950")}},
                           {"line_b", json::array()},
                           {"gen_a", 1},
                           {"gen_b", 0},
                           {"others", 0}}}};
  const json reply = session.ask("relationship", R"({"a":"@I3@","b":"@I2@"})");
  // Compared as text, so the order of the keys counts too.
  EXPECT_EQ(reply.dump(), expected.dump());
}

TEST_F(RelationshipTranscripts, ALineOfThousandsOfGenerations) {
  // I0 is the son of I1, the son of I2, ... up to I5000; I5000 and his wife
  // W5000 also have a son X.
  constexpr std::size_t kTop = 5000;
  std::string text = kHead;
  for (std::size_t k = 0; k < kTop; ++k) {
    const std::string n = std::to_string(k), up = std::to_string(k + 1);
    text += "0 @I" + n + "@ INDI\n1 FAMC @F" + n + "@\n0 @F" + n + "@ FAM\n1 HUSB @I" + up + "@\n1 WIFE @W" + up +
            "@\n0 @W" + up + "@ INDI\n";
  }
  text += "0 @I5000@ INDI\n0 @X@ INDI\n1 FAMC @F4999@\n0 TRLR\n";
  dir.write("deep.ged", text);
  ASSERT_TRUE(session.ask("open_gedcom", R"({"path":"$DIR/deep.ged"})").contains("ok"));

  const json reply = session.ask("relationship", R"({"a":"@I0@","b":"@X@"})");
  ASSERT_TRUE(reply.contains("ok")) << reply.dump().substr(0, 200);
  const json& r = reply["ok"];
  EXPECT_EQ(r["ancestor"]["xref"], "@I5000@");
  EXPECT_EQ(r["spouse"]["xref"], "@W5000@");
  EXPECT_EQ(r["gen_a"], kTop);
  EXPECT_EQ(r["gen_b"], 1);
  EXPECT_EQ(r["others"], 0);
  ASSERT_EQ(r["line_a"].size(), kTop);
  for (std::size_t k = 0; k < kTop; ++k) EXPECT_EQ(r["line_a"][k]["xref"], "@I" + std::to_string(kTop - 1 - k) + "@");
  EXPECT_EQ(summary(session.ask("relationship", R"({"a":"@X@","b":"@I0@"})")).substr(0, 28),
            "@I5000@ +@W5000@ [@X@] [@I49");
  EXPECT_EQ(summary(session.ask("relationship", R"({"a":"@I0@","b":"@W5000@"})")).substr(0, 18), "@W5000@ - [@I4999@");
}

}  // namespace
}  // namespace virelda::letters
