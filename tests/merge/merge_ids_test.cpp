#include "merge/merge_ids.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace virelda::merge {
namespace {

TEST(UniqueIds, RepeatsAreNumberedInTheOrderTheyAreClaimed) {
  UniqueIds ids;
  EXPECT_EQ(ids.claim("K"), "K");
  EXPECT_EQ(ids.claim("L"), "L");
  EXPECT_EQ(ids.claim("K"), "K#2");
  EXPECT_EQ(ids.claim("K"), "K#3");
  EXPECT_EQ(ids.original("K#3"), "K");
  EXPECT_EQ(ids.original("L"), "L");
}

// A made id that already ends in "#2" must not be handed out a second time.
TEST(UniqueIds, NeverHandsOutAnIdTwice) {
  UniqueIds first;
  EXPECT_EQ(first.claim("K#2"), "K#2");
  EXPECT_EQ(first.claim("K"), "K");
  EXPECT_EQ(first.claim("K"), "K#3");
  EXPECT_EQ(first.original("K#2"), "K#2");  // claimed as it is

  UniqueIds second;
  EXPECT_EQ(second.claim("K"), "K");
  EXPECT_EQ(second.claim("K"), "K#2");
  EXPECT_EQ(second.claim("K#2"), "K#2#2");
  EXPECT_EQ(second.original("K#2#2"), "K#2");
  EXPECT_EQ(second.original("K#2"), "K");
}

// Two _UID additions of one person: the second id is unique and still names
// the field path _UID for the apply.
TEST(UniqueIds, ChangeIdsOfOnePersonStayUniqueAndKeepTheirFieldPath) {
  UniqueIds ids;
  const std::string first = ids.claim(uid_change_id("U:A1B2C3D4E5"));
  const std::string second = ids.claim(uid_change_id("U:A1B2C3D4E5"));
  EXPECT_EQ(first, "U:A1B2C3D4E5|_UID");
  EXPECT_EQ(second, "U:A1B2C3D4E5|_UID#2");
  EXPECT_EQ(ids.original(second), first);
  EXPECT_TRUE(ids.contains(second));
  EXPECT_FALSE(ids.contains("U:A1B2C3D4E5|_UID#3"));
}

TEST(PersonKey, FromUidElseNameElseXref) {
  const std::vector<std::string> uids = {"A1B2C3D4E5", "FFFFFFFF"};
  const std::vector<std::string> given = {"jan", "pieter"};
  const std::vector<std::string> none;
  EXPECT_EQ(person_key(uids, "jansen", given, "18500503", "@I1@"), "U:A1B2C3D4E5");
  EXPECT_EQ(person_key(none, "jansen", given, "18500503", "@I1@"), "N:jansen/jan_pieter/18500503");
  EXPECT_EQ(person_key(none, "", given, "", "@I1@"), "N:/jan_pieter/");
  EXPECT_EQ(person_key(none, "jansen", none, "", "@I1@"), "N:jansen//");
  EXPECT_EQ(person_key(none, "", none, "18500503", "@I1@"), "X:@I1@");
  EXPECT_EQ(person_key(none, "", none, "", ""), "X:");
}

// Three equal persons get K, K#2 and K#3 in file order, and the same ids again
// when the merge is prepared anew.
TEST(PersonKey, EqualPersonsGetNumberedIdsThatAreStableAcrossRuns) {
  const std::vector<std::string> none;
  const std::vector<std::string> given = {"jan"};
  const std::string key = person_key(none, "jansen", given, "18500503", "@I1@");
  auto run = [&] {
    UniqueIds ids;
    std::vector<std::string> made;
    for (int i = 0; i < 3; ++i) made.push_back(ids.claim(key));
    return made;
  };
  const std::vector<std::string> expected = {key, key + "#2", key + "#3"};
  EXPECT_EQ(run(), expected);
  EXPECT_EQ(run(), expected);
}

TEST(ChangeIds, OfAPerson) {
  EXPECT_EQ(new_person_change_id("X:@I5@"), "X:@I5@|__NEW_INDI");
  EXPECT_EQ(field_change_id("X:@I5@", "BIRT.DATE"), "X:@I5@|BIRT.DATE");
  EXPECT_EQ(note_change_id("X:@I5@", 2), "X:@I5@|NOTE:2");
  EXPECT_EQ(new_person_target("X:@I5@"), "NEW:X:@I5@");
}

}  // namespace
}  // namespace virelda::merge
