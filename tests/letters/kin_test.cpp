#include "letters/kin.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/view_fixture.hpp"

namespace virelda::letters {
namespace {

using app::testing::project_of;
using Xrefs = std::vector<std::string_view>;

TEST(KinParents, EveryFamcFamilyHusbandThenWife) {
  const store::Project project = project_of(
      "0 @I1@ INDI\n1 FAMC @F1@\n1 FAMC @F2@\n1 FAMC @I9@\n1 FAMC @F404@\n1 FAMC @F3@\n"
      "0 @F1@ FAM\n1 WIFE @I3@\n1 HUSB @I2@\n1 HUSB @I8@\n"
      "0 @F2@ FAM\n1 WIFE @I4@\n"
      "0 @I9@ INDI\n"
      "0 @F3@ FAM\n1 HUSB\n1 WIFE @I404@\n"
      "0 @N1@ NOTE\n0 @N1@ INDI\n1 FAMC @F1@\n"
      "0 @F1@ FAM\n1 HUSB @I7@\n");
  const gedcom::RecordIndex records(project.doc);
  struct Case {
    std::string_view xref;
    Xrefs parents;
  };
  // The first HUSB and WIFE of each family, husband first whatever the line
  // order; a FAMC naming a person or nothing adds nobody, a HUSB without a
  // value an empty text, a parent without a record its xref. Only the first
  // record carrying an xref counts.
  const Case cases[] = {
      {"@I1@", {"@I2@", "@I3@", "@I4@", "", "@I404@"}}, {"@I9@", {}}, {"@F1@", {}}, {"@N1@", {}}, {"@I404@", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xref);
    EXPECT_EQ(parents_of(records, c.xref), c.parents);
  }
}

// "xref generation child" per entry, in xref order.
std::map<std::string, std::string> entries(const AncestorMap& map) {
  std::map<std::string, std::string> out;
  for (const auto& [xref, info] : map) {
    out[std::string(xref)] = std::to_string(info.generation) + " " + std::string(info.child.value_or("-"));
  }
  return out;
}

TEST(KinAncestorMap, FewestStepsReachedFirstInQueueOrder) {
  // C's parents are Q and P. G is P's father, Q's mother and, through R,
  // Q's grandparent.
  const store::Project project = project_of(
      "0 @C@ INDI\n1 FAMC @F1@\n0 @F1@ FAM\n1 HUSB @Q@\n1 WIFE @P@\n"
      "0 @P@ INDI\n1 FAMC @F2@\n0 @F2@ FAM\n1 HUSB @G@\n"
      "0 @Q@ INDI\n1 FAMC @F3@\n0 @F3@ FAM\n1 HUSB @R@\n1 WIFE @G@\n"
      "0 @R@ INDI\n1 FAMC @F2@\n0 @G@ INDI\n");
  const gedcom::RecordIndex records(project.doc);
  const AncestorMap map = ancestor_map(records, "@C@");
  // G is reached through Q first (Q is queued before P), at 2 steps, not 3.
  EXPECT_EQ(entries(map), (std::map<std::string, std::string>{
                              {"@C@", "0 -"}, {"@Q@", "1 @C@"}, {"@P@", "1 @C@"}, {"@R@", "2 @Q@"}, {"@G@", "2 @Q@"}}));
  EXPECT_EQ(line_from_ancestor(map, "@G@"), (Xrefs{"@Q@", "@C@"}));
  EXPECT_EQ(line_from_ancestor(map, "@P@"), (Xrefs{"@C@"}));
  EXPECT_EQ(line_from_ancestor(map, "@C@"), Xrefs{});
  EXPECT_EQ(line_from_ancestor(map, "@X@"), Xrefs{});

  // A person who is their own parent is walked once.
  const store::Project loop = project_of("0 @I1@ INDI\n1 FAMC @F1@\n0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n");
  const gedcom::RecordIndex loop_records(loop.doc);
  EXPECT_EQ(entries(ancestor_map(loop_records, "@I1@")),
            (std::map<std::string, std::string>{{"@I1@", "0 -"}, {"@I2@", "1 @I1@"}}));
  // Someone without a record is still the start of a map.
  EXPECT_EQ(entries(ancestor_map(loop_records, "@I9@")), (std::map<std::string, std::string>{{"@I9@", "0 -"}}));
}

TEST(KinRelationship, AHundredThousandGenerationsWithoutRecursion) {
  // Each I(k+1) is the father of I(k); B is another son of the top.
  constexpr int kTop = 100'000;
  store::Project project;
  for (int k = 0; k < kTop; ++k) {
    const std::string n = std::to_string(k);
    gedcom::Node person(0, "INDI");
    person.xref = "@I" + n + "@";
    person.add_child(gedcom::Node(1, "FAMC", "@F" + n + "@"));
    project.doc.records.emplace_back(std::move(person));
    gedcom::Node family(0, "FAM");
    family.xref = "@F" + n + "@";
    family.add_child(gedcom::Node(1, "HUSB", "@I" + std::to_string(k + 1) + "@"));
    project.doc.records.emplace_back(std::move(family));
  }
  gedcom::Node top(0, "INDI");
  top.xref = "@I" + std::to_string(kTop) + "@";
  project.doc.records.emplace_back(std::move(top));
  gedcom::Node other(0, "INDI");
  other.xref = "@B@";
  other.add_child(gedcom::Node(1, "FAMC", "@F" + std::to_string(kTop - 1) + "@"));
  project.doc.records.emplace_back(std::move(other));

  const gedcom::RecordIndex records(project.doc);
  auto found = find_relationship(project, records, "@I0@", "@B@");
  ASSERT_TRUE(found.has_value() && found->has_value());
  const Relationship& r = **found;
  EXPECT_EQ(r.ancestor.xref, "@I100000@");
  EXPECT_EQ(r.gen_a, static_cast<std::uint64_t>(kTop));
  EXPECT_EQ(r.gen_b, 1U);
  ASSERT_EQ(r.line_a.size(), static_cast<std::size_t>(kTop));
  EXPECT_EQ(r.line_a.front().xref, "@I99999@");
  EXPECT_EQ(r.line_a.back().xref, "@I0@");
  EXPECT_EQ(app::json(r)["line_a"].size(), static_cast<std::size_t>(kTop));
}

}  // namespace
}  // namespace virelda::letters
