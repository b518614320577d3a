#include "merge/family_overlap.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace virelda::merge {
namespace {

gedcom::Node family(std::string_view xref, std::initializer_list<const char*> children) {
  gedcom::Node fam(0, "FAM");
  if (!xref.empty()) fam.xref = xref;
  fam.add_child(gedcom::Node(1, "HUSB", "@I1@"));  // a partner is no child
  for (const char* child : children) fam.add_child(gedcom::Node(1, "CHIL", child));
  return fam;
}

TEST(FamilyChildOverlap, CountsTheListedPersonsAmongTheChildren) {
  const std::vector<std::string> persons = {"@I1@", "@I2@", "@I9@"};
  EXPECT_EQ(family_child_overlap(persons, family("@F1@", {"@I1@", "@I2@", "@I3@"})), (ChildOverlap{2, 3, "@F1@"}));
}

TEST(FamilyChildOverlap, EdgeCases) {
  const std::vector<std::string> twice = {"@I2@", "@I2@"};
  // An entry listed twice counts twice, like the list it is weighed against.
  EXPECT_EQ(family_child_overlap(twice, family("@F1@", {"@I2@"})), (ChildOverlap{2, 1, "@F1@"}));
  // Byte for byte: no trimming, no case folding.
  const std::vector<std::string> loose = {" @I2@", "@i2@"};
  EXPECT_EQ(family_child_overlap(loose, family("@F1@", {"@I2@"})), (ChildOverlap{0, 1, "@F1@"}));
  // A CHIL line without value is a child with the empty text.
  gedcom::Node no_value = family("", {});
  no_value.add_child(gedcom::Node(1, "CHIL"));
  const std::vector<std::string> empty_entry = {""};
  EXPECT_EQ(family_child_overlap(empty_entry, no_value), (ChildOverlap{1, 1, ""}));
  EXPECT_EQ(family_child_overlap({}, family("@F2@", {})), (ChildOverlap{0, 0, "@F2@"}));
}

}  // namespace
}  // namespace virelda::merge
