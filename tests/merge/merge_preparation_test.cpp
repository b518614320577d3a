/*
 * Runs the preparation of a merge on two GEDCOM texts and checks the session it returns. Most
 * tests go through the fixture's prepare, which parses both texts, and then read the findings:
 * persons, statistics, dropped records, new places and warnings. Some also read the tables beside
 * the findings, such as the target of an incoming person, keyed by xref, or a note's text, keyed
 * by change id. Texts in the findings are kept in Dutch and worded in the current language by the
 * shown_ functions, so a direct comparison expects Dutch.
 */
#include "merge/merge_preparation.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "gedcom/tree_text.hpp"
#include "places/canonical_names.hpp"
#include "support/language.hpp"

namespace virelda::merge {
namespace {

using gedcom::testing::document_from_text;

class MergePreparation : public ::testing::Test {
 protected:
  // Only the fixed name tables, never a gazetteer found on this machine.
  static void SetUpTestSuite() { places::set_canonical_gazetteer(nullptr); }

  // The project is local and gone when this returns, so callers can look at the session alone; a
  // test that compares the session with its tree has to build its own project.
  static MergeSession prepare(std::string_view mine_text, std::string_view theirs_text,
                              const MatchChoices& choices = {}, std::vector<store::LoadFinding> warnings = {}) {
    store::Project mine;
    mine.doc = document_from_text(mine_text);
    return prepare_merge(mine, "/elders/ander.ged", document_from_text(theirs_text), std::move(warnings), choices);
  }
};

// Finds a row by its xref in the other file, not by its made id. The pointer leads into the
// session's own list, so the session must outlive it. Null means no such row, and callers that
// dereference at once rely on the row being there.
const MergePerson* person(const MergeSession& session, std::string_view incoming) {
  const auto& persons = session.findings.persons;
  const auto found = std::ranges::find(persons, incoming, &MergePerson::incoming);
  return found == persons.end() ? nullptr : &*found;
}

std::vector<std::string> labels_of(const MergeSession& session) {
  std::vector<std::string> labels;
  for (const MergePerson& item : session.findings.persons) labels.push_back(item.label);
  return labels;
}

TEST_F(MergePreparation, AnEmptyFileGivesAnEmptyMerge) {
  const MergeSession session = prepare("0 @I1@ INDI\n1 NAME Jan /Jansen/\n", "");
  const MergeFindings& findings = session.findings;
  EXPECT_EQ(findings.program, "onbekend");
  EXPECT_EQ(findings.ged_version, "");
  EXPECT_EQ(findings.stats, MergeStats{});
  EXPECT_TRUE(findings.persons.empty());
  EXPECT_TRUE(findings.families.empty());
  EXPECT_TRUE(findings.dropped.empty());
  EXPECT_TRUE(findings.new_places.empty());
  EXPECT_TRUE(findings.warnings.empty());
  EXPECT_EQ(findings.source, "/elders/ander.ged");
  EXPECT_EQ(findings.encoding, "UTF-8");
}

TEST_F(MergePreparation, TheHeaderNamesTheProgramAndVersion) {
  struct Case {
    const char* head;
    const char* program;
    const char* version;
  };
  // The name comes from NAME, else from the value of SOUR, with its VERS behind it: an empty NAME
  // under SOUR X with VERS 5 gives X 5. No SOUR at all gives onbekend, while a SOUR without a
  // value gives an empty text. The GEDCOM version keeps its trailing space.
  const Case cases[] = {
      {"0 HEAD\n1 SOUR X\n2 NAME\n2 VERS 5\n", "X 5", ""},
      {"0 HEAD\n1 SOUR ID\n2 NAME Prog\n1 GEDC\n2 VERS 5.5.1\n", "Prog", "5.5.1"},
      {"0 HEAD\n1 GEDC\n2 VERS 7.0 \n", "onbekend", "7.0 "},
      {"0 HEAD\n1 SOUR\n", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.head);
    const MergeSession session = prepare("", c.head);
    EXPECT_EQ(session.findings.program, c.program);
    EXPECT_EQ(session.findings.ged_version, c.version);
  }
}

TEST_F(MergePreparation, PersonsKeepTheirIdsAndAreListedByLabel) {
  constexpr const char* kTheirs =
      "0 @P1@ INDI\n1 NAME Piet /Zwart/\n"
      "0 @P2@ INDI\n1 NAME Anna /Bakker/\n1 BIRT\n2 DATE 1 JAN 1900\n"
      "0 @P3@ INDI\n1 NAME Anna /Bakker/\n1 BIRT\n2 DATE 1 JAN 1900\n"
      "0 @P4@ INDI\n1 _UID a1b2c3d4e5\n1 NAME Anna /Bakker/\n"
      "0 @P5@ INDI\n";
  const MergeSession session = prepare("", kTheirs);
  // The empty label of the nameless person comes first, and a label without years sorts before the
  // same label with them, so @P4@ precedes @P2@ and @P3@.
  EXPECT_EQ(labels_of(session),
            (std::vector<std::string>{"", "BAKKER Anna", "BAKKER Anna (1900-)", "BAKKER Anna (1900-)", "ZWART Piet"}));
  // @P2@ and @P3@ yield the same key from name and birth date, so the later one in the file gets
  // #2. @P4@ has a _UID, which goes before the name and is put in capitals; @P5@ has neither and
  // falls back to its xref.
  EXPECT_EQ(person(session, "@P2@")->id, "N:bakker/anna/19000101");
  EXPECT_EQ(person(session, "@P3@")->id, "N:bakker/anna/19000101#2");
  EXPECT_EQ(person(session, "@P4@")->id, "U:A1B2C3D4E5");
  EXPECT_EQ(person(session, "@P5@")->id, "X:@P5@");
  // Equal labels keep file order; ids are the same on every run.
  EXPECT_EQ(session.findings.persons[2].incoming, "@P2@");
  EXPECT_EQ(prepare("", kTheirs).person_ids, session.person_ids);
  EXPECT_EQ(session.person_ids.at("N:bakker/anna/19000101#2"), "@P3@");
}

TEST_F(MergePreparation, ANewPersonIsProposedWithItsBirth) {
  const MergeSession session =
      prepare("0 @I1@ INDI\n1 NAME Kees /Visser/\n",
              "0 @P1@ INDI\n1 NAME Jan /Jansen/\n1 BIRT\n2 DATE 3 mei 1850\n2 PLAC  Utrecht \n1 DEAT\n2 PLAC Zeist\n"
              "0 @P2@ INDI\n1 NAME Straße /groß/\n"
              "0 @P3@ INDI\n");
  const MergePerson& jan = *person(session, "@P1@");
  EXPECT_EQ(jan.kind, MatchKind::new_person);
  // The whole record is one change. The death in Zeist gets no change of its own and is absent
  // from the shown text, yet its place is among the new places below.
  ASSERT_EQ(jan.changes.size(), 1U);
  EXPECT_EQ(jan.changes[0].id, jan.id + "|__NEW_INDI");
  EXPECT_EQ(jan.changes[0].label, "Nieuwe persoon");
  EXPECT_EQ(jan.changes[0].action, ChangeAction(CreatePerson{}));
  // The date is normalised from 3 mei to 3 MAY, and the spaces around Utrecht are gone.
  EXPECT_EQ(shown_after(jan.changes[0]), "JANSEN Jan (born 3 MAY 1850, Utrecht)");
  {
    const virelda::testing::InDutch dutch;
    EXPECT_EQ(shown_after(jan.changes[0]), "JANSEN Jan (geboren 3 MAY 1850, Utrecht)");
  }
  // Capitals are for the surname alone: groß becomes GROSS, with ß widened to two letters, while
  // the given name Straße stays as written.
  EXPECT_EQ(person(session, "@P2@")->changes[0].after, "GROSS Straße");
  EXPECT_EQ(person(session, "@P3@")->changes[0].after, " ");
  // My tree has no xref for this person yet, so the target carries the made id instead.
  EXPECT_EQ(session.targets.at("@P1@"), person_to_add(jan.id));
  EXPECT_EQ(session.findings.stats.new_persons, 3U);
  EXPECT_EQ(session.findings.new_places, (std::vector<std::string>{"Utrecht", "Zeist"}));
}

TEST_F(MergePreparation, MatchedPersonsCountAsChangedOrUnchanged) {
  constexpr const char* kMine =
      "0 @I1@ INDI\n1 NAME Jan /Jansen/\n1 BIRT\n2 DATE 3 MAY 1850\n"
      "0 @I2@ INDI\n1 NAME Kees /Visser/\n1 BIRT\n2 DATE 1 JAN 1880\n";
  const MergeSession session =
      prepare(kMine,
              "0 @P1@ INDI\n1 NAME Jan /Jansen/\n1 BIRT\n2 DATE 3 MAY 1850\n1 OCCU Smid\n1 NOTE Eerste\n"
              "0 @P2@ INDI\n1 NAME Kees /Visser/\n1 BIRT\n2 DATE 1 JAN 1880\n");
  const MergePerson& jan = *person(session, "@P1@");
  EXPECT_EQ(jan.mine, "@I1@");
  EXPECT_EQ(jan.mine_label, "JANSEN Jan (1850-)");
  EXPECT_EQ(jan.kind, MatchKind::exact);
  EXPECT_FALSE(jan.changes.empty());
  EXPECT_TRUE(person(session, "@P2@")->changes.empty());
  const MergeStats& stats = session.findings.stats;
  // Jan's occupation and note make him the changed one, so 2 matched splits into 1 changed and 1
  // unchanged.
  EXPECT_EQ(stats.matched, 2U);
  EXPECT_EQ(stats.changed, 1U);
  EXPECT_EQ(stats.unchanged, 1U);
  EXPECT_EQ(session.targets.at("@P2@"), my_person("@I2@"));
  EXPECT_EQ(session.side.notes.at(jan.id + "|NOTE:0"), "Eerste");
}

// "/William/ I" as another program writes it back, "I /William/" with its
// GIVN: the same person, nothing to change, and no second father for his
// daughter.
TEST_F(MergePreparation, ANameInAnotherProgramsFormIsTheSameName) {
  const MergeSession session = prepare(
      "0 @I675@ INDI\n1 NAME /William/ I\n1 SEX M\n1 DEAT\n2 DATE 1214\n1 FAMS @F355@\n"
      "0 @I669@ INDI\n1 NAME Isabel of /Scotland/\n1 SEX F\n1 FAMS @F310@\n1 FAMC @F355@\n"
      "0 @I670@ INDI\n1 NAME Robert /de Ros/\n1 SEX M\n1 BIRT\n2 DATE 4 MAR 1177\n1 FAMS @F310@\n"
      "0 @F355@ FAM\n1 HUSB @I675@\n1 CHIL @I669@\n"
      "0 @F310@ FAM\n1 HUSB @I670@\n1 WIFE @I669@\n",
      "0 @I0675@ INDI\n1 NAME I /William/\n2 GIVN I\n2 SURN William\n1 SEX M\n1 DEAT\n2 DATE 1214\n"
      "1 FAMS @F0355@\n"
      "0 @I0669@ INDI\n1 NAME Isabel of /Scotland/\n2 GIVN Isabel of\n2 SURN Scotland\n1 SEX F\n"
      "1 FAMC @F0355@\n2 PEDI birth\n1 FAMS @F0310@\n"
      "0 @I0670@ INDI\n1 NAME Robert /de Ros/\n2 GIVN Robert\n2 SURN de Ros\n1 SEX M\n1 BIRT\n"
      "2 DATE 4 MAR 1177\n1 FAMS @F0310@\n"
      "0 @F0355@ FAM\n1 HUSB @I0675@\n1 CHIL @I0669@\n"
      "0 @F0310@ FAM\n1 HUSB @I0670@\n1 WIFE @I0669@\n");
  // The xrefs differ by a zero, so equal xrefs cannot be what ties @I0675@ to @I675@. Both forms
  // of the name lead to the same label, surname first.
  const MergePerson& william = *person(session, "@I0675@");
  EXPECT_EQ(william.mine, "@I675@");
  EXPECT_EQ(william.label, "WILLIAM I (-1214)");
  EXPECT_EQ(william.mine_label, "WILLIAM I (-1214)");
  EXPECT_TRUE(william.changes.empty());
  const MergeStats& stats = session.findings.stats;
  EXPECT_EQ(stats.matched, 3U);
  // The extra GIVN, SURN and PEDI lines of the other file give no change in a person or a family.
  EXPECT_EQ(stats.changed, 0U);
  EXPECT_EQ(stats.families_changed, 0U);
  EXPECT_EQ(stats.families_new, 0U);
}

TEST_F(MergePreparation, TheUsersChoicesDecide) {
  constexpr const char* kMine = "0 @I1@ INDI\n1 NAME Jan /Jansen/\n1 BIRT\n2 DATE 3 MAY 1850\n";
  constexpr const char* kTheirs = "0 @P1@ INDI\n1 NAME Jan /Jansen/\n1 BIRT\n2 DATE 3 MAY 1850\n";
  // An empty choice means a new person, even though name and birth date equal those of @I1@.
  const MergeSession as_new = prepare(kMine, kTheirs, {{"@P1@", ""}});
  EXPECT_EQ(as_new.findings.persons[0].kind, MatchKind::new_person);
  EXPECT_EQ(as_new.findings.persons[0].mine_label, "");
  EXPECT_EQ(as_new.choices, (MatchChoices{{"@P1@", ""}}));
  // A choice that names a person wins over the better match: @P1@ is tied to @I2@ despite the
  // other name. The joined text is a temporary that lasts until the end of the statement, so the
  // view passed to prepare stays valid during the call.
  const MergeSession tied =
      prepare(kMine + std::string("0 @I2@ INDI\n1 NAME Ander /Mens/\n"), kTheirs, {{"@P1@", "@I2@"}});
  EXPECT_EQ(tied.findings.persons[0].mine, "@I2@");
  EXPECT_EQ(tied.findings.persons[0].mine_label, "MENS Ander");
}

TEST_F(MergePreparation, DroppedRecordsAreCountedByTag) {
  const MergeSession session =
      prepare("",
              "0 HEAD\n0 @R1@ REPO\n0 @S1@ SUBM\n0 @R2@ REPO\n0 @N1@ NOTE x\n0 @S2@ SOUR\n0 @O1@ OBJE\n0 @F1@ FAM\n"
              "0 @T1@ _TASK\n0 TRLR\n");
  // The three rows are REPO, SUBM and _TASK, with both REPO records in one row. HEAD, TRLR, NOTE,
  // SOUR, OBJE and FAM are not counted as dropped.
  ASSERT_EQ(session.findings.dropped.size(), 3U);
  EXPECT_EQ(session.findings.dropped[0], (DroppedTag{"REPO", 2, "archieven"}));
  EXPECT_EQ(session.findings.stats.families, 1U);
  EXPECT_EQ(session.findings.stats.media, 1U);
}

TEST_F(MergePreparation, DroppedTagRows) {
  const virelda::testing::InDutch dutch;
  struct Case {
    const char* tag;
    std::uint64_t count;
    const char* label;
  };
  // A count of 4 asks for the plural and 1 for the singular. _PLAC has no wording of its own, so
  // it gets the general text with the tag filled in.
  for (const Case& c : {Case{"_TASK", 4, "takenlijsten"}, Case{"REPO", 4, "archieven"}, Case{"SUBM", 4, "aanleveraars"},
                        Case{"SUBN", 4, "aanmeldingen"}, Case{"_PLAC", 4, "records met tag _PLAC"},
                        Case{"_TASK", 1, "takenlijst"}, Case{"REPO", 1, "archief"}, Case{"SUBM", 1, "aanleveraar"},
                        Case{"SUBN", 1, "aanmelding"}, Case{"_PLAC", 1, "record met tag _PLAC"}}) {
    EXPECT_EQ(shown_label(dropped_tag_row(c.tag, c.count)), c.label) << c.tag << " " << c.count;
  }
}

TEST_F(MergePreparation, NewPlaceSpellingsAreThoseMyTreeDoesNotKnow) {
  struct Case {
    std::vector<std::string> mine;  // canonical names
    const char* candidate;
    bool kept;
  };
  // Names are compared as place and country, with Nederland first turned into netherlands. A
  // country missing on either side counts as agreeing, so a spelling is kept when its place is
  // unknown or when both countries are given and differ.
  const Case cases[] = {
      {{"leiden|netherlands"}, "Leiden, Nederland", false},  // the same place
      {{"leiden|netherlands"}, "Leiden", false},             // theirs names no country
      {{"leiden"}, "Leiden, België", false},                 // mine names no country
      {{"leiden|belgium"}, "Leiden, Nederland", true},       // both name another country
      {{"leiden|netherlands"}, "Delft", true},
      {{}, "Leiden", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.candidate);
    EXPECT_EQ(new_place_spellings({c.candidate}, c.mine).size(), c.kept ? 1U : 0U);
  }
  // Kept as written, in byte order.
  EXPECT_EQ(new_place_spellings({"Zeist", "Amersfoort", "amersfoort"}, {}),
            (std::vector<std::string>{"Amersfoort", "Zeist", "amersfoort"}));
}

TEST_F(MergePreparation, UndecidedPersonsAreWarnedAbout) {
  constexpr const char* kMine =
      "0 @I1@ INDI\n1 NAME Jan /Jansen/\n1 BIRT\n2 DATE 1850\n"
      "0 @I2@ INDI\n1 NAME Jan /Jansen/\n1 BIRT\n2 DATE 1850\n";
  const store::LoadFinding read_as_utf8{"het bestand noemt tekenset {naam}, maar is UTF-8 en zo gelezen",
                                        {{"naam", "ANSEL"}}};
  // Both persons of mine fit equally well by name and year, so neither is chosen and @P1@ gets no
  // target.
  const MergeSession session =
      prepare(kMine, "0 @P1@ INDI\n1 NAME Jan /Jansen/\n1 BIRT\n2 DATE 1850\n", {}, {read_as_utf8});
  ASSERT_EQ(session.findings.stats.ambiguous, 1U);
  EXPECT_FALSE(session.targets.contains("@P1@"));
  // The reading's warnings are kept; the count is worded when shown, with its
  // singular for one person.
  EXPECT_EQ(session.findings.warnings, std::vector<store::LoadFinding>{read_as_utf8});
  // The sentence about the count comes after the reading's own warnings and is not part of the
  // stored list.
  EXPECT_EQ(shown_warnings(session.findings),
            (std::vector<std::string>{"the file names the character set ANSEL, but it is UTF-8 and was read as such",
                                      "1 person could not be matched with certainty; choose yourself."}));
  const virelda::testing::InDutch dutch;
  EXPECT_EQ(shown_warnings(session.findings),
            (std::vector<std::string>{"het bestand noemt tekenset ANSEL, maar is UTF-8 en zo gelezen",
                                      "1 persoon kon niet met zekerheid gekoppeld worden; kies zelf."}));
}

TEST_F(MergePreparation, TheSessionKnowsTheTreeItWasPreparedFor) {
  store::Project mine;
  mine.doc = document_from_text("0 @I1@ INDI\n1 NAME Jan /Jansen/\n");
  const MergeSession session = prepare_merge(mine, "x.ged", {}, {}, {});
  EXPECT_TRUE(session.prepared_for(mine));
  store::Project edited = mine;
  // The test edits no record of the copy; taking the undo snapshot is enough for the session to
  // refuse it.
  store::push_undo_snapshot(edited);
  EXPECT_FALSE(session.prepared_for(edited));
  EXPECT_FALSE(session.prepared_for(store::Project{}));
}

}  // namespace
}  // namespace virelda::merge
