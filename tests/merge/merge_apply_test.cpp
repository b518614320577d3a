/*
 * Tests how ticked merge changes are filtered and then written into a family tree, first through
 * the functions themselves and then through the command the interface calls. The trees come from
 * short GEDCOM texts; a session made against such a tree is filled by hand with findings and side
 * data, and change ids choose what is applied. Filtering comes first, since a change whose
 * requirement is gone must not reach the tree. The later tests share one scenario, whose result is
 * checked as report lines, counters and full tree text. A session belongs to the tree state it was
 * made from, so the command tests build it after the tree is in place.
 */
#include "merge/merge_apply.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/app_state.hpp"
#include "app/command.hpp"
#include "merge/merge_apply_command.hpp"
#include "merge/merge_fixture.hpp"
#include "merge/person_facts.hpp"
#include "support/language.hpp"
#include "support/temp_dir.hpp"

namespace virelda::merge {
namespace {

using gedcom::testing::tree_text;
using testing::change;
using testing::family_item;
using testing::person_item;
using testing::session_for;
using testing::tree_of;
using virelda::testing::TempDir;

// The two actions that create a record. The tests pair them with ids of different shapes, because
// the action and not the id decides what is made.
const ChangeAction kNewPerson = CreatePerson{};
const ChangeAction kNewFamily = CreateFamily{};

// Table test for the filter alone; nothing is written to a tree here. Each case gives the ticked
// ids and those that must be left once unmet requirements and memberless new families are taken
// out.
TEST(RetainedChanges, DropsWhatLacksARequirementOrAMember) {
  struct Case {
    const char* name;
    std::vector<MergeFamily> families;
    ChangeIds selected;
    ChangeIds retained;
  };
  // One action serves all the plain changes of P, since these cases turn on ids and requirements
  // and not on the field that would be written.
  const WriteField occupation{plain_field(FieldPath::Part::Occupation)};
  // The chain is C needs B and B needs X. With A, B and C ticked but not X, B goes for want of X,
  // and C can go only after B is gone, so a single look at the original selection would wrongly
  // keep C.
  const std::vector<MergePerson> persons = {person_item(
      "P", "SMIT Piet", std::nullopt,
      {change("P|__NEW_INDI", ChangeKind::NewRecord, kNewPerson), change("P|A", ChangeKind::Add, occupation),
       change("P|B", ChangeKind::Add, occupation, "B", "", "", {"P|X"}),
       change("P|C", ChangeKind::Add, occupation, "C", "", "", {"P|B"}), change("P|X", ChangeKind::Add, occupation)})};
  // Builds a family that has no record of mine yet. The change that creates it is put at index 0,
  // ahead of the extra ones, and a case below relies on that position.
  const auto new_family = [](std::vector<MergeChange> more, std::optional<PersonTarget> husband = std::nullopt,
                             std::optional<PersonTarget> wife = std::nullopt) {
    std::vector<MergeChange> changes = {change("F|__NEW_FAM", ChangeKind::NewRecord, kNewFamily)};
    changes.insert(changes.end(), more.begin(), more.end());
    return std::vector<MergeFamily>{
        family_item("F", "gezin", std::nullopt, std::move(changes), std::move(husband), std::move(wife))};
  };
  // The child, the date and the citation each require the new family's id, so they fall with it.
  // Of the three, only the child can also keep the family alive, by being a member.
  const MergeChange child =
      change("F|CHIL:k", ChangeKind::Link, LinkChild{my_person("@I7@")}, "Kind toevoegen", "", "", {"F|__NEW_FAM"});
  const MergeChange date = change("F|MARR.DATE", ChangeKind::Add, WriteField{event_date("MARR")}, "Huwelijksdatum", "",
                                  "1875", {"F|__NEW_FAM"});
  const MergeChange source = change("F|SOUR:x", ChangeKind::Source, TakeCitation{}, "Bron", "", "", {"F|__NEW_FAM"});
  // A new family stays when it has at least one member: a partner of mine, a partner whose own
  // creation is ticked and kept, or a ticked child. A date or a source is no member, so a family
  // with just those goes, and they go after it.
  const Case cases[] = {
      {"a chain of requirements goes pass by pass", {}, {"P|A", "P|B", "P|C"}, {"P|A"}},
      {"ids of no change go", {}, {"P|A", "elders|A"}, {"P|A"}},
      {"a new family without a member goes with all that needed it",
       new_family({child, date, source}),
       {"F|__NEW_FAM", "F|MARR.DATE", "F|SOUR:x"},
       {}},
      {"a new family whose new partner is not made goes with its children",
       [&] {
         auto families = new_family({child}, std::nullopt, person_to_add("P"));
         // The family now requires P's creation, which is not ticked. That unmet requirement has
         // to remove the family even though a ticked child would count as a member; the child then
         // follows because it requires the family.
         families[0].changes[0].required = {"P|__NEW_INDI"};
         return families;
       }(),
       {"F|__NEW_FAM", "F|CHIL:k"},
       {}},
      {"one partner of mine is a member",
       new_family({date}, my_person("@I1@")),
       {"F|__NEW_FAM", "F|MARR.DATE"},
       {"F|__NEW_FAM", "F|MARR.DATE"}},
      {"a partner made by the merge is a member",
       new_family({}, std::nullopt, person_to_add("P")),
       {"F|__NEW_FAM", "P|__NEW_INDI"},
       {"F|__NEW_FAM", "P|__NEW_INDI"}},
      {"a partner not made is none", new_family({}, std::nullopt, person_to_add("P")), {"F|__NEW_FAM"}, {}},
      {"a ticked child is a member", new_family({child}), {"F|__NEW_FAM", "F|CHIL:k"}, {"F|__NEW_FAM", "F|CHIL:k"}},
      {"a new family's numbered id is still its new family",
       {family_item("F", "gezin", std::nullopt, {change("F|__NEW_FAM#2", ChangeKind::NewRecord, kNewFamily)})},
       {"F|__NEW_FAM#2"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const store::Project mine = tree_of("");
    const auto session = session_for(mine, "");
    session->findings.persons = persons;
    session->findings.families = c.families;
    EXPECT_EQ(retained_changes(*session, c.selected), c.retained);
  }
}

// The person numbers skip @I2@ on purpose of the checks below: new persons get @I4@ and @I5@, so
// numbering goes on after the highest number and does not fill the gap.
constexpr std::string_view kMine =
    "0 HEAD\n"
    "0 @I1@ INDI\n1 NAME Jan /Jansen/\n1 BIRT\n2 DATE 1850\n"
    "0 @I3@ INDI\n1 NAME Kees /Jansen/\n"
    "0 @S1@ SOUR\n1 TITL Doopboek Leiden\n"
    "0 TRLR\n";

// Anna's record holds what a copy must adapt: a Dutch date that becomes 3 MAY 1852, a blank note,
// and pointers to @N9@, @I77@ and @O1@, which have no record here and must not end up in my tree.
// Some ids, such as @I4@, also get used in my tree for someone else, so pointers cannot be copied
// as they stand.
constexpr std::string_view kIncoming =
    "0 @I1@ INDI\n1 NAME Jan /Jansen/\n1 BIRT\n2 DATE 1851\n"
    "0 @I10@ INDI\n1 NAME Anna /Smit/\n1 SEX F\n1 BIRT\n2 DATE 3 mei 1852\n2 SOUR @S7@\n"
    "1 FAMS @F1@\n1 NOTE @N1@\n1 NOTE @N9@\n1 NOTE  \n1 EVEN\n2 _AGNT @I77@\n1 OBJE @O1@\n"
    "0 @I2@ INDI\n1 NAME Piet /Smit/\n"
    "0 @I4@ INDI\n1 NAME Klaas /Smit/\n"
    "0 @N1@ NOTE Een notitie\n"
    "0 @S7@ SOUR\n1 TITL Doopboek Leiden\n"
    "0 @S8@ SOUR\n1 TITL Kerkboek Gouda\n";

// Put before the id of each change of the new family, and used as the family's own id, so that
// findings, requirements and citations can refer to it with the same text.
constexpr std::string_view kFamily = "F:@I1@+NEW:U:B";

// My Jan is matched; Anna (with a note, a source I have and a pointer to no
// one) and Piet are new, Klaas too but not ticked. Anna and Jan make a new
// family with Piet as its child, a marriage date and a source I lack, which
// Jan's new birth citation needs as well.
std::shared_ptr<MergeSession> scenario(const store::Project& mine) {
  auto session = session_for(mine, kIncoming);
  const std::string family(kFamily);
  // The two maps meet at the incoming record id: targets leads from that id to the person it
  // becomes in my tree, person_ids from the id used in the findings back to it. They must agree,
  // so U:B goes to @I10@ and @I10@ goes to the person to add as U:B.
  session->targets = {{"@I1@", my_person("@I1@")},
                      {"@I10@", person_to_add("U:B")},
                      {"@I2@", person_to_add("N:c")},
                      {"@I4@", person_to_add("N:d")}};
  session->person_ids = {{"X:@I1@", "@I1@"}, {"U:B", "@I10@"}, {"N:c", "@I2@"}, {"N:d", "@I4@"}};
  session->findings.persons = {
      person_item(
          "X:@I1@", "JANSEN Jan (1850)", "@I1@",
          {change("X:@I1@|BIRT.DATE", ChangeKind::Conflict, WriteField{event_date("BIRT")}, "Geboortedatum", "1850",
                  "1851"),
           change("X:@I1@|SOUR:BIRT:abc", ChangeKind::Source, TakeCitation{}, "Bron bij geboorte", "",
                  "Kerkboek Gouda"),
           change("X:@I1@|OCCU", ChangeKind::Add, WriteField{plain_field(FieldPath::Part::Occupation)}, "Beroep", "",
                  "smid"),
           change("X:@I1@|NOTE:0", ChangeKind::Add, WriteField{note_field(0)}, "Notitie", "", "Smid te Gouda")}),
      person_item("U:B", "SMIT Anna", std::nullopt, {change("U:B|__NEW_INDI", ChangeKind::NewRecord, kNewPerson)},
                  MatchKind::new_person),
      person_item("N:c", "SMIT Piet", std::nullopt, {change("N:c|__NEW_INDI", ChangeKind::NewRecord, kNewPerson)},
                  MatchKind::new_person),
      person_item("N:d", "SMIT Klaas", std::nullopt, {change("N:d|__NEW_INDI", ChangeKind::NewRecord, kNewPerson)},
                  MatchKind::new_person),
  };
  // The requirements form a chain: Anna's creation, then the family, then its child, date and
  // citation, while the child also needs Piet's creation. The order in the list matters to a later
  // test, which reaches the marriage date as index 2.
  session->findings.families = {family_item(
      family, "JANSEN Jan x SMIT Anna", std::nullopt,
      {change(family + "|__NEW_FAM", ChangeKind::NewRecord, kNewFamily, "Nieuw gezin", "", "", {"U:B|__NEW_INDI"}),
       change(family + "|CHIL:NEW_N_c", ChangeKind::Link, LinkChild{person_to_add("N:c")}, "Kind toevoegen", "",
              "SMIT Piet", {"N:c|__NEW_INDI", family + "|__NEW_FAM"}),
       change(family + "|MARR.DATE", ChangeKind::Add, WriteField{event_date("MARR")}, "Huwelijksdatum", "",
              "1 MAY 1875", {family + "|__NEW_FAM"}),
       change(family + "|SOUR:MARR:def", ChangeKind::Source, TakeCitation{}, "Bron bij huwelijk", "", "Kerkboek Gouda",
              {family + "|__NEW_FAM"})},
      my_person("@I1@"), person_to_add("U:B"))};
  // The change itself carries just the first line, which is what the report shows. The full text
  // is looked up here by change id, and its second line ends up in the tree as 2 CONT sinds 1870.
  session->side.notes = {{"X:@I1@|NOTE:0", "Smid te Gouda\nsinds 1870"}};
  // @S7@ is matched to my @S1@, so Anna's citation is redirected there. @S8@ has no match and must
  // be created, once, although two citations use it: both point to @S2@ afterwards and the report
  // has one line for the new source.
  session->side.sources = {{"@S7@", "@S1@"}, {"@S8@", std::nullopt}};
  // Keyed by change id, as the changes do not carry the citation. The tag names the event that
  // receives it, and the page below the source goes along: PAGE 7 lands under Jan's birth, PAGE 2
  // under the marriage.
  session->side.citations = {
      {"X:@I1@|SOUR:BIRT:abc", TakenCitation{"BIRT", gedcom::testing::node_from_text("2 SOUR @S8@\n3 PAGE 7")}},
      {family + "|SOUR:MARR:def", TakenCitation{"MARR", gedcom::testing::node_from_text("2 SOUR @S8@\n3 PAGE 2")}}};
  return session;
}

// Every change of the scenario but Klaas's and Jan's occupation, and an id of
// no change.
ChangeIds scenario_selection() {
  const std::string family(kFamily);
  // Nine of these ids belong to a change and X:@I9@|SEX to none, which gives the 9 applied and 1
  // skipped expected later. Changes left unticked are not counted as skipped.
  return {"X:@I1@|BIRT.DATE",        "X:@I1@|SOUR:BIRT:abc",
          "X:@I1@|NOTE:0",           "U:B|__NEW_INDI",
          "N:c|__NEW_INDI",          family + "|__NEW_FAM",
          family + "|CHIL:NEW_N_c",  family + "|MARR.DATE",
          family + "|SOUR:MARR:def", "X:@I9@|SEX"};
}

TEST(ApplyMerge, WritesTheTickedChangesIntoTheTree) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  const TempDir dir;
  store::Project project = tree_of(kMine);
  // The path sets the folder for the report and the first part of the name of the copy, here
  // tree-.
  project.path = dir / "tree.ged";
  project.dirty = true;
  const auto session = scenario(project);
  // A copy of its own, since apply_merge changes project.doc in place and the undo at the end
  // needs the old state to compare with.
  const gedcom::Document before = project.doc;

  const MergeApplyResult result = apply_merge(project, *session, scenario_selection());

  // The line for a new person uses the label of the incoming record, so the expected text is
  // worked out from that record instead of being spelled out.
  const std::string anna = person_label(gedcom::find_record(session->incoming.records, "@I10@")->get());
  // Nine changes give eight lines: the child and the marriage date of the new family count as
  // applied but get no line, while the created source has a line and is no change. New records
  // come first, then the family's citation, then Jan's changes.
  EXPECT_EQ(result.lines, (std::vector<std::string>{
                              "+ nieuwe persoon " + anna + " -> @I4@",
                              "+ nieuwe persoon SMIT Piet -> @I5@",
                              "+ nieuw gezin JANSEN Jan x SMIT Anna -> @F1@",
                              "+ bron Kerkboek Gouda -> @S2@",
                              "~ JANSEN Jan x SMIT Anna — Bron bij huwelijk: Kerkboek Gouda",
                              "~ JANSEN Jan (1850) — Geboortedatum: 1850 -> 1851",
                              "~ JANSEN Jan (1850) — Bron bij geboorte: Kerkboek Gouda",
                              "~ JANSEN Jan (1850) — Notitie: (leeg) -> Smid te Gouda",
                          }));
  EXPECT_EQ(result.applied, 9u);  // 2 persons, the family, the child, its date and source, Jan's three
  EXPECT_EQ(result.new_persons, 2u);
  EXPECT_EQ(result.new_families, 1u);
  EXPECT_EQ(result.media_copied, 0u);
  EXPECT_EQ(result.skipped_dependency, 1u);  // the id of no change
  // New records join those of their kind, so @I4@ and @I5@ follow @I3@ and @S2@ follows @S1@.
  // Jan's FAMS stands before his note because families are linked first. Anna's own FAMS pointer
  // is not carried over; the one she has comes from the new family.
  EXPECT_EQ(tree_text(project.doc),
            "0 HEAD\n"
            "0 @I1@ INDI\n1 NAME Jan /Jansen/\n1 BIRT\n2 DATE 1851\n2 SOUR @S2@\n3 PAGE 7\n1 FAMS @F1@\n"
            "1 NOTE Smid te Gouda\n2 CONT sinds 1870\n"
            "0 @I3@ INDI\n1 NAME Kees /Jansen/\n"
            "0 @I4@ INDI\n1 NAME Anna /Smit/\n1 SEX F\n1 BIRT\n2 DATE 3 MAY 1852\n2 SOUR @S1@\n"
            "1 EVEN\n1 NOTE @N1@\n1 FAMS @F1@\n"
            "0 @I5@ INDI\n1 NAME Piet /Smit/\n1 FAMC @F1@\n"
            "0 @S1@ SOUR\n1 TITL Doopboek Leiden\n"
            "0 @S2@ SOUR\n1 TITL Kerkboek Gouda\n"
            "0 @N1@ NOTE Een notitie\n"
            "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I4@\n1 CHIL @I5@\n1 MARR\n2 DATE 1 MAY 1875\n2 SOUR @S2@\n3 PAGE 2\n"
            "0 TRLR\n");

  // The copy before the merge is the tree as it was; the report lies beside it.
  ASSERT_TRUE(result.snapshot.has_value());
  EXPECT_TRUE(std::filesystem::path(*result.snapshot).filename().string().starts_with("tree-voor-samenvoegen-"));
  EXPECT_TRUE(std::filesystem::is_regular_file(*result.snapshot));
  ASSERT_TRUE(result.report.has_value());
  EXPECT_EQ(std::filesystem::path(*result.report).parent_path(), dir.path());
  EXPECT_NE(virelda::testing::read_file(*result.report).find("~ JANSEN Jan (1850) — Geboortedatum: 1850 -> 1851\n"),
            std::string::npos);

  // One undo takes all of it back.
  ASSERT_EQ(project.undo.size(), 1u);
  store::undo_step(project);
  EXPECT_EQ(tree_text(project.doc), tree_text(before));
  // Equal text need not mean equal documents, so the structures are compared as well.
  EXPECT_EQ(project.doc, before);
}

TEST(ApplyMerge, ATickedChangeThatCannotBeCarriedOutIsNamed) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  const TempDir dir;
  store::Project project = tree_of(kMine);
  project.path = dir / "tree.ged";
  project.dirty = true;
  const auto session = scenario(project);
  // Jan's record went since the preview; the family has no record of mine
  // and is not made, yet its date does not say it needs it.
  session->findings.persons[0].mine = "@I9@";
  // Index 2 is the marriage date. With its requirement in place the filter would drop it and count
  // it as skipped; without it the change gets through to the writing step and has to fail there.
  session->findings.families[0].changes[2].required.clear();

  // A kept change that cannot be written is neither applied nor skipped: both counters stay 0 and
  // the change shows up as a line starting with an exclamation mark.
  const MergeApplyResult result =
      apply_merge(project, *session, {"X:@I1@|BIRT.DATE", "X:@I1@|OCCU", std::string(kFamily) + "|MARR.DATE"});
  EXPECT_EQ(result.applied, 0u);
  EXPECT_EQ(result.skipped_dependency, 0u);
  EXPECT_EQ(result.lines, (std::vector<std::string>{"! JANSEN Jan (1850) — Geboortedatum: niet overgenomen",
                                                    "! JANSEN Jan (1850) — Beroep: niet overgenomen",
                                                    "! JANSEN Jan x SMIT Anna — Huwelijksdatum: niet overgenomen"}));
}

TEST(ApplyMerge, TheReportListsOnlyBetterPhotosThatWereCopied) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  const TempDir dir;
  store::Project project = tree_of(kMine);
  project.path = dir / "tree.ged";
  project.dirty = true;
  const auto session = scenario(project);
  // Two better versions of Jan's photo, both ticked; the file of the second
  // is gone.
  PendingMedia photo;
  photo.owner = "X:@I1@";
  photo.kind = "PORTRAIT";
  for (const char* name : {"a.jpg", "b.jpg"}) {
    // The same id names the change and its entry in side.media, which is how the ticked change
    // finds its file.
    const std::string id = std::string("X:@I1@|OBJE:") + name;
    session->findings.persons[0].changes.push_back(
        change(id, ChangeKind::MediaBetter, CopyPhoto{}, "Betere versie als extra foto", "", name));
    // Just a.jpg is written to disk; the path for b.jpg points to a file that does not exist.
    // Owner and kind stay the same for both, so one object is reused and copied into the map in
    // each round.
    photo.source = *name == 'a' ? dir.write("bron/a.jpg", "bytes") : dir / "bron/b.jpg";
    session->side.media.emplace(id, photo);
  }

