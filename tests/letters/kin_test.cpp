/*
 * Builds one unbroken line of fathers, 100,001 persons long, and checks that the search for a
 * common ancestor climbs it to the top and reports both distances and the whole line down.
 */
#include "letters/kin.hpp"

#include <gtest/gtest.h>

#include <string>

namespace virelda::letters {
namespace {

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
  // B is a child of F99999, whose husband is I100000, so B is one step below the top while I0 is
  // 100,000 below it.
  other.add_child(gedcom::Node(1, "FAMC", "@F" + std::to_string(kTop - 1) + "@"));
  project.doc.records.emplace_back(std::move(other));

  const gedcom::RecordIndex records(project.doc);
  auto found = find_relationship(project, records, "@I0@", "@B@");
  // The outer layer tells whether the search succeeded, the inner one whether it found a
  // relationship.
  ASSERT_TRUE(found.has_value() && found->has_value());
  const Relationship& r = **found;
  EXPECT_EQ(r.ancestor.xref, "@I100000@");
  EXPECT_EQ(r.gen_a, static_cast<std::uint64_t>(kTop));
  EXPECT_EQ(r.gen_b, 1U);
  // The line leaves out the ancestor and runs downwards, from the ancestor's child I99999 to I0
  // itself, so its length equals gen_a.
  ASSERT_EQ(r.line_a.size(), static_cast<std::size_t>(kTop));
  EXPECT_EQ(r.line_a.front().xref, "@I99999@");
  EXPECT_EQ(r.line_a.back().xref, "@I0@");
  EXPECT_EQ(app::json(r)["line_a"].size(), static_cast<std::size_t>(kTop));
}

}  // namespace
}  // namespace virelda::letters
