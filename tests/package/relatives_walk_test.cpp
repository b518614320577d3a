// The step functions and the breadth-first walk over them.

#include "package/relatives_walk.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gedcom/reader.hpp"

namespace virelda::package {
namespace {

// C has two birth families; C is listed twice in F1, and F1's HUSB has no
// value; X's FAMC names a person; L is its own grandparent.
constexpr std::string_view kTree =
    "0 @C@ INDI\n1 FAMC @F1@\n1 FAMC @X@\n1 FAMC @F2@\n1 FAMS @F3@\n"
    "0 @F1@ FAM\n1 HUSB\n1 WIFE @M@\n1 CHIL @C@\n1 CHIL @S@\n1 CHIL @C@\n"
    "0 @F2@ FAM\n1 HUSB @A@\n1 HUSB @A2@\n1 CHIL @C@\n"
    "0 @F3@ FAM\n1 HUSB @C@\n1 WIFE @W@\n1 CHIL @K@\n"
    "0 @X@ INDI\n"
    "0 @M@ INDI\n1 FAMC @F4@\n0 @F4@ FAM\n1 HUSB @G@\n"
    "0 @L@ INDI\n1 FAMC @FL@\n0 @FL@ FAM\n1 HUSB @L2@\n0 @L2@ INDI\n1 FAMC @FL2@\n0 @FL2@ FAM\n1 HUSB @L@\n"
    "0 @S@ INDI\n1 FAMC @F1@\n0 @D@ FAM\n0 @D@ INDI\n1 FAMC @F1@\n";

std::string joined(const std::vector<std::string>& xrefs) {
  std::string out;
  for (const std::string& x : xrefs) out += (out.empty() ? "" : ",") + (x.empty() ? std::string("''") : x);
  return out;
}

std::string walked(const std::vector<Reached>& reached) {
  std::string out;
  for (const Reached& r : reached) {
    out +=
        (out.empty() ? "" : " ") + (r.xref.empty() ? std::string("''") : r.xref) + ":" + std::to_string(r.generation);
  }
  return out;
}

TEST(RelativesWalk, StepsAndWalks) {
  const auto doc = gedcom::parse_gedcom(kTree);
  ASSERT_TRUE(doc.has_value());
  const gedcom::RecordIndex index(*doc);
  EXPECT_EQ(joined(parents_of(index, "@C@")), "'',@M@,@A@");
  EXPECT_EQ(joined(siblings_of(index, "@C@")), "@S@");
  EXPECT_EQ(joined(spouses_of(index, "@C@")), "@W@");
  EXPECT_EQ(joined(children_of(index, "@C@")), "@K@");
  EXPECT_EQ(joined(siblings_of(index, "@S@")), "@C@,@C@");
  // The first record with an xref decides: @D@ is a family.
  EXPECT_EQ(joined(parents_of(index, "@D@")), "");

  EXPECT_EQ(walked(walk_relatives(index, "@C@", 0, &parents_of)), "@C@:0");
  EXPECT_EQ(walked(walk_relatives(index, "@C@", 1, &parents_of)), "@C@:0 '':1 @M@:1 @A@:1");
  EXPECT_EQ(walked(walk_relatives(index, "@C@", UINT64_MAX, &parents_of)), "@C@:0 '':1 @M@:1 @A@:1 @G@:2");
  EXPECT_EQ(walked(walk_relatives(index, "@NONE@", UINT64_MAX, &parents_of)), "@NONE@:0");
  EXPECT_EQ(walked(walk_relatives(index, "@L@", UINT64_MAX, &parents_of)), "@L@:0 @L2@:1");
}

}  // namespace
}  // namespace virelda::package