  const MergeApplyResult result = apply_merge(project, *session, {"X:@I1@|OBJE:a.jpg", "X:@I1@|OBJE:b.jpg"});
  EXPECT_EQ(result.media_copied, 1u);
  ASSERT_EQ(result.lines.size(), 2u);
  EXPECT_TRUE(result.lines[0].starts_with("+ foto images/")) << result.lines[0];
  EXPECT_TRUE(result.lines[1].starts_with("! foto niet overgenomen (")) << result.lines[1];
  ASSERT_TRUE(result.report.has_value());
  // The count and the list in this section follow what was copied, so b.jpg is absent although it
  // was ticked. Its failure is told in the result lines instead.
  EXPECT_NE(virelda::testing::read_file(*result.report)
                .find("--- BETERE VERSIES, ERNAAST GEZET (1) ---\n"
                      "JANSEN Jan (1850) — a.jpg kwam erbij naast de foto die er al was\n\n"),
            std::string::npos);
}

// What a change does is its action; its id is the name the interface ticks
// it by and is never read. These ids look like other changes, carry "#n" or
// hold "|" in their owner's part, as person ids made from a _UID may.
TEST(ApplyMerge, DoesWhatTheActionsSayWhateverTheIdsLookLike) {
  const TempDir dir;
  store::Project project = tree_of("0 HEAD\n0 @I1@ INDI\n1 NAME Jan /Jansen/\n0 TRLR\n");
  project.path = dir / "tree.ged";
  const auto session = session_for(project, "0 @I10@ INDI\n1 NAME Anna /Smit/\n");
  session->targets = {{"@I1@", my_person("@I1@")}, {"@I10@", person_to_add("U:a|b")}};
  // Going by their ids, the first two would create a person and change a name; their actions write
  // a birth date and an occupation. The id ending in CHIL:x creates Anna.
  session->findings.persons = {
      person_item(
          "U:j|x", "JANSEN Jan", "@I1@",
          {change("U:j|x|__NEW_INDI", ChangeKind::Add, WriteField{event_date("BIRT")}, "Geboortedatum", "", "1850"),
           change("U:j|x|NAME#2", ChangeKind::Add, WriteField{plain_field(FieldPath::Part::Occupation)}, "Beroep", "",
                  "Smid")}),
      person_item("U:a|b", "SMIT Anna", std::nullopt,
                  {change("U:a|b|CHIL:x", ChangeKind::NewRecord, kNewPerson, "Nieuwe persoon")}, MatchKind::new_person),
  };
  // The requirement is Anna's full change id, including the bars in her part of it. Cutting ids at
  // a bar would break the match and drop the family.
  session->findings.families = {
      family_item("F|x", "JANSEN Jan x SMIT Anna", std::nullopt,
                  {change("F|x|HUSB#3", ChangeKind::NewRecord, kNewFamily, "Nieuw gezin", "", "", {"U:a|b|CHIL:x"})},
                  my_person("@I1@"), person_to_add("U:a|b"))};

  const MergeApplyResult result =
      apply_merge(project, *session, {"U:j|x|__NEW_INDI", "U:j|x|NAME#2", "U:a|b|CHIL:x", "F|x|HUSB#3"});
  EXPECT_EQ(result.applied, 4u);
  EXPECT_EQ(result.new_persons, 1u);
  EXPECT_EQ(result.new_families, 1u);
  // The families are linked before my persons' fields are written.
  EXPECT_EQ(tree_text(project.doc),
            "0 HEAD\n"
            "0 @I1@ INDI\n1 NAME Jan /Jansen/\n1 FAMS @F1@\n1 BIRT\n2 DATE 1850\n1 OCCU Smid\n"
            "0 @I2@ INDI\n1 NAME Anna /Smit/\n1 FAMS @F1@\n"
            "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n"
            "0 TRLR\n");
}

TEST(ApplyMerge, AnUnsavedTreeHasNoCopyAndStillTakesTheChanges) {
  const TempDir dir;
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());  // where the report of a tree without file goes
  store::Project project = tree_of(kMine);
  const auto session = scenario(project);
  const MergeApplyResult result = apply_merge(project, *session, {"X:@I1@|BIRT.DATE"});
  // The working directory belongs to the whole process, so it is put back before the checks: a
  // failing ASSERT leaves the test at once and would otherwise let later tests run in the
  // temporary folder.
  std::filesystem::current_path(here);
  EXPECT_FALSE(result.snapshot.has_value());
  EXPECT_EQ(result.applied, 1u);
  ASSERT_TRUE(result.report.has_value());
  // Only the file name is taken from the result, as a relative path would by now be resolved
  // against the restored directory.
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / std::filesystem::path(*result.report).filename()));
  // The undo step does not depend on the copy on disk: a tree without a file can still be taken
  // back.
  EXPECT_EQ(project.undo.size(), 1u);
}

