// The plan's records as the GEDCOM files will hold them: living persons
// shielded, records taken along through their pointers, pointers to what
// stays behind removed, notes dropped, and the year of the living test taken
// from the clock.

#include "package/package_plan.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>

#include "base/parallel_ranges.hpp"
#include "gedcom/writer.hpp"
#include "store/clock.hpp"

namespace virelda::package {
namespace {

using namespace std::chrono;

// Jan (I1, born 1950) is the son of Piet (I2, dead); Jan married Wim (I3),
// who stays out of an ancestors package; Piet's neighbour I9 too. Jan alone
// cites S1 (with its note N3) and N1; both cite N4; Piet cites S2, which
// points at a repository and a note.
constexpr std::string_view kTree =
    "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n1 SUBM @U1@\n"
    "0 @U1@ SUBM\n1 NAME Maker\n"
    "0 @I1@ INDI\n1 NAME Jan /Jansen/\n2 GIVN Jan\n1 NAME Jantje\n2 NICK J\n1 SEX M\n1 BIRT\n2 DATE 1950\n"
    "1 NOTE @N1@\n1 NOTE @N4@\n1 SOUR @S1@\n2 PAGE p. 3\n1 OBJE @O1@\n1 FAMC @F1@\n1 FAMS @F2@\n1 _UID abc\n"
    "1 RESN locked\n"
    "0 @I2@ INDI\n1 NAME Piet /Jansen/\n1 BIRT\n2 DATE 1920\n1 DEAT\n1 NOTE @N4@\n1 SOUR @S2@\n2 QUAY 3\n"
    "1 FAMS @F1@\n1 ASSO @I9@\n2 RELA buur\n1 NOTE inline\n2 CONT more\n"
    "0 @I9@ INDI\n1 NAME Buur /Man/\n"
    "0 @F1@ FAM\n1 HUSB @I2@\n1 CHIL @I1@\n1 MARR\n2 DATE 1945\n"
    "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I3@\n1 MARR\n2 PLAC Delft\n"
    "0 @I3@ INDI\n1 NAME Wim /Vos/\n1 FAMS @F2@\n"
    "0 @N1@ NOTE Jan's note\n"
    "0 @S1@ SOUR\n1 TITL Private source\n1 NOTE @N3@\n"
    "0 @N3@ NOTE On the private source\n"
    "0 @S2@ SOUR\n1 TITL Parish book\n1 REPO @R1@\n1 NOTE @N2@\n"
    "0 @R1@ REPO\n1 NAME Archive\n"
    "0 @N2@ NOTE Note on the book\n"
    "0 @N4@ NOTE Shared\n"
    "0 @O1@ OBJE\n1 FILE images/jan.jpg\n"
    "0 TRLR\n";

// The choice a text names, read as the options read it.
template <class Choice>
Choice choice(std::string_view text) {
  return app::read_choice<Choice>(app::json(text), "test").value();
}

PackageOptions options_for(std::string_view scope, std::string xref, std::string_view living = "show",
                           bool notes = true) {
  PackageOptions options;
  options.scope = choice<PackageScope>(scope);
  options.xref = std::move(xref);
  options.living = choice<LivingChoice>(living);
  options.notes = notes;
  return options;
}

class PackagePlanTest : public ::testing::Test {
 protected:
  PackagePlanTest() { previous_ = store::set_clock(&in_2025); }
  ~PackagePlanTest() override { store::set_clock(previous_); }

  static system_clock::time_point in_2025() { return sys_days{2025y / June / 1}; }

  static store::Project tree(std::string_view text) {
    auto project = store::project_from_bytes(text);
    EXPECT_TRUE(project.has_value());
    return std::move(*project);
  }

  static std::string planned_text(std::string_view text, PackageOptions options) {
    const auto plan = plan_package(tree(text), options);
    if (!plan) return "err " + plan.error();
    EXPECT_EQ(gedcom::write_gedcom(plan->project.doc), gedcom::write_gedcom(plan->doc));
    return gedcom::write_gedcom(plan->doc);
  }

  static std::string xrefs(std::string_view text, PackageOptions options) {
    const auto plan = plan_package(tree(text), options);
    if (!plan) return "err " + plan.error();
    std::string out;
    for (const gedcom::Record& record : plan->doc.records) {
      out += (out.empty() ? "" : " ") + (record->xref ? record->xref.str() : record->tag.str());
    }
    return out;
  }

