/*
 * Checks how the families of another GEDCOM file are compared with mine once its persons have been
 * decided. Each test parses two small texts, adds a fixed table saying which person each incoming
 * xref stands for, and runs the comparison once. An incoming family is matched to one of mine
 * through its partners, children, marriage date or xref, or is proposed as new; it comes back with
 * a list of changes, or is left out when there is nothing to propose. The tests check which family
 * was matched, the ids and order of the changes, which other changes they require, and the
 * counters. Many ids are written out in full, so a change to how keys are built shows up here
 * first.
 */
#include "merge/family_comparison.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gedcom/tree_text.hpp"
#include "merge/family_index.hpp"
#include "places/canonical_names.hpp"
#include "support/language.hpp"

namespace virelda::merge {
namespace {

using gedcom::testing::document_from_text;

// The persons of the other file as the person comparison left them: Xn are
// matched to my @In0@, Nn will be added, X9 is undecided.
struct Persons {
  // Keyed by the xref in the other file, while the maps below are keyed by what a target points
  // to: my xref for a known person, the preview id for one to be added.
  PersonTargets targets;
  TextMap new_person_changes;
  TextMap my_labels;
  TextMap new_labels;

  // @X9@ is deliberately not entered: a person without a target is what undecided means to the
  // comparison. The tests use that xref for this case.
  Persons() {
    mine("@X1@", "@I10@", "Jan Jansen");
    mine("@X2@", "@I20@", "Marie Peeters");
    mine("@X3@", "@I30@", "Piet Jansen");
    mine("@X4@", "@I40@", "Anna Jansen");
    added("@N1@", "U:AB12CD34EF", "Els Peeters");
    added("@N2@", "U:CD34EF56AB", "Kees Jansen");
    added("@N3@", "U:EE", "Bram Jansen");
  }
  void mine(const std::string& incoming, const std::string& xref, const std::string& label) {
    targets[incoming] = my_person(xref);
    my_labels[xref] = label;
  }
  // A person to be added also has a change of its own that creates the record. Its id is stored
  // here, because a link to that person must require it.
  void added(const std::string& incoming, const std::string& person_id, const std::string& label) {
    targets[incoming] = person_to_add(person_id);
    new_person_changes[person_id] = person_id + "|__NEW_INDI";
    new_labels[person_id] = label;
  }
};

struct Compared {
  std::vector<MergeFamily> families;
  MergeStats stats;
  MergeSideTables side;
};

// Runs one comparison from two texts. The counters and side tables are filled through references
// while the families are returned, so all three land in one result. The set of used ids is new for
// each call, so numbering such as "#2" starts again every time.
Compared compare(std::string_view mine_text, std::string_view incoming_text, const Persons& persons = Persons()) {
  const gedcom::Document mine = document_from_text(mine_text);
  const gedcom::Document incoming = document_from_text(incoming_text);
  const FamilyInputs inputs{persons.targets, persons.new_person_changes, persons.my_labels, persons.new_labels};
  Compared out;
  UniqueIds ids;
  out.families = compare_families(mine.records, incoming.records, inputs, out.stats, out.side, ids);
  return out;
}

// Keeps the order of the changes, so comparing the result also checks the order in which they are
// proposed.
std::vector<std::string> ids_of(const MergeFamily& family) {
  std::vector<std::string> ids;
  for (const MergeChange& change : family.changes) ids.push_back(change.id);
  return ids;
}

// The ids are added one by one in the order given. The requirements are compared as a list, so the
// expectations below must name them in the order the comparison adds them.
MergeChange requiring(MergeChange change, const std::vector<std::string>& ids) {
  for (const std::string& id : ids) change = with_requires(std::move(change), id);
  return change;
}

class FamilyComparison : public ::testing::Test {
 protected:
  // Only the fixed name tables, never a gazetteer found on this machine.
  static void SetUpTestSuite() { places::set_canonical_gazetteer(nullptr); }
};

// A husband of mine, a wife and a child to be added, a child of mine, and no
// family of mine with that husband.
TEST_F(FamilyComparison, ANewFamilyWithItsLinksFactsAndCitation) {
  // My @F9@ lists the same child @I30@, yet it is not taken: its husband is someone else, and once
  // a partner is known a shared child alone does not make a match.
  const Compared result = compare("0 @F9@ FAM\n1 HUSB @I20@\n1 CHIL @I30@",
                                  "0 @F1@ FAM\n1 HUSB @X1@\n1 WIFE @N1@\n1 CHIL @X3@\n1 CHIL @N2@\n"
                                  "1 MARR\n2 DATE 3 mei 1875\n2 PLAC Gent\n2 SOUR Kerkboek Gent\n");
  ASSERT_EQ(result.families.size(), 1U);
  const MergeFamily& family = result.families[0];
  // The key joins husband and wife with a plus sign. A person of mine appears as the bare xref,
  // one to be added as "NEW:" with the preview id.
  const std::string id = "F:@I10@+NEW:U:AB12CD34EF";
  const std::string new_family = id + "|__NEW_FAM";
  EXPECT_EQ(family.id, id);
  EXPECT_EQ(family.label, "Jan Jansen x Els Peeters");
  EXPECT_EQ(family.mine, std::nullopt);
  ASSERT_EQ(family.changes.size(), 6U);
  // Only the wife has to be added first; the husband is already in my tree and needs no
  // requirement.
  EXPECT_EQ(family.changes[0],
            requiring(new_change(new_family, ChangeKind::NewRecord, CreateFamily{}, "Nieuw gezin", "", family.label),
                      {"U:AB12CD34EF|__NEW_INDI"}));
  // The key of a known child ends in its position among the children, here 0. The child exists
  // already, so the link only waits for the family itself.
  EXPECT_EQ(family.changes[1], requiring(new_change(id + "|CHIL:@I30@_0", ChangeKind::Link,
                                                    LinkChild{my_person("@I30@")}, "Kind toevoegen", "", "Piet Jansen"),
                                         {new_family}));
  // In the key of a new child the colons become underscores, so "NEW:U:CD34EF56AB" turns into
  // "NEW_U_CD34EF56AB", and there is no position. The link needs both the person and the family to
  // exist first.
  EXPECT_EQ(family.changes[2],
            requiring(new_change(id + "|CHIL:NEW_U_CD34EF56AB", ChangeKind::Link,
                                 LinkChild{person_to_add("U:CD34EF56AB")}, "Kind toevoegen", "", "Kees Jansen"),
                      {"U:CD34EF56AB|__NEW_INDI", new_family}));
  // The Dutch "3 mei 1875" is proposed in GEDCOM form as "3 MAY 1875".
  EXPECT_EQ(family.changes[3], requiring(new_change(id + "|MARR.DATE", ChangeKind::Add, WriteField{event_date("MARR")},
                                                    "Huwelijksdatum", "", "3 MAY 1875"),
                                         {new_family}));
  EXPECT_EQ(family.changes[4], requiring(new_change(id + "|MARR.PLAC", ChangeKind::Add, WriteField{event_place("MARR")},
                                                    "Huwelijksplaats", "", "Gent"),
                                         {new_family}));
  // Only the start of the id is compared; the part after the fact's tag is left open. The side
  // table must hold the citation under exactly the same id, as that is the only tie between the
  // two.
  const MergeChange& citation = family.changes[5];
  EXPECT_TRUE(citation.id.starts_with(id + "|SOUR:MARR:")) << citation.id;
  EXPECT_EQ(citation.kind, ChangeKind::Source);
  EXPECT_EQ(citation.action, ChangeAction(TakeCitation{}));
  EXPECT_EQ(citation.required, std::vector<std::string>{new_family});
  EXPECT_TRUE(result.side.citations.contains(citation.id));

  // The family gets its partners when it is made.
  EXPECT_EQ(family.husband, my_person("@I10@"));
  EXPECT_EQ(family.wife, person_to_add("U:AB12CD34EF"));
  // A new family counts both as changed and as new. The record itself and the links to children
  // are not additions, which is why six changes give only 3.
  MergeStats stats;
  stats.additions = 3;  // date, place and citation
  stats.families_changed = 1;
  stats.families_new = 1;
  EXPECT_EQ(result.stats, stats);
}

TEST_F(FamilyComparison, JsonOfAFamilyItem) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  MergeFamily family{"F:@I10@+@I20@", "Jan Jansen x Marie Peeters", "@F1@", {}, std::nullopt, std::nullopt};
  family.changes.push_back(new_change("F:@I10@+@I20@|CHIL:@I30@_0", ChangeKind::Link, LinkChild{my_person("@I30@")},
                                      "Kind toevoegen", "", "Piet"));
  const json j = family;
  // The text is compared as a whole, so the order of the fields is fixed as well. The action and
  // the two partners are not in the output, and a change without a note has a null there.
  EXPECT_EQ(j.dump(),
            R"({"id":"F:@I10@+@I20@","label":"Jan Jansen x Marie Peeters","mine":"@F1@","changes":[{"id":)"
            R"("F:@I10@+@I20@|CHIL:@I30@_0","kind":"link","label":"Kind toevoegen","before":"","after":"Piet",)"
            R"("default_on":true,"requires":[],"note":null}]})");
  family.mine.reset();
  // A family without a counterpart keeps the field with null in it, so a reader can rely on it
  // being present.
  EXPECT_TRUE(json(family)["mine"].is_null());
}

// Both partners are mine: my couple family, in either order of roles, is the
// family. A child my family lists is left alone, and the index in a known
// child's key counts it.
TEST_F(FamilyComparison, MatchedByBothPartnersProposesOnlyTheMissingChild) {
  // The second tree has husband and wife swapped; the incoming family must find it all the same,
  // under an unchanged id.
  for (const char* mine : {"0 @F1@ FAM\n1 HUSB @I10@\n1 WIFE @I20@\n1 CHIL @I30@",
                           "0 @F1@ FAM\n1 HUSB @I20@\n1 WIFE @I10@\n1 CHIL @I30@"}) {
    // @F0@ comes first and has the husband too, but no wife. It must lose to the family that holds
    // both partners.
    const Compared result = compare(std::string("0 @F0@ FAM\n1 HUSB @I10@\n") + mine,
                                    "0 @F7@ FAM\n1 HUSB @X1@\n1 WIFE @X2@\n1 CHIL @X3@\n1 CHIL @X4@\n1 CHIL @X9@");
    ASSERT_EQ(result.families.size(), 1U) << mine;
    const MergeFamily& family = result.families[0];
    EXPECT_EQ(family.mine, "@F1@");
    // @X3@ is child 0 and already in my family, @X4@ is child 1 and gets "_1", and the undecided
    // @X9@ yields nothing. The position counts children that are not proposed, so it does not
    // shift when my family already has some.
    EXPECT_EQ(ids_of(family), std::vector<std::string>{"F:@I10@+@I20@|CHIL:@I40@_1"});
    EXPECT_TRUE(family.changes[0].required.empty());
    EXPECT_EQ(family.changes[0].action, ChangeAction(LinkChild{my_person("@I40@")}));
    EXPECT_EQ(family.husband, std::nullopt);  // a family of mine keeps its partners
    EXPECT_EQ(result.stats.families_changed, 1U);
    EXPECT_EQ(result.stats.families_new, 0U);
  }
}

// Both partners are mine but my tree holds only one of them in the family:
// the single family of that parent with a shared child, or the same marriage
// date, is the family; the missing partner is linked.
TEST_F(FamilyComparison, MatchedByALoneParentFamily) {
  // Without a matched xref the row expects a new family, and its list of ids is not looked at.
  struct Case {
    const char* mine;
    std::optional<std::string> matched;
    std::vector<std::string> ids;
  };
  const std::string husband = "F:@I10@+@I20@|HUSB";
  const std::string wife = "F:@I10@+@I20@|WIFE";
  const std::string date = "F:@I10@+@I20@|MARR.DATE";
  // The incoming family always has both partners, child @I30@ and the date 3 MAY 1875. A row that
  // matches by the child proposes the missing partner and the date; the row that matches by the
  // date proposes the partner and the child instead.
  const Case cases[] = {
      {"0 @F1@ FAM\n1 HUSB @I10@\n1 CHIL @I30@", "@F1@", {wife, date}},
      {"0 @F1@ FAM\n1 WIFE @I20@\n1 CHIL @I30@", "@F1@", {husband, date}},
      {"0 @F1@ FAM\n1 HUSB @I10@\n1 MARR\n2 DATE 3 mei 1875", "@F1@", {wife, "F:@I10@+@I20@|CHIL:@I30@_0"}},
      // A family that already has a WIFE line is someone else's couple.
      {"0 @F1@ FAM\n1 HUSB @I10@\n1 WIFE @I90@\n1 CHIL @I30@", std::nullopt, {}},
      // Two lone-parent families: neither is taken.
      {"0 @F1@ FAM\n1 HUSB @I10@\n1 CHIL @I30@\n0 @F2@ FAM\n1 WIFE @I20@\n1 CHIL @I30@", std::nullopt, {}},
      // Neither a shared child nor the marriage date.
      {"0 @F1@ FAM\n1 HUSB @I10@\n1 MARR\n2 DATE 1880", std::nullopt, {}},
  };
  for (const Case& c : cases) {
    // The date is spelled in English here and in Dutch in the third row, so that match depends on
    // comparing dates after normalising them.
    const Compared result =
        compare(c.mine, "0 @F7@ FAM\n1 HUSB @X1@\n1 WIFE @X2@\n1 CHIL @X3@\n1 MARR\n2 DATE 3 MAY 1875");
    ASSERT_EQ(result.families.size(), 1U) << c.mine;
    const MergeFamily& family = result.families[0];
    EXPECT_EQ(family.mine, c.matched) << c.mine;
    if (!c.matched) {
      EXPECT_EQ(family.changes.front().label, "Nieuw gezin") << c.mine;
      continue;
    }
    EXPECT_EQ(ids_of(family), c.ids) << c.mine;
    // The missing partner is proposed before children and facts, so the link is at the front in
    // each matched row.
    const MergeChange& link = family.changes.front();
    EXPECT_EQ(link.kind, ChangeKind::Link);
    EXPECT_EQ(link.label, link.id == wife ? "Vrouw toevoegen" : "Man toevoegen");
    EXPECT_EQ(link.after, link.id == wife ? "Marie Peeters" : "Jan Jansen");
    // The side that is missing decides both the role and the person, so a swapped role would fail
    // here even if the label were right.
    EXPECT_EQ(link.action, link.id == wife ? ChangeAction(LinkPartner{PartnerRole::Wife, my_person("@I20@")})
                                           : ChangeAction(LinkPartner{PartnerRole::Husband, my_person("@I10@")}));
  }
}

TEST_F(FamilyComparison, LoneParentFamiliesInRecordOrder) {
  // The records are mixed on purpose: families of either parent, a person in between, a blank
  // marriage date, and a last family without an xref.
  const gedcom::Document mine = document_from_text(
      "0 @F1@ FAM\n1 HUSB @I10@\n1 CHIL @I30@\n"
      "0 @I30@ INDI\n"
      "0 @F2@ FAM\n1 WIFE @I20@\n1 MARR\n2 DATE 1875\n"
      "0 @F3@ FAM\n1 HUSB @I10@\n1 MARR\n2 DATE  \n"
      "0 FAM\n1 WIFE @I20@\n1 CHIL @I30@\n");
  const FamilyIndex index(mine.records);
  // Turns the found nodes into xrefs so they can be compared; the family without an xref appears
  // as an empty string.
  const auto xrefs = [&](std::span<const std::string> children, std::string_view date) {
    std::vector<std::string> found;
    for (const gedcom::Node* family : lone_parent_families(index, "@I10@", "@I20@", children, date))
      found.push_back(family->xref.str());
    return found;
  };
  const std::vector<std::string> children = {"@I30@"};
  // "ABT 1875" is not the same date as "1875", so @F2@ is out. The other two qualify through the
  // child.
  EXPECT_EQ(xrefs(children, "ABT 1875"), (std::vector<std::string>{"@F1@", ""}));
  // With the exact date @F2@ joins in. It lands between the others, so the result follows the
  // order of the records and not first the husband's families and then the wife's.
  EXPECT_EQ(xrefs(children, "1875"), (std::vector<std::string>{"@F1@", "@F2@", ""}));
  // No children and a blank date give nothing to agree on. The blank date of @F3@ must not count
  // as equal to the blank one asked for.
  EXPECT_EQ(xrefs({}, " "), std::vector<std::string>{});
}

// One partner is mine and the other absent or to be added: my families of
// that partner are the candidates. Every incoming family has a new child, so
// it has a change to show.
TEST_F(FamilyComparison, MatchedByTheOnePartnerOfMine) {
  struct Case {
    const char* why;
    const char* mine;
    const char* incoming;  // lines after "0 @F7@ FAM"
    std::optional<std::string> matched;
  };
  // In the first row my families share 1, 2 and 2 children with the incoming one; the tie goes to
  // the later, @F3@. A sole candidate is taken unless it has a different other partner, and even
  // then a shared child or the marriage date saves it. Where several candidates stay equally good
  // without either of those, none is chosen and a new family is proposed.
  const Case cases[] = {
      {"the most shared known children, the last of equal counts",
       "0 @F1@ FAM\n1 HUSB @I10@\n1 CHIL @I30@\n0 @F2@ FAM\n1 HUSB @I10@\n1 CHIL @I30@\n1 CHIL @I40@\n"
       "0 @F3@ FAM\n1 HUSB @I10@\n1 CHIL @I40@\n1 CHIL @I30@",
       "1 HUSB @X1@\n1 CHIL @X3@\n1 CHIL @X4@", "@F3@"},
      {"the only candidate", "0 @F1@ FAM\n1 HUSB @I10@\n1 WIFE @I90@", "1 HUSB @X1@\n1 CHIL @N2@", "@F1@"},
      {"the wife's role", "0 @F1@ FAM\n1 HUSB @I10@\n0 @F2@ FAM\n1 WIFE @I10@\n0 @F3@ FAM\n1 WIFE @I20@",
       "1 HUSB @N1@\n1 WIFE @X2@\n1 CHIL @N2@", "@F3@"},
      {"the only candidate has another husband: a second marriage",
       "0 @F3@ FAM\n1 HUSB @I90@\n1 WIFE @I20@\n1 CHIL @I40@", "1 HUSB @N1@\n1 WIFE @X2@\n1 CHIL @N2@", std::nullopt},
      {"the only candidate has another husband and a child of the other file",
       "0 @F3@ FAM\n1 HUSB @I90@\n1 WIFE @I20@\n1 CHIL @I40@", "1 HUSB @N1@\n1 WIFE @X2@\n1 CHIL @X4@", "@F3@"},
      {"the only candidate has another husband and the marriage date",
       "0 @F3@ FAM\n1 HUSB @I90@\n1 WIFE @I20@\n1 MARR\n2 DATE 1875", "1 HUSB @N1@\n1 WIFE @X2@\n1 MARR\n2 DATE 1875",
       "@F3@"},
      {"the marriage date, agreeing on the other partner",
       "0 @F1@ FAM\n1 HUSB @I10@\n1 MARR\n2 DATE 1875\n0 @F2@ FAM\n1 HUSB @I10@\n1 WIFE @I90@\n1 MARR\n2 DATE 1875\n"
       "0 @F3@ FAM\n1 HUSB @I10@\n1 WIFE @I91@\n1 MARR\n2 DATE 1875",
       "1 HUSB @X1@\n1 WIFE @N1@\n1 MARR\n2 DATE 1875", "@F2@"},
      {"the first marriage date match when none agrees",
       "0 @F1@ FAM\n1 HUSB @I10@\n1 MARR\n2 DATE 1870\n0 @F2@ FAM\n1 HUSB @I10@\n1 MARR\n2 DATE 1875\n"
       "0 @F3@ FAM\n1 HUSB @I10@\n1 MARR\n2 DATE 1875",
       "1 HUSB @X1@\n1 WIFE @N1@\n1 MARR\n2 DATE 1875", "@F2@"},
      {"without another partner, the only one without one",
       "0 @F1@ FAM\n1 HUSB @I10@\n1 WIFE @I90@\n0 @F2@ FAM\n1 HUSB @I10@\n0 @F3@ FAM\n1 HUSB @I10@\n1 WIFE @I91@",
       "1 HUSB @X1@\n1 CHIL @N2@", "@F2@"},
      {"an undecided wife is no other partner", "0 @F1@ FAM\n1 HUSB @I10@\n1 WIFE @I90@\n0 @F2@ FAM\n1 HUSB @I10@",
       "1 HUSB @X1@\n1 WIFE @X9@\n1 CHIL @N2@", "@F2@"},
      {"no marriage date match falls through to the family without a wife",
       "0 @F1@ FAM\n1 HUSB @I10@\n1 WIFE @I90@\n0 @F2@ FAM\n1 HUSB @I10@",
       "1 HUSB @X1@\n1 CHIL @N2@\n1 MARR\n2 DATE 1875", "@F2@"},
      {"two without another partner", "0 @F1@ FAM\n1 HUSB @I10@\n0 @F2@ FAM\n1 HUSB @I10@", "1 HUSB @X1@\n1 CHIL @N2@",
       std::nullopt},
      {"a wife to be added and no date", "0 @F1@ FAM\n1 HUSB @I10@\n0 @F2@ FAM\n1 HUSB @I10@\n1 WIFE @I90@",
       "1 HUSB @X1@\n1 WIFE @N1@", std::nullopt},
      {"no family of that husband", "0 @F1@ FAM\n1 WIFE @I10@", "1 HUSB @X1@\n1 CHIL @N2@", std::nullopt},
  };
  for (const Case& c : cases) {
    // The extra child is a new person in no family of mine. Without it a matched family could be
    // free of changes and be left out, and the size check would fail.
    const Compared result = compare(c.mine, std::string("0 @F7@ FAM\n") + c.incoming + "\n1 CHIL @N3@");
    ASSERT_EQ(result.families.size(), 1U) << c.why;
    EXPECT_EQ(result.families[0].mine, c.matched) << c.why;
  }
}

// A wife to be added goes into my family of her husband that has none, as
// the new child does, each requiring only its own person; a family of mine
// that has a wife keeps her.
TEST_F(FamilyComparison, ANewPartnerFillsOnlyAnEmptyRoleOfAMatchedFamily) {
  const Compared result = compare("0 @F1@ FAM\n1 HUSB @I10@\n1 CHIL @I30@",
                                  "0 @F7@ FAM\n1 HUSB @X1@\n1 WIFE @N1@\n1 CHIL @X3@\n1 CHIL @N2@");
  ASSERT_EQ(result.families.size(), 1U);
  const MergeFamily& family = result.families[0];
  EXPECT_EQ(family.mine, "@F1@");
  const std::string id = "F:@I10@+NEW:U:AB12CD34EF";
  // The wife comes before the child. There is no change for @I30@, whom my family already lists,
  // and none that creates a family.
  ASSERT_EQ(ids_of(family), (std::vector<std::string>{id + "|WIFE", id + "|CHIL:NEW_U_CD34EF56AB"}));
  EXPECT_EQ(family.changes[0], requiring(new_change(id + "|WIFE", ChangeKind::Link,
                                                    LinkPartner{PartnerRole::Wife, person_to_add("U:AB12CD34EF")},
                                                    "Vrouw toevoegen", "", "Els Peeters"),
                                         {"U:AB12CD34EF|__NEW_INDI"}));
  // In contrast to a new family, no "__NEW_FAM" change is required here, because @F1@ already
  // exists.
  EXPECT_EQ(family.changes[1].required, std::vector<std::string>{"U:CD34EF56AB|__NEW_INDI"});
  EXPECT_EQ(family.changes[1].action, ChangeAction(LinkChild{person_to_add("U:CD34EF56AB")}));
  EXPECT_EQ(result.stats.families_new, 0U);

  // My family now has @I20@ as wife while the other file has a person to be added. The shared
  // child still makes the match, but a second wife is not proposed.
  const Compared filled = compare("0 @F1@ FAM\n1 HUSB @I10@\n1 WIFE @I20@\n1 CHIL @I30@",
                                  "0 @F7@ FAM\n1 HUSB @X1@\n1 WIFE @N1@\n1 CHIL @X3@\n1 CHIL @N2@");
  ASSERT_EQ(filled.families.size(), 1U);
  EXPECT_EQ(filled.families[0].mine, "@F1@");
  EXPECT_EQ(ids_of(filled.families[0]), std::vector<std::string>{id + "|CHIL:NEW_U_CD34EF56AB"});
}

TEST_F(FamilyComparison, ACoupleOfNewPersonsNeedsBothFirst) {
  const Compared result = compare("", "0 @F7@ FAM\n1 HUSB @N3@\n1 WIFE @N1@");
  ASSERT_EQ(result.families.size(), 1U);
  const MergeFamily& family = result.families[0];
  EXPECT_EQ(family.id, "F:NEW:U:EE+NEW:U:AB12CD34EF");
  EXPECT_EQ(family.label, "Bram Jansen x Els Peeters");
  // The creating change is the only one: the partners are set on the family when it is made, so no
  // separate partner links are proposed.
  ASSERT_EQ(family.changes.size(), 1U);
  EXPECT_EQ(family.changes[0].id, family.id + "|__NEW_FAM");
  // The husband's requirement comes before the wife's.
  EXPECT_EQ(family.changes[0].required, (std::vector<std::string>{"U:EE|__NEW_INDI", "U:AB12CD34EF|__NEW_INDI"}));
  EXPECT_EQ(family.husband, person_to_add("U:EE"));
  EXPECT_EQ(family.wife, person_to_add("U:AB12CD34EF"));
}

// The second family of the same couple is numbered even when the first is
// left out for having no change.
TEST_F(FamilyComparison, TheSameCoupleTwiceIsNumbered) {
  // The first incoming family equals mine and vanishes from the result, but it has used up the
  // plain key, so the second one gets "#2".
  const Compared result = compare("0 @F1@ FAM\n1 HUSB @I10@\n1 WIFE @I20@",
                                  "0 @F7@ FAM\n1 HUSB @X1@\n1 WIFE @X2@\n"
                                  "0 @F8@ FAM\n1 HUSB @X1@\n1 WIFE @X2@\n1 MARR\n2 PLAC Gent");
  ASSERT_EQ(result.families.size(), 1U);
  EXPECT_EQ(result.families[0].id, "F:@I10@+@I20@#2");
  // Only the place is proposed. The second family therefore also went to @F1@, although the first
  // had already been matched to it.
  EXPECT_EQ(ids_of(result.families[0]), std::vector<std::string>{"F:@I10@+@I20@#2|MARR.PLAC"});
  EXPECT_EQ(result.stats.families_changed, 1U);
}

// A couple married twice has two families in both files: each incoming one
// goes to mine of its marriage date, or of its own xref in a copy of my tree,
// or else to the one not matched yet; so neither proposes the other's date.
TEST_F(FamilyComparison, TwoFamiliesOfOneCoupleGoEachToTheirOwn) {
  // Both families have the same couple, so only the marriage dates, the xrefs and the order tell
  // them apart.
  const char* mine =
      "0 @F1@ FAM\n1 HUSB @I10@\n1 WIFE @I20@\n1 MARR\n2 DATE 1 JAN 1900\n"
      "0 @F2@ FAM\n1 HUSB @I10@\n1 WIFE @I20@\n1 MARR\n2 DATE 1 JAN 1912\n";
  struct Case {
    const char* why;
    const char* incoming;
    std::vector<std::optional<std::string>> matched;
  };
  // In the first case the incoming order is the reverse of mine, so taking families in turn would
  // pair them wrongly. In the second @F2@ is chosen by xref although @F1@ comes first. In the
  // third there is neither date nor shared xref, so the first takes @F1@ and the second what is
  // left.
  const Case cases[] = {
      {"by marriage date",
       "0 @G1@ FAM\n1 HUSB @X1@\n1 WIFE @X2@\n1 MARR\n2 DATE 1 JAN 1912\n1 CHIL @X3@\n"
       "0 @G2@ FAM\n1 HUSB @X1@\n1 WIFE @X2@\n1 MARR\n2 DATE 1 JAN 1900\n1 CHIL @X4@",
       {"@F2@", "@F1@"}},
      {"by the xref of a copy", "0 @F2@ FAM\n1 HUSB @X1@\n1 WIFE @X2@\n1 CHIL @X3@", {"@F2@"}},
      {"the one not matched yet",
       "0 @G1@ FAM\n1 HUSB @X1@\n1 WIFE @X2@\n1 CHIL @X3@\n0 @G2@ FAM\n1 HUSB @X1@\n1 WIFE @X2@\n1 CHIL @X4@",
       {"@F1@", "@F2@"}},
  };
  for (const Case& c : cases) {
    const Compared result = compare(mine, c.incoming);
    std::vector<std::optional<std::string>> matched;
    for (const MergeFamily& family : result.families) {
      matched.push_back(family.mine);
      // Each change must be a child link. A match to the wrong family would show up here as a date
      // in conflict.
      for (const MergeChange& change : family.changes) EXPECT_EQ(change.label, "Kind toevoegen") << c.why;
    }
    EXPECT_EQ(matched, c.matched) << c.why;
  }
}

// Persons with the same _UID get preview ids "U:B" and "U:B#2", so a couple's
// second family and a couple with the other person meet on one key; the
// family ids stay apart all the same.
TEST_F(FamilyComparison, FamilyIdsStayUniqueWhenAPersonIdEndsInANumber) {
  Persons persons;
  // The second person's id ends in the very suffix that is used to number a repeated family, which
  // sets up the clash.
  persons.added("@N8@", "U:B", "Bep");
  persons.added("@N9@", "U:B#2", "Bep");
  const Compared result = compare("",
                                  "0 @F1@ FAM\n1 HUSB @N3@\n1 WIFE @N8@\n"
                                  "0 @F2@ FAM\n1 HUSB @N3@\n1 WIFE @N8@\n"
                                  "0 @F3@ FAM\n1 HUSB @N3@\n1 WIFE @N9@",
                                  persons);
  ASSERT_EQ(result.families.size(), 3U);
  EXPECT_EQ(result.families[0].id, "F:NEW:U:EE+NEW:U:B");
  EXPECT_EQ(result.families[1].id, "F:NEW:U:EE+NEW:U:B#2");
  // The second family became "...U:B#2" by numbering, and the third has that as its natural key.
  // What the third id looks like is left open, it only has to differ.
  EXPECT_NE(result.families[2].id, result.families[1].id);
  // As the ids no longer show plainly who the wife is, the partner stored on the family has to be
  // right.
  EXPECT_EQ(result.families[2].wife, person_to_add("U:B#2"));
  EXPECT_EQ(result.families[1].wife, person_to_add("U:B"));
}

TEST_F(FamilyComparison, MarriageAndDivorceAgainstMyFamily) {
  struct Case {
    const char* mine;    // fact lines of my family
    const char* theirs;  // fact lines of the incoming family
    std::vector<MergeChange> changes;
  };
  const std::string id = "F:@I10@+@I20@|";
  const auto date = [](const char* tag) { return WriteField{event_date(tag)}; };
  const auto place = [](const char* tag) { return WriteField{event_place(tag)}; };
  // The note is filled in separately and takes part in the comparison, so a refined date must come
  // with this explanation.
  MergeChange refined =
      new_change(id + "MARR.DATE", ChangeKind::Refine, date("MARR"), "Huwelijksdatum", "1875", "3 MAY 1875");
  refined.note = "het andere bestand is preciezer";
  // A full date over a bare year is a refinement; the reverse proposes nothing, so precision is
  // not lost. "03-05-1875" is read as day, month, year and equals 3 MAY 1875. Different years
  // conflict, an equal place adds nothing, and a value missing in mine is an addition. Marriage
  // comes before divorce, and date before place.
  const Case cases[] = {
      {"",
       "1 MARR\n2 DATE 3 mei 1875",
       {new_change(id + "MARR.DATE", ChangeKind::Add, date("MARR"), "Huwelijksdatum", "", "3 MAY 1875")}},
      {"1 MARR\n2 DATE 1875", "1 MARR\n2 DATE 3 MAY 1875", {refined}},
      {"1 MARR\n2 DATE 3 MAY 1875", "1 MARR\n2 DATE 1875", {}},
      {"1 MARR\n2 DATE 3 MAY 1875", "1 MARR\n2 DATE 03-05-1875", {}},
      {"1 MARR\n2 DATE 1874\n2 PLAC Gent",
       "1 MARR\n2 DATE 1875\n2 PLAC Gent",
       {new_change(id + "MARR.DATE", ChangeKind::Conflict, date("MARR"), "Huwelijksdatum", "1874", "1875")}},
      {"1 DIV\n2 PLAC Gent",
       "1 DIV\n2 DATE 1890\n2 PLAC Brugge",
       {new_change(id + "DIV.DATE", ChangeKind::Add, date("DIV"), "Scheidingsdatum", "", "1890"),
        new_change(id + "DIV.PLAC", ChangeKind::Conflict, place("DIV"), "Scheidingsplaats", "Gent", "Brugge")}},
      {"1 MARR\n2 PLAC Gent",
       "1 MARR\n2 PLAC Brugge\n1 DIV\n2 PLAC Brugge",
       {new_change(id + "MARR.PLAC", ChangeKind::Conflict, place("MARR"), "Huwelijksplaats", "Gent", "Brugge"),
        new_change(id + "DIV.PLAC", ChangeKind::Add, place("DIV"), "Scheidingsplaats", "", "Brugge")}},
  };
  for (const Case& c : cases) {
    const Compared result = compare(std::string("0 @F1@ FAM\n1 HUSB @I10@\n1 WIFE @I20@\n") + c.mine,
                                    std::string("0 @F7@ FAM\n1 HUSB @X1@\n1 WIFE @X2@\n") + c.theirs);
    // No expected change means that the family is absent altogether and that not a single counter
    // has moved.
    if (c.changes.empty()) {
      EXPECT_TRUE(result.families.empty()) << c.theirs;
      EXPECT_EQ(result.stats, MergeStats{}) << c.theirs;
      continue;
    }
    ASSERT_EQ(result.families.size(), 1U) << c.theirs;
    EXPECT_EQ(result.families[0].changes, c.changes) << c.theirs;
  }
}

TEST_F(FamilyComparison, ACitationMyFamilyHasIsNotProposed) {
  const std::string mine = "0 @F1@ FAM\n1 HUSB @I10@\n1 WIFE @I20@\n1 MARR\n2 SOUR Kerkboek Gent\n";
  // The marriage source is the same in both files and must drop out. The divorce source remains,
  // although my family has no divorce at all.
  const std::string theirs = "0 @F7@ FAM\n1 HUSB @X1@\n1 WIFE @X2@\n1 MARR\n2 SOUR Kerkboek Gent\n1 DIV\n2 SOUR Akte";
  const Compared result = compare(mine, theirs);
  ASSERT_EQ(result.families.size(), 1U);
  ASSERT_EQ(result.families[0].changes.size(), 1U);
  const MergeChange& citation = result.families[0].changes[0];
  EXPECT_TRUE(citation.id.starts_with("F:@I10@+@I20@|SOUR:DIV:")) << citation.id;
  EXPECT_TRUE(citation.required.empty());
  // The side table remembers under which fact the citation belongs.
  EXPECT_EQ(result.side.citations.at(citation.id).fact, "DIV");
}

// Without partners the children make the family: by the family of mine that
// holds at least half of the known ones, the most of them.
TEST_F(FamilyComparison, AFamilyOfChildrenOnly) {
  // A third new child is added to the usual persons, so that the family has more children than its
  // label names.
  Persons persons;
  persons.added("@N4@", "U:DD", "Dirk Jansen");
  // Five children, of whom @X4@ and @X3@ are known as @I40@ and @I30@. They stand in mixed order
  // to separate what is sorted from what follows the file.
  const std::string incoming = "0 @F7@ FAM\n1 CHIL @N3@\n1 CHIL @X4@\n1 CHIL @N2@\n1 CHIL @X3@\n1 CHIL @N4@";
  // @F2@ holds both known children, the others one each. Its having a husband does not stand in
  // the way of the match.
  const Compared matched = compare(
      "0 @F1@ FAM\n1 CHIL @I30@\n0 @F2@ FAM\n1 HUSB @I10@\n1 CHIL @I30@\n1 CHIL @I40@\n0 @F3@ FAM\n1 CHIL @I40@",
      incoming, persons);
  ASSERT_EQ(matched.families.size(), 1U);
  const MergeFamily& family = matched.families[0];
  // The keys of the children are sorted, so the same children in another order give the same id.
  EXPECT_EQ(family.id, "F:kinderen:@I30@,@I40@,NEW:U:CD34EF56AB,NEW:U:DD,NEW:U:EE");
  // The label follows the order in the file and stops after three names, so Piet and Dirk are not
  // in it.
  EXPECT_EQ(shown_label(family), "family of Bram Jansen, Anna Jansen, Kees Jansen");
  EXPECT_EQ(family.mine, "@F2@");
  // New children are proposed in file order too, not in the sorted order of the id.
  EXPECT_EQ(ids_of(family),
            (std::vector<std::string>{family.id + "|CHIL:NEW_U_EE", family.id + "|CHIL:NEW_U_CD34EF56AB",
                                      family.id + "|CHIL:NEW_U_DD"}));

  // One of two known children is half: enough. The later of equal counts wins.
  EXPECT_EQ(compare("0 @F1@ FAM\n1 CHIL @I30@\n0 @F3@ FAM\n1 CHIL @I40@", incoming, persons).families[0].mine, "@F3@");
  // One of three is not.
  const Compared too_few =
      compare("0 @F1@ FAM\n1 CHIL @I30@", "0 @F7@ FAM\n1 CHIL @X3@\n1 CHIL @X4@\n1 CHIL @X2@", persons);
  // Three known children, @I30@, @I40@ and @I20@, of whom @F1@ holds one. That is less than half,
  // so a new family is proposed.
  ASSERT_EQ(too_few.families.size(), 1U);
  EXPECT_EQ(too_few.families[0].mine, std::nullopt);
  EXPECT_EQ(too_few.families[0].changes[0].label, "Nieuw gezin");
}

// A known child listed twice is two links; a new child listed twice is one
// change id claimed twice.
TEST_F(FamilyComparison, ChildKeys) {
  // The children stand at positions 0 to 3: known, new, known, new. The known one gets "_0" and
  // "_2" from its positions; the new one has no position in its key, so the repeat is numbered
  // "#2".
  const Compared result = compare("", "0 @F7@ FAM\n1 HUSB @X1@\n1 CHIL @X3@\n1 CHIL @N2@\n1 CHIL @X3@\n1 CHIL @N2@");
  ASSERT_EQ(result.families.size(), 1U);
  // An absent wife leaves the part after the plus sign empty.
  const std::string id = "F:@I10@+";
  EXPECT_EQ(ids_of(result.families[0]),
            (std::vector<std::string>{id + "|__NEW_FAM", id + "|CHIL:@I30@_0", id + "|CHIL:NEW_U_CD34EF56AB",
                                      id + "|CHIL:@I30@_2", id + "|CHIL:NEW_U_CD34EF56AB#2"}));
  // The missing partner is filled in when the label is shown, in the language of the user.
  EXPECT_EQ(shown_label(result.families[0]), "Jan Jansen x unknown");
  // The new family's change shows the family as it is labelled.
  EXPECT_EQ(shown_after(result.families[0].changes[0]), "Jan Jansen x unknown");
}

TEST_F(FamilyComparison, FamiliesLeftOut) {
  struct Case {
    const char* why;
    const char* mine;
    const char* incoming;
  };
  // A husband alone, without a child or a fact, is not enough to propose a family. Blank dates and
  // places count as absent. In the last row the record's tag decides: a NOTE with HUSB and WIFE
  // lines is not a family.
  const Case cases[] = {
      {"only undecided persons", "", "0 @F7@ FAM\n1 HUSB @X9@\n1 WIFE @X9@\n1 CHIL @X9@\n1 MARR\n2 DATE 1875"},
      {"only a husband of mine, no family of his", "0 @F1@ FAM\n1 WIFE @I10@", "0 @F7@ FAM\n1 HUSB @X1@\n1 WIFE @X9@"},
      {"a matched family without differences", "0 @F1@ FAM\n1 HUSB @I10@\n1 WIFE @I20@\n1 CHIL @I30@",
       "0 @F7@ FAM\n1 HUSB @X1@\n1 WIFE @X2@\n1 CHIL @X3@\n1 MARR\n2 DATE \n2 PLAC  "},
      {"not a family", "", "0 @X1@ INDI\n1 FAMS @F7@\n0 @F7@ NOTE\n1 HUSB @X1@\n1 WIFE @X2@"},
  };
  for (const Case& c : cases) {
    const Compared result = compare(c.mine, c.incoming);
    EXPECT_TRUE(result.families.empty()) << c.why;
    // Families left out must not be counted either.
    EXPECT_EQ(result.stats, MergeStats{}) << c.why;
  }
}

TEST_F(FamilyComparison, CountersOverSeveralFamilies) {
  // @F7@ has just one partner, but its marriage place is enough to propose it. @F8@ matches @F1@
  // again and adds nothing.
  const Compared result = compare("0 @F1@ FAM\n1 HUSB @I10@\n1 WIFE @I20@",
                                  "0 @F5@ FAM\n1 HUSB @X1@\n1 WIFE @X2@\n1 CHIL @X3@\n"  // matched, one child
                                  "0 @F6@ FAM\n1 HUSB @X3@\n1 WIFE @N1@\n"               // new
                                  "0 @F7@ FAM\n1 HUSB @X4@\n1 MARR\n2 PLAC Gent\n"       // new, one place
                                  "0 @F8@ FAM\n1 HUSB @X1@\n1 WIFE @X2@\n");             // no change
  ASSERT_EQ(result.families.size(), 3U);
  EXPECT_EQ(result.families[0].mine, "@F1@");
  // The matched family with its new child and the two new families together make 3, so the new
  // ones are included in this count.
  EXPECT_EQ(result.stats.families_changed, 3U);
  EXPECT_EQ(result.stats.families_new, 2U);
  // Only the marriage place counts as an addition; the child link of the first family does not.
  EXPECT_EQ(result.stats.additions, 1U);
}

TEST(MappedLabel, LabelsElseTheIds) {
  const TextMap mine = {{"@I1@", "Jan Jansen"}};
  const TextMap added = {{"U:AB", "Els Peeters"}};
  EXPECT_EQ(mapped_label(my_person("@I1@"), mine, added), "Jan Jansen");
  EXPECT_EQ(mapped_label(my_person("@I2@"), mine, added), "@I2@");
  EXPECT_EQ(mapped_label(person_to_add("U:AB"), mine, added), "Els Peeters");
  EXPECT_EQ(mapped_label(person_to_add("U:CD"), mine, added), "U:CD");
  // The kind of target decides which map is searched. "U:AB" is known as a person to be added, but
  // asked for as a person of mine it finds no label and falls back to the id.
  EXPECT_EQ(mapped_label(my_person("U:AB"), mine, added), "U:AB");
}

}  // namespace
}  // namespace virelda::merge