// The command, called as the table calls it.
struct Call {
  // Kept between calls, so a second call meets the state the first one left behind.
  app::AppState state;

  // Turns success and failure into one string, with ok: before the JSON answer or err: before the
  // message, so that a test can compare either in a single check. Without arguments it sends an
  // empty selection.
  std::string operator()(const std::string& args = R"({"selected":[]})") {
    const app::Result result =
        app::run_guarded(merge_apply_command(), state, app::Payload{app::json::parse(args), false});
    return result ? "ok:" + result->dump() : "err:" + result.error();
  }
};

TEST(MergeApplyCommand, AppliesOnceAndAnswersTheResult) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  const TempDir dir;
  Call call;
  call.state.open_project = tree_of(kMine);
  call.state.open_project->path = dir / "tree.ged";
  call.state.open_project->dirty = true;
  call.state.pending_merge = scenario(*call.state.open_project);

  const std::string answer = call(R"({"selected":["elders|A","elders|A"]})");
  ASSERT_TRUE(answer.starts_with("ok:")) << answer;
  const app::json result = app::json::parse(answer.substr(3));
  std::vector<std::string> keys;
  for (const auto& [key, value] : result.items()) keys.push_back(key);
  // The keys are compared in the order they are iterated, so moving a field in the answer fails
  // this check as much as renaming one.
  EXPECT_EQ(keys, (std::vector<std::string>{"applied", "new_persons", "new_families", "media_copied",
                                            "skipped_dependency", "snapshot", "report", "lines"}));
  EXPECT_EQ(result["applied"], 0);
  EXPECT_EQ(result["new_persons"], 0);
  EXPECT_EQ(result["new_families"], 0);
  EXPECT_EQ(result["media_copied"], 0);
  EXPECT_EQ(result["skipped_dependency"], 1);  // one id of no change, sent twice
  EXPECT_TRUE(result["snapshot"].is_string());
  EXPECT_TRUE(result["report"].is_string());
  EXPECT_EQ(result["lines"], app::json::array());
  // A merge that went through is used up, even when no change was applied; that is why the next
  // call is told that none is prepared.
  EXPECT_EQ(call.state.pending_merge, nullptr);
  // An undo step is made although the tree took no change, just as the copy and the report are
  // still written.
  EXPECT_EQ(call.state.open_project->undo.size(), 1u);
  EXPECT_EQ(call(), "err:geen samenvoeging voorbereid");
}