  store::SystemNow previous_ = nullptr;
};

TEST_F(PackagePlanTest, LivingPersonsAreShieldedAndPointersToWhatStaysBehindGo) {
  const PackageOptions options = options_for("ancestors", "@I1@", "private");
  EXPECT_EQ(planned_text(kTree, options),
            "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n1 SUBM @U1@\n"
            "0 @U1@ SUBM\n1 NAME Maker\n"
            // Name, sex, links and _UID; the first NAME without its sub-lines.
            "0 @I1@ INDI\n1 NAME Jan /Jansen/\n1 NAME Jantje\n2 NICK J\n1 SEX M\n1 FAMC @F1@\n1 FAMS @F2@\n"
            "1 _UID abc\n1 RESN privacy\n"
            // The neighbour is left behind: the association goes with its sub-line.
            "0 @I2@ INDI\n1 NAME Piet /Jansen/\n1 BIRT\n2 DATE 1920\n1 DEAT\n1 NOTE @N4@\n1 SOUR @S2@\n2 QUAY 3\n"
            "1 FAMS @F1@\n1 NOTE inline\n2 CONT more\n"
            "0 @F1@ FAM\n1 HUSB @I2@\n1 CHIL @I1@\n1 MARR\n2 DATE 1945\n"
            // A shielded partner's marriage: links only, the other partner pruned.
            "0 @F2@ FAM\n1 HUSB @I1@\n1 RESN privacy\n"
            // Taken along through Piet's citation, in the tree's order; not
            // what only Jan pointed at.
            "0 @S2@ SOUR\n1 TITL Parish book\n1 REPO @R1@\n1 NOTE @N2@\n"
            "0 @R1@ REPO\n1 NAME Archive\n"
            "0 @N2@ NOTE Note on the book\n"
            "0 @N4@ NOTE Shared\n"
            "0 TRLR\n");
}

// A family goes along when nobody of it stays behind: exporting everyone
// keeps the families that record a husband alone (royal92.ged: F70, F736,
// F748) and the links to them. A family with a member left out still needs
// two exported members or a union event.
TEST_F(PackagePlanTest, AFamilyWhoseEveryMemberGoesAlongStays) {
  constexpr std::string_view kFamilies =
      "0 HEAD\n"
      "0 @I1@ INDI\n1 NAME Alone /Husband/\n1 FAMS @F1@\n"
      "0 @I2@ INDI\n1 NAME Only /Child/\n1 FAMC @F2@\n"
      "0 @I3@ INDI\n1 NAME Him /Self/\n1 FAMS @F3@\n"
      "0 @I4@ INDI\n1 NAME Her /Self/\n1 FAMS @F3@\n"
      "0 @F1@ FAM\n1 HUSB @I1@\n"
      "0 @F2@ FAM\n1 CHIL @I2@\n"
      "0 @F3@ FAM\n1 HUSB @I3@\n1 WIFE @I4@\n"
      "0 @F4@ FAM\n1 HUSB @I9@\n"
      "0 TRLR\n";
  struct Case {
    const char* scope;
    const char* xref;
    const char* expected;
  };
  const Case cases[] = {
      {"all", "", "HEAD @I1@ @I2@ @I3@ @I4@ @F1@ @F2@ @F3@ TRLR"},
      {"person", "@I1@", "HEAD @I1@ @F1@ TRLR"},
      // His wife stays behind and nothing records a union: the family too.
      {"person", "@I3@", "HEAD @I3@ TRLR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scope) + " " + c.xref);
    EXPECT_EQ(xrefs(kFamilies, options_for(c.scope, c.xref)), c.expected);
  }
  const std::string all = planned_text(kFamilies, options_for("all", ""));
  EXPECT_NE(all.find("0 @I1@ INDI\n1 NAME Alone /Husband/\n1 FAMS @F1@\n"), std::string::npos) << all;
}

TEST_F(PackagePlanTest, WithoutNotesNoNoteLineAndNoSharedNote) {
  const PackageOptions options = options_for("person", "@I2@", "show", false);
  EXPECT_EQ(planned_text(kTree, options),
            "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n1 SUBM @U1@\n"
            "0 @U1@ SUBM\n1 NAME Maker\n"
            "0 @I2@ INDI\n1 NAME Piet /Jansen/\n1 BIRT\n2 DATE 1920\n1 DEAT\n1 SOUR @S2@\n2 QUAY 3\n1 FAMS @F1@\n"
            // One partner of a marriage brings the family in, without the child.
            "0 @F1@ FAM\n1 HUSB @I2@\n1 MARR\n2 DATE 1945\n"
            "0 @S2@ SOUR\n1 TITL Parish book\n1 REPO @R1@\n"
            "0 @R1@ REPO\n1 NAME Archive\n"
            "0 TRLR\n");
}

// Whatever the whole tree holds besides, what only shielded or left-out
// persons point at stays home: the note and source of Jan, and the note on
// that source.
TEST_F(PackagePlanTest, ScopeAllKeepsTheNotesAndSourcesOfShieldedPersonsHome) {
  struct Case {
    const char* living;
    const char* expected;
  };
  const Case cases[] = {
      {"show", "HEAD @U1@ @I1@ @I2@ @I9@ @F1@ @F2@ @I3@ @N1@ @S1@ @N3@ @S2@ @R1@ @N2@ @N4@ @O1@ TRLR"},
      {"private", "HEAD @U1@ @I1@ @I2@ @I9@ @F1@ @F2@ @I3@ @S2@ @R1@ @N2@ @N4@ TRLR"},
      // Jan, Wim and the neighbour (nothing dated: maybe alive) go, and Jan's marriage.
      {"omit", "HEAD @U1@ @I2@ @F1@ @S2@ @R1@ @N2@ @N4@ TRLR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.living);
    EXPECT_EQ(xrefs(kTree, options_for("all", "", c.living)), c.expected);
  }
}

// The year of the living test is today's in UTC; a clock before 1970 counts as 1970.
TEST_F(PackagePlanTest, TheLivingTestTakesTheYearFromTheClock) {
  struct Case {
    system_clock::time_point now;
    int born;
    bool shielded;
  };
  const Case cases[] = {
      {sys_days{2025y / June / 1}, 1925, false},
      {sys_days{2025y / June / 1}, 1926, true},
      {sys_days{2025y / December / 31} + hours(23) + minutes(59), 1926, true},
      {sys_days{2026y / January / 1}, 1926, false},
      {sys_days{2026y / January / 1}, 2027, true},
      {sys_days{1960y / January / 1}, 1870, false},
      {sys_days{1960y / January / 1}, 1871, true},
  };
  for (const Case& c : cases) {
    static system_clock::time_point now;
    now = c.now;
    store::set_clock(+[] { return now; });
    const std::string text = "0 HEAD\n0 @I1@ INDI\n1 BIRT\n2 DATE " + std::to_string(c.born) + "\n0 TRLR\n";
    const auto plan = plan_package(tree(text), options_for("all", "", "private"));
    ASSERT_TRUE(plan.has_value());
    SCOPED_TRACE(std::to_string(c.born));
    EXPECT_EQ(plan->selection.private_xrefs.contains("@I1@"), c.shielded);
  }
}

TEST_F(PackagePlanTest, RecordsWithoutXrefComeJustBeforeTheTrailerInScopeAll) {
  const std::string text =
      "0 HEAD\n0 _LOOSE one\n1 NOTE gone\n0 @I1@ INDI\n0 _LOOSE two\n0 @I1@ INDI\n1 NAME Twin\n0 TRLR\n";
  EXPECT_EQ(planned_text(text, options_for("all", "", "show", false)),
            "0 HEAD\n0 @I1@ INDI\n0 @I1@ INDI\n1 NAME Twin\n0 _LOOSE one\n0 _LOOSE two\n0 TRLR\n");
}

// A tree large enough that the plan shares its look-ups out over threads:
// the package is the same as when one thread does all the work.
TEST_F(PackagePlanTest, ATreeSplitOverThreadsPlansAsInOnePiece) {
  std::string text = "0 HEAD\n1 CHAR UTF-8\n";
  for (int k = 0; k < 12000; ++k) {
    const std::string i = std::to_string(k);
    // Every third person is born recently and so still alive; each points at
    // a note of its own and at a shared source.
    text += "0 @I" + i + "@ INDI\n1 NAME P" + i + " /Fam/\n1 BIRT\n2 DATE " + (k % 3 == 0 ? "1990" : "1850") +
            "\n1 NOTE @N" + i + "@\n1 SOUR @S" + std::to_string(k % 50) + "@\n1 FAMS @F" + i + "@\n";
    if (k > 0) text += "1 FAMC @F" + std::to_string(k - 1) + "@\n";
    text += "0 @F" + i + "@ FAM\n1 HUSB @I" + i + "@\n1 CHIL @I" + std::to_string(k + 1) + "@\n";
    text += "0 @N" + i + "@ NOTE Note " + i + "\n";
  }
  for (int k = 0; k < 50; ++k) text += "0 @S" + std::to_string(k) + "@ SOUR\n1 TITL Book\n";
  text += "0 TRLR\n";
  for (const char* living : {"show", "private", "omit"}) {
    const PackageOptions options = options_for("all", "", living);
    base::set_piece_limit(1);
    const std::string in_one_piece = planned_text(text, options);
    base::set_piece_limit(0);
    EXPECT_EQ(planned_text(text, options), in_one_piece) << living;
    EXPECT_NE(in_one_piece.find("0 @N1@ NOTE"), std::string::npos) << living;
    EXPECT_EQ(in_one_piece.find("0 @N3@ NOTE") == std::string::npos, std::string_view(living) != "show") << living;
  }
}

}  // namespace
}  // namespace virelda::package
