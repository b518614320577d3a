/*
 * Fixes the texts by which persons, families, changes and targets are named in a merge. A person's
 * key is the base of the person's id, and that id is the first part of the person's change ids,
 * with a bar behind it. UniqueIds remembers what it gave out and numbers repeats, so its answers
 * depend on the order of the claims.
 */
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
}

// A made id that already ends in "#2" must not be handed out a second time.
TEST(UniqueIds, NeverHandsOutAnIdTwice) {
  // K#2 is taken before K has a repeat, so the second claim of K skips that number and gets K#3.
  UniqueIds first;
  EXPECT_EQ(first.claim("K#2"), "K#2");
  EXPECT_EQ(first.claim("K"), "K");
  EXPECT_EQ(first.claim("K"), "K#3");

  // In the other order the repeat of K takes K#2. A later claim of K#2 itself is then a repeat too
  // and gets its own suffix, K#2#2.
  UniqueIds second;
  EXPECT_EQ(second.claim("K"), "K");
  EXPECT_EQ(second.claim("K"), "K#2");
  EXPECT_EQ(second.claim("K#2"), "K#2#2");
}

// Two _UID additions of one person: the second id is unique.
TEST(UniqueIds, ChangeIdsOfOnePersonStayUnique) {
  UniqueIds ids;
  const FieldPath uid = plain_field(FieldPath::Part::Uid);
  const std::string first = ids.claim(field_change_id("U:A1B2C3D4E5", uid));
  const std::string second = ids.claim(field_change_id("U:A1B2C3D4E5", uid));
  EXPECT_EQ(first, "U:A1B2C3D4E5|_UID");
  EXPECT_EQ(second, "U:A1B2C3D4E5|_UID#2");
  EXPECT_TRUE(ids.contains(second));
  EXPECT_FALSE(ids.contains("U:A1B2C3D4E5|_UID#3"));
}

TEST(PersonKey, FromUidElseNameElseXref) {
  const std::vector<std::string> uids = {"A1B2C3D4E5", "FFFFFFFF"};
  const std::vector<std::string> given = {"jan", "pieter"};
  const std::vector<std::string> none;
  EXPECT_EQ(person_key(uids, "jansen", given, "18500503", "@I1@"), "U:A1B2C3D4E5");
  EXPECT_EQ(person_key(none, "jansen", given, "18500503", "@I1@"), "N:jansen/jan_pieter/18500503");
  // A missing part leaves its place empty while the slashes stay, so the remaining parts keep
  // their positions.
  EXPECT_EQ(person_key(none, "", given, "", "@I1@"), "N:/jan_pieter/");
  EXPECT_EQ(person_key(none, "jansen", none, "", "@I1@"), "N:jansen//");
  // A date alone makes no name key: with surname and given names both empty the xref is used,
  // although 18500503 is there.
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
    // Each run starts with a fresh UniqueIds; one kept between the runs would give the second
    // run's first person #4.
    UniqueIds ids;
    std::vector<std::string> made;
    for (int i = 0; i < 3; ++i) made.push_back(ids.claim(key));
    return made;
  };
  const std::vector<std::string> expected = {key, key + "#2", key + "#3"};
  EXPECT_EQ(run(), expected);
  EXPECT_EQ(run(), expected);
}

TEST(ChangeIds, OfAnItem) {
  EXPECT_EQ(new_person_change_id("X:@I5@"), "X:@I5@|__NEW_INDI");
  EXPECT_EQ(new_family_change_id("F:@I1@+@I2@#2"), "F:@I1@+@I2@#2|__NEW_FAM");
  struct Case {
    FieldPath field;
    const char* id;
  };
  const Case cases[] = {
      {plain_field(FieldPath::Part::Name), "X:@I5@|NAME"},
      {plain_field(FieldPath::Part::Sex), "X:@I5@|SEX"},
      {plain_field(FieldPath::Part::Occupation), "X:@I5@|OCCU"},
      {plain_field(FieldPath::Part::Uid), "X:@I5@|_UID"},
      {event_date("BIRT"), "X:@I5@|BIRT.DATE"},
      {event_place("MARR"), "X:@I5@|MARR.PLAC"},
      {residence_place("Adult"), "X:@I5@|RESI.Adult"},
      {note_field(2), "X:@I5@|NOTE:2"},
  };
  for (const Case& c : cases) EXPECT_EQ(field_change_id("X:@I5@", c.field), c.id);
}

TEST(PersonTarget, IsNamedByItsXrefOrAsANewPerson) {
  EXPECT_EQ(target_text(my_person("@I5@")), "@I5@");
  EXPECT_EQ(target_text(person_to_add("X:@I5@")), "NEW:X:@I5@");
  // Both are made from the text N:a, yet a person of mine and one to add must not compare equal.
  EXPECT_NE(my_person("N:a"), person_to_add("N:a"));
}

}  // namespace
}  // namespace virelda::merge
