/*
 * Pins down a single proposed change: the selection it starts with and the JSON it is written as.
 * The tests build changes with new_change, in one case add a requirement and a note, and read the
 * result back through the JSON writing. One test compares the whole dumped text, so a renamed,
 * moved or added key shows up there.
 */
#include "merge/merge_change.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "support/language.hpp"

namespace virelda::merge {
namespace {

TEST(MergeChange, EachKindHasItsTextAndStartingSelection) {
  struct Case {
    ChangeKind kind;
    const char* text;
    bool on;
  };
  const Case cases[] = {
      {ChangeKind::NewRecord, "new_record", true},
      {ChangeKind::Add, "add", true},
      {ChangeKind::Conflict, "conflict", false},
      {ChangeKind::Refine, "refine", false},
      {ChangeKind::Media, "media", true},
      {ChangeKind::MediaBetter, "media_better", true},
      {ChangeKind::Link, "link", true},
      {ChangeKind::Missing, "missing", false},
      {ChangeKind::Source, "source", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Apart from the kind, the rows share the same field, label and texts, so the starting
    // selection can only follow from the kind.
    const MergeChange change =
        new_change("P|X", c.kind, WriteField{plain_field(FieldPath::Part::Name)}, "Naam", "a", "b");
    EXPECT_EQ(change.default_on, c.on);
    EXPECT_EQ(json(change)["kind"], c.text);
    EXPECT_TRUE(change.required.empty());
    EXPECT_FALSE(change.note.has_value());
  }
}

TEST(MergeChange, WritesItsKeysInOrder) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  MergeChange change = with_requires(
      new_change("N:jansen/jan/|NOTE:1", ChangeKind::Add, WriteField{note_field(1)}, "Notitie erbij", "", "Tekst"),
      "N:jansen/jan/|__NEW_INDI");
  EXPECT_EQ(json(change).dump(),
            R"({"id":"N:jansen/jan/|NOTE:1","kind":"add","label":"Notitie erbij","before":"","after":"Tekst",)"
            R"("default_on":true,"requires":["N:jansen/jan/|__NEW_INDI"],"note":null})");
  // Without a note the key is still written, as null above; once set, the text takes its place
  // under the same key.
  change.note = "het andere bestand is preciezer";
  EXPECT_EQ(json(change)["note"], "het andere bestand is preciezer");
}

TEST(MergeChange, ChangesFieldKeepsListOrderAndIsAnArrayWhenEmpty) {
  json object = json::object();
  write_changes_field(object, std::vector<MergeChange>{});
  EXPECT_EQ(object.dump(), R"({"changes":[]})");

  // With b given before a, a list sorted by id would come out the other way round.
  const std::vector<MergeChange> changes = {
      new_change("b", ChangeKind::Conflict, WriteField{plain_field(FieldPath::Part::Sex)}, "Geslacht", "M", "F"),
      new_change("a", ChangeKind::Link, LinkChild{my_person("@I2@")}, "Kind", "", "@I2@")};
  write_changes_field(object, changes);
  ASSERT_EQ(object["changes"].size(), 2U);
  EXPECT_EQ(object["changes"][0]["id"], "b");
  EXPECT_EQ(object["changes"][0]["default_on"], false);
  EXPECT_EQ(object["changes"][1]["id"], "a");
}

}  // namespace
}  // namespace virelda::merge