TEST(MergeApplyCommand, RefusesWithoutTreeOrMerge) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  Call call;
  // A session needs a tree to be made against, but this one is not put in the state, so the
  // command finds a merge without an open tree. It must refuse and leave the merge pending.
  const store::Project elsewhere = tree_of(kMine);
  call.state.pending_merge = scenario(elsewhere);
  EXPECT_EQ(call(), "err:geen bestand geopend");
  EXPECT_NE(call.state.pending_merge, nullptr);
  call.state.open_project = tree_of(kMine);
  call.state.pending_merge = nullptr;
  EXPECT_EQ(call(), "err:geen samenvoeging voorbereid");
}

TEST(MergeApplyCommand, RefusesAMergePreparedForAnotherTreeOrAnEarlierState) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  struct Case {
    const char* name;
    // A plain function pointer is enough, as the lambdas below capture nothing and get the tree as
    // their argument.
    void (*since)(store::Project&);
  };
  // The undone, redone and reopened trees have the same content as when the merge was prepared.
  // Comparing documents would therefore not notice them; the refusal has to come from the tree's
  // state having moved on.
  const Case cases[] = {
      {"edited", [](store::Project& tree) { store::push_undo_snapshot(tree); }},
      {"undone",
       [](store::Project& tree) {
         // The step put on the stack holds the current document, so undo_step has something to go
         // back to while the content stays the same. The redone case does this with the other
         // stack.
         tree.undo.push_back(store::Snapshot{tree.doc, std::nullopt});
         store::undo_step(tree);
       }},
      {"redone",
       [](store::Project& tree) {
         tree.redo.push_back(store::Snapshot{tree.doc, std::nullopt});
         store::redo_step(tree);
       }},
      {"opened anew", [](store::Project& tree) { tree = tree_of(kMine); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Call call;
    call.state.open_project = tree_of(kMine);
    const std::shared_ptr<MergeSession> session = scenario(*call.state.open_project);
    call.state.pending_merge = session;
    c.since(*call.state.open_project);
    // Taken after the case has done its work, because that work may itself change the undo stack.
    // What is checked is that the refused call adds nothing to it.
    const gedcom::Document before = call.state.open_project->doc;
    const std::size_t undo_steps = call.state.open_project->undo.size();
    EXPECT_EQ(call(R"({"selected":["X:@I1@|BIRT.DATE"]})"), "err:" + std::string(kMergeOutdated));
    // Compares the pointers: the very same session must still be pending after the refusal, not
    // just an equal one.
    EXPECT_EQ(call.state.pending_merge, session);
    EXPECT_EQ(call.state.open_project->doc, before);
    EXPECT_EQ(call.state.open_project->undo.size(), undo_steps);
  }
}

}  // namespace
}  // namespace virelda::merge
