#include "app/tree_view.hpp"

#include <gtest/gtest.h>

#include "app_test_support.hpp"
#include "edit_fixture.hpp"
#include "support/language.hpp"
#include "support/temp_dir.hpp"
#include "view_fixture.hpp"

namespace virelda::app {
namespace {

using testing::call;
using testing::open_tree;
using testing::project_of;

// "kekule xref marriage" per entry.
std::vector<std::string> ancestors_of(const store::Project& project, std::string_view xref, std::uint64_t up) {
  auto view = tree_view_of(project, xref, up, 0);
  EXPECT_TRUE(view.has_value());
  std::vector<std::string> out;
  if (!view) return out;
  for (const AncestorEntry& entry : view->ancestors) {
    out.push_back(std::to_string(entry.kekule) + " " + entry.person.xref + " " + entry.marriage);
  }
  return out;
}

using Lines = std::vector<std::string>;

TEST(TreeAncestors, NumberedGenerationByGeneration) {
  const store::Project project = project_of(
      "0 @I1@ INDI\n1 FAMC @F1@\n1 FAMC @F9@\n"
      "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n1 CHIL @I1@\n1 MARR\n2 DATE 1900\n2 PLAC Ede\n"
      "0 @I2@ INDI\n1 FAMC @F2@\n"
      "0 @F2@ FAM\n1 HUSB @I4@\n1 WIFE @I5@\n"
      "0 @I3@ INDI\n1 FAMC @F3@\n"
      "0 @F3@ FAM\n1 HUSB @I404@\n1 WIFE @I7@\n1 MARR\n2 DATE ABT 1875\n"
      "0 @I4@ INDI\n0 @I5@ INDI\n0 @I7@ INDI\n1 FAMC @I4@\n"
      "0 @F9@ FAM\n1 HUSB @I8@\n0 @I8@ INDI\n");
  struct Case {
    std::uint64_t up;
    Lines entries;
  };
  const Case cases[] = {
      {0, {"1 @I1@ 1900"}},
      {1, {"1 @I1@ 1900", "2 @I2@ ", "3 @I3@ ABT 1875"}},
      // No 6: that HUSB names nobody. Only the first FAMC is followed (no @I8@);
      // a FAMC that names no family gives no marriage.
      {2, {"1 @I1@ 1900", "2 @I2@ ", "3 @I3@ ABT 1875", "4 @I4@ ", "5 @I5@ ", "7 @I7@ "}},
      {std::numeric_limits<std::uint64_t>::max(),
       {"1 @I1@ 1900", "2 @I2@ ", "3 @I3@ ABT 1875", "4 @I4@ ", "5 @I5@ ", "7 @I7@ "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.up);
    EXPECT_EQ(ancestors_of(project, "@I1@", c.up), c.entries);
  }
}

TEST(TreeAncestors, PedigreeCollapseKeepsEveryNumberButALoopEnds) {
  // The parents are cousins: the grandparents' parents G1 and G2 appear twice.
  const store::Project collapse = project_of(
      "0 @I1@ INDI\n1 FAMC @F1@\n0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n"
      "0 @I2@ INDI\n1 FAMC @F2@\n0 @I3@ INDI\n1 FAMC @F2@\n0 @F2@ FAM\n1 HUSB @G1@\n1 WIFE @G2@\n"
      "0 @G1@ INDI\n0 @G2@ INDI\n");
  EXPECT_EQ(ancestors_of(collapse, "@I1@", 8),
            (Lines{"1 @I1@ ", "2 @I2@ ", "3 @I3@ ", "4 @G1@ ", "5 @G2@ ", "6 @G1@ ", "7 @G2@ "}));

  // I1's father I2 is recorded as the son of I1: the walk stops where the loop
  // closes instead of repeating the two for every generation asked for.
  const store::Project loop = project_of(
      "0 @I1@ INDI\n1 FAMC @F1@\n0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n"
      "0 @I2@ INDI\n1 FAMC @F2@\n0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I4@\n"
      "0 @I3@ INDI\n0 @I4@ INDI\n");
  EXPECT_EQ(ancestors_of(loop, "@I1@", 1000), (Lines{"1 @I1@ ", "2 @I2@ ", "3 @I3@ ", "5 @I4@ "}));
}

TEST(TreeAncestors, PedigreeCollapseCannotMultiplyWithoutBound) {
  // Each person's father and mother are one and the same person of the next
  // generation: 31 generations would list every one of them 2^g times.
  std::string ladder;
  for (int i = 0; i < 31; ++i) {
    const std::string parent = "@P" + std::to_string(i + 1) + "@";
    ladder += "0 @P" + std::to_string(i) + "@ INDI\n1 FAMC @F" + std::to_string(i) + "@\n";
    ladder += "0 @F" + std::to_string(i) + "@ FAM\n1 HUSB " + parent + "\n1 WIFE " + parent + "\n";
  }
  ladder += "0 @P31@ INDI\n";
  auto view = tree_view_of(project_of(ladder), "@P0@", 31, 0);
  ASSERT_TRUE(view.has_value());
  EXPECT_LE(view->ancestors.size(), kMaxTreeBoxes);
  EXPECT_EQ(view->ancestors[2].kekule, 3u);  // the first generations are whole
  EXPECT_EQ(view->ancestors[2].person.xref, "@P1@");
}

TEST(TreeAncestors, NumbersStopBeforeTheyOverflow) {
  std::string chain;  // P0's father is P1, whose father is P2, ...
  for (int i = 0; i < 40; ++i) {
    chain += "0 @P" + std::to_string(i) + "@ INDI\n1 FAMC @F" + std::to_string(i) + "@\n";
    chain += "0 @F" + std::to_string(i) + "@ FAM\n1 HUSB @P" + std::to_string(i + 1) + "@\n";
  }
  chain += "0 @P40@ INDI\n";
  auto view = tree_view_of(project_of(chain), "@P0@", 40, 0);
  ASSERT_TRUE(view.has_value());
  ASSERT_EQ(view->ancestors.size(), 32u);
  EXPECT_EQ(view->ancestors.back().kekule, 2147483648u);
  EXPECT_EQ(view->ancestors.back().person.xref, "@P31@");
}

// "xref{fam(spouse)[children] ...}" for a node with families.
std::string shape(const TreeNode& node) {
  std::string out = node.person.xref;
  if (node.families.empty()) return out;
  out += '{';
  for (const TreeFamily& family : node.families) {
    if (out.back() != '{') out += ' ';
    out += family.fam + "(" + (family.spouse ? family.spouse->xref : "-") + " " + family.marriage + ")[";
    for (const TreeNode& child : family.children) out += (out.back() == '[' ? "" : " ") + shape(child);
    out += ']';
  }
  return out + '}';
}

TEST(TreeDescendants, FamiliesAndChildrenToTheDepthAsked) {
  const store::Project project = project_of(
      "0 @I1@ INDI\n1 FAMS @F1@\n1 FAMS @I2@\n1 FAMS @F2@\n"
      "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n1 CHIL @I404@\n1 CHIL @I3@\n1 CHIL @I2@\n1 MARR\n2 DATE 1920\n"
      "0 @F2@ FAM\n1 HUSB @I9@\n1 WIFE @I7@\n"
      "0 @I2@ INDI\n1 FAMS @F3@\n0 @F3@ FAM\n1 WIFE @I2@\n1 HUSB @I5@\n1 CHIL @I6@\n"
      "0 @I3@ INDI\n0 @I5@ INDI\n0 @I6@ INDI\n0 @I9@ INDI\n");
  struct Case {
    std::uint64_t down;
    const char* shape;
  };
  const Case cases[] = {
      {0, "@I1@"},
      // The root is neither spouse of F2: its husband shows. A child listed
      // twice shows twice; one that names nobody is left out.
      {1, "@I1@{@F1@(- 1920)[@I2@ @I3@ @I2@] @F2@(@I9@ )[]}"},
      {2, "@I1@{@F1@(- 1920)[@I2@{@F3@(@I5@ )[@I6@]} @I3@ @I2@{@F3@(@I5@ )[@I6@]}] @F2@(@I9@ )[]}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.down);
    auto view = tree_view_of(project, "@I1@", 0, c.down);
    ASSERT_TRUE(view.has_value());
    EXPECT_EQ(shape(view->descendants), c.shape);
  }
}

TEST(TreeDescendants, ALoopEndsAndRepeatsCannotMultiplyWithoutBound) {
  // I1 is recorded as its own grandchild.
  const store::Project loop = project_of(
      "0 @I1@ INDI\n1 FAMS @F1@\n0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n"
      "0 @I2@ INDI\n1 FAMS @F2@\n0 @F2@ FAM\n1 WIFE @I2@\n1 CHIL @I1@\n1 CHIL @I3@\n0 @I3@ INDI\n");
  auto view = tree_view_of(loop, "@I1@", 0, 1000);
  ASSERT_TRUE(view.has_value());
  EXPECT_EQ(shape(view->descendants), "@I1@{@F1@(- )[@I2@{@F2@(- )[@I3@]}]}");

  // Forty generations, each family listing its child twice, would double the
  // chart forty times over.
  std::string chain;
  for (int i = 0; i < 40; ++i) {
    const std::string child = "@P" + std::to_string(i + 1) + "@";
    chain += "0 @P" + std::to_string(i) + "@ INDI\n1 FAMS @F" + std::to_string(i) + "@\n";
    chain += "0 @F" + std::to_string(i) + "@ FAM\n1 CHIL " + child + "\n1 CHIL " + child + "\n";
  }
  chain += "0 @P40@ INDI\n";
  auto doubled = tree_view_of(project_of(chain), "@P0@", 0, 40);
  ASSERT_TRUE(doubled.has_value());
  std::size_t boxes = 0;
  std::vector<const TreeNode*> open = {&doubled->descendants};
  while (!open.empty()) {
    const TreeNode* node = open.back();
    open.pop_back();
    ++boxes;
    for (const TreeFamily& family : node->families)
      for (const TreeNode& child : family.children) open.push_back(&child);
  }
  // Families already being walked finish their children as bare boxes.
  EXPECT_LE(boxes, kMaxTreeBoxes + 2 * 40);
}

TEST(TreePerson, YearsAndPhotosOfOneBox) {
  virelda::testing::TempDir dir;
  for (const char* name : {"y2.jpg", "a.png", "b.jpg", "s.jpg", "doc.pdf", "l.jpg"}) dir.write(name, "x");
  const store::Project project = project_of(
      "0 @I1@ INDI\n1 NAME Anna /Smit/\n1 SEX F\n1 BIRT\n2 DATE ABT 1850\n1 DEAT\n2 DATE na de oorlog\n"
      "1 OBJE @Y1@\n1 OBJE @Y2@\n1 OBJE @FAM@\n1 OBJE @S@\n1 OBJE @B@\n1 OBJE @A@\n1 OBJE @DOC@\n1 OBJE @L@\n"
      "1 OBJE @NP@\n"
      "0 @Y1@ OBJE\n1 FILE y1.jpg\n1 _PHASE Youth\n"
      "0 @Y2@ OBJE\n1 FILE y2.jpg\n1 _PHASE Youth\n"
      "0 @FAM@ OBJE\n1 FILE a.png\n1 _KIND FAMILY_PHOTO\n1 _PHASE Adult\n"
      "0 @S@ OBJE\n1 FILE s.jpg\n1 _PHASE Senior\n"
      "0 @B@ OBJE\n1 FILE b.jpg\n1 _PHASE Birth\n"
      "0 @A@ OBJE\n1 FILE a.png\n1 _PHASE Adult\n"
      "0 @DOC@ OBJE\n1 FILE doc.pdf\n1 _PHASE Senior\n"
      "0 @L@ OBJE\n1 FILE l.jpg\n1 _PHASE youth\n"
      "0 @NP@ OBJE\n1 FILE l.jpg\n1 _PHASE\n",
      dir.path());
  const std::string d = dir.path().string() + "/";
  std::optional<TreePerson> person = tree_person(project, "@I1@");
  ASSERT_TRUE(person.has_value());
  // The first link with a file on disk fills a phase; a family photo never
  // does. The box's own photo is the first image link, which is missing.
  EXPECT_EQ(json(*person).dump(), R"({"xref":"@I1@","given":"Anna","surname":"Smit","sex":"F","birth":"1850",)"
                                  R"("death":"","photo":null,"phase_photos":{"Adult":")" +
                                      d + R"(a.png","Birth":")" + d + R"(b.jpg","Senior":")" + d +
                                      R"(s.jpg","Youth":")" + d + R"(y2.jpg","youth":")" + d + R"(l.jpg"}})");
  EXPECT_EQ(tree_person(project, "@Y1@"), std::nullopt);
  EXPECT_EQ(json(*tree_person(project_of("0 @I1@ INDI\n1 CHR\n2 DATE 3 MAR 1901"), "@I1@")).dump(),
            R"({"xref":"@I1@","given":"","surname":"","sex":"","birth":"1901","death":"","photo":null,)"
            R"("phase_photos":{}})");
  // A son named after his father keeps his suffix in the box.
  EXPECT_EQ(json(*tree_person(project_of("0 @I1@ INDI\n1 NAME Robert Francis /Kennedy/ Jr."), "@I1@")).dump(),
            R"({"xref":"@I1@","given":"Robert Francis","surname":"Kennedy","suffix":"Jr.","sex":"","birth":"",)"
            R"("death":"","photo":null,"phase_photos":{}})");
}

TEST(GetTree, Answers) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  AppState state;
  const char* tree =
      "0 @I1@ INDI\n1 NAME Jan /Smit/\n1 FAMC @F1@\n1 FAMS @F2@\n0 @F1@ FAM\n1 WIFE @I2@\n1 CHIL @I1@\n"
      "0 @I2@ INDI\n1 NAME Mien\n1 BIRT\n2 DATE 1870\n0 @F2@ FAM\n1 HUSB @I1@\n1 MARR\n2 DATE 1921\n";
  const std::string jan =
      R"({"xref":"@I1@","given":"Jan","surname":"Smit","sex":"","birth":"","death":"","photo":null,)"
      R"("phase_photos":{}})";
  const std::string mien =
      R"({"xref":"@I2@","given":"Mien","surname":"","sex":"","birth":"1870","death":"","photo":null,)"
      R"("phase_photos":{}})";
  struct Case {
    const char* tree;  // nullptr: no tree open
    const char* args;
    std::string answer;
  };
  const Case cases[] = {
      {nullptr, R"({"xref":"@I1@","up":1,"down":1})", "err:geen bestand geopend"},
      {tree, R"({"xref":"@I1@","up":1,"down":1})",
       "ok:" + std::string(R"({"root":)") + jan + R"(,"ancestors":[{"kekule":1,"person":)" + jan +
           R"(,"marriage":""},{"kekule":3,"person":)" + mien + R"(,"marriage":""}],"descendants":{"person":)" + jan +
           R"(,"families":[{"fam":"@F2@","spouse":null,"marriage":"1921","children":[]}]}})"},
      {tree, R"({"xref":"@F1@","up":1,"down":1})", "err:persoon niet gevonden"},
      {tree, R"({"xref":"@I9@","up":1,"down":1})", "err:persoon niet gevonden"},
      {tree, R"({"xref":"@I1@","up":-1,"down":1})",
       "err:invalid args `up` for command `get_tree`: invalid value: integer `-1`, expected usize"},
      {tree, R"({"xref":"@I1@","up":1})",
       "err:invalid args `down` for command `get_tree`: command get_tree "
       "missing required key down"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    if (c.tree != nullptr) open_tree(state, c.tree);
    EXPECT_EQ(call(state, "get_tree", c.args), c.answer);
  }
}

}  // namespace
}  // namespace virelda::app
