/*
 * Checks the plain-text report that tells a user how another GEDCOM file differs from their own
 * tree. Findings are built by hand, rows and counters separately, so no comparison runs here. They
 * go either straight into the text function, or through a session into the function that writes
 * the file. The fixture replaces the shared clock during each of its tests, because the report's
 * file name is made from the current time. The tests then compare whole texts or telling
 * fragments, and look at what is left in the folder after success and after failure.
 */
#include "merge/comparison_report.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "gedcom/tree_text.hpp"
#include "store/clock.hpp"
#include "support/language.hpp"
#include "support/temp_dir.hpp"

namespace virelda::merge {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::TempDir;

// 17 December 2026, 19:52:19 in UTC. The expected file name repeats these digits unchanged, so a
// time zone offset applied between clock and name would make the file tests fail.
std::chrono::system_clock::time_point fixed_now() {
  using namespace std::chrono;
  return sys_days{year{2026} / 12 / 17} + hours{19} + minutes{52} + seconds{19};
}

// The stamp goes down to whole seconds, so two reports made within one second get the same name; a
// test below relies on that.
constexpr std::string_view kReportName = "vergelijking-20261217-195219.txt";

// Setting a clock hands back the one it replaces. That one is kept and put back after each test,
// otherwise later tests in the same program would still run at the fixed time.
class ComparisonReport : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = store::set_clock(fixed_now); }
  void TearDown() override { store::set_clock(previous_); }

 private:
  store::SystemNow previous_ = nullptr;
};

MergePerson person(std::string label, MatchKind kind, std::optional<std::string> mine = std::nullopt) {
  MergePerson row;
  // The id must be built while the label still holds its text, because the next statement moves it
  // away.
  row.id = "N:" + label;
  row.label = std::move(label);
  row.kind = kind;
  row.mine = std::move(mine);
  return row;
}

// Candidates made here all share one xref, so only the label tells them apart in the expected
// text.
MatchCandidate candidate(std::string label) {
  MatchCandidate found;
  found.xref = "@I9@";
  found.label = std::move(label);
  return found;
}

// The action is the same name field for all kinds, even for links and new records. That is enough
// here, because the expected texts depend on the kind, the label and the two values.
MergeChange change(ChangeKind kind, std::string label, std::string before, std::string after) {
  return new_change("N:x|" + label, kind, WriteField{plain_field(FieldPath::Part::Name)}, label, before, after);
}

// A merge with something in every section; rows come in label order, as
// preparation leaves them.
MergeFindings sample_findings() {
  MergeFindings findings;
  findings.source = "/data/ander.ged";
  findings.program = "Stamboom 7.1";
  findings.encoding = "UTF-8";
  MergeStats& stats = findings.stats;
  // The counters are not derived from the rows, so they have to be kept in step by hand: 6 persons
  // are 2 matched, 2 new and 2 ambiguous, and the 2 matched are 1 unchanged and 1 changed.
  // Counters left unset print as 0, such as the photos that would be added.
  stats.persons = 6;
  stats.families = 2;
  stats.media = 1;
  stats.matched = 2;
  stats.unchanged = 1;
  stats.changed = 1;
  stats.new_persons = 2;
  stats.ambiguous = 2;
  stats.families_changed = 1;
  stats.families_new = 1;
  stats.media_duplicates = 1;

  MergePerson changed = person("Bakker, Kees (1880)", MatchKind::exact, "@I3@");
  // The labels are stored in Dutch and translated only when the report is made: "Beroep" comes out
  // as "Occupation" in the English text. An empty old value prints as "(empty)".
  changed.changes = {change(ChangeKind::Add, "Beroep", "", "smid"),
                     change(ChangeKind::Conflict, "Geboortedatum", "1880", "2 FEB 1881")};
  MergePerson undecided = person("Jansen, Jan (1900)", MatchKind::ambiguous);
  // Two candidates give "2 possibilities" with the labels joined by a slash. The other ambiguous
  // person below has none, which covers the line that ends right after "0 possibilities: ".
  undecided.candidates = {candidate("Jan Jansen (1900)"), candidate("Jan Janssen (1901)")};
  findings.persons = {changed,
                      person("Dekker, Anna", MatchKind::new_person),
                      undecided,
                      person("Pieters, Piet", MatchKind::ambiguous),
                      person("Visser, Truus (1850)", MatchKind::uid, "@I1@"),
                      person("Zwart, Zoë", MatchKind::new_person)};

  MergeFamily family;
  family.label = "Dekker, Anna & Zwart, Zoë";
  // The changes of one family are joined by commas on a single line, unlike those of a person,
  // which get a line each.
  family.changes = {change(ChangeKind::NewRecord, "Nieuw gezin", "", ""),
                    change(ChangeKind::Link, "Kind: Dekker, Bep", "", "Dekker, Bep"),
                    change(ChangeKind::Link, "Kind: Dekker, Cor", "", "Dekker, Cor")};
  findings.families = {family};
  // The section heading counts the kinds of record, here 2, and not the 3 + 1 records behind them.
  findings.dropped = {{.tag = "REPO", .count = 3, .label = "archieven"},
                      {.tag = "SUBM", .count = 1, .label = "aanleveraars"}};
  // In UTF-8 the first byte of "Ë" is higher than any ASCII letter, so bytewise order puts
  // "Zwolle" first. The report must list them in this order.
  findings.new_places = {"Zwolle", "Ëde"};
  return findings;
}

// The document holds three INDI, one FAM and one OBJE record, which gives the "3 people, 1 family,
// 1 media" of the report. Without a path the tree counts as never saved. The path is only stored,
// no tree file is created.
store::Project tree_at(std::optional<fs::path> path) {
  store::Project tree;
  tree.doc = gedcom::testing::document_from_text(
      "0 HEAD\n0 @I1@ INDI\n0 @I2@ INDI\n0 @I3@ INDI\n0 @F1@ FAM\n0 @O1@ OBJE\n0 TRLR\n");
  tree.path = std::move(path);
  return tree;
}

TEST_F(ComparisonReport, WritesEverySectionBesideTheTreeFile) {
  const TempDir dir;
  const store::Project tree = tree_at(dir / "stamboom.ged");
  MergeSession session(tree);
  session.findings = sample_findings();

  const auto written = write_comparison_report(tree, session);
  // This has to stop the test on failure, because the next line reads the path out of the result,
  // which exists only on success.
  ASSERT_TRUE(written) << written.error();
  EXPECT_EQ(*written, (dir / kReportName).string());
  // The report reads in the user's language, its fields aligned for it.
  EXPECT_EQ(read_file(dir / kReportName),
            "COMPARISON OF TWO GEDCOM FILES\n"
            "Nothing was changed; this is only an overview.\n"
            "\n"
            "Your file  : " +
                (dir / "stamboom.ged").string() +
                "\n"
                "             3 people, 1 family, 1 media\n"
                "Other file : /data/ander.ged\n"
                "             Stamboom 7.1 (UTF-8), 6 people, 2 families, 1 media\n"
                "\n"
                "SUMMARY\n"
                "  recognised and fully equal        : 1\n"
                "  recognised, but with a difference : 1\n"
                "  not in your file                  : 2\n"
                "  cannot be matched with certainty  : 2\n"
                "  families with a difference        : 1 (of which 1 new)\n"
                "  photos you already have           : 1\n"
                "  photos that would be added        : 0\n"
                "  photos not found                  : 0\n"
                "\n"
                "--- NOT IN YOUR FILE (2) ---\n"
                "  Dekker, Anna\n"
                "  Zwart, Zoë\n"
                "\n"
                "--- CANNOT BE MATCHED WITH CERTAINTY (2) ---\n"
                "  Jansen, Jan (1900) — 2 possibilities: Jan Jansen (1900) / Jan Janssen (1901)\n"
                "  Pieters, Piet — 0 possibilities: \n"
                "\n"
                "--- RECOGNISED, BUT WITH A DIFFERENCE (1) ---\n"
                "  Bakker, Kees (1880)\n"
                "    Occupation [missing in yours]: (empty) -> smid\n"
                "    Date of birth [conflicting]: 1880 -> 2 FEB 1881\n"
                "\n"
                "--- FAMILIES (1) ---\n"
                "  Dekker, Anna & Zwart, Zoë — New family, Kind: Dekker, Bep, Kind: Dekker, Cor\n"
                "\n"
                "--- RECORDS THE EDITOR DOES NOT KNOW (2) ---\n"
                "  3 x REPO (repositories)\n"
                "  1 x SUBM (submitters)\n"
                "\n"
                "--- NEW PLACE SPELLINGS (2) ---\n"
                "  Zwolle\n"
                "  Ëde\n"
                "\n"
                "--- RECOGNISED AND FULLY EQUAL ---\n"
                "  1 person; not listed.\n");
}

TEST_F(ComparisonReport, SaysSoWhenTheOtherFileAddsNothing) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  MergeFindings findings;
  // There are matched persons, duplicate photos and a missing one, but each counter for something
  // new stays at 0. That combination must bring up the ">>" remark.
  findings.source = "ander.ged";
  findings.program = "onbekend";
  findings.encoding = "UTF-8";
  findings.stats.persons = 4;
  findings.stats.matched = 4;
  findings.stats.unchanged = 4;
  findings.stats.media_duplicates = 2;
  findings.stats.media_missing = 1;  // a photo not found is nothing to take over
  // One row stands against a count of 4 unchanged persons. The closing line must still say 4, so
  // it has to come from the counters and not from the number of rows.
  findings.persons = {person("Visser, Truus", MatchKind::uid, "@I1@")};

  const std::string report = comparison_report_text(tree_at(std::nullopt), findings);
  EXPECT_NE(report.find("  foto's niet teruggevonden      : 1\n"
                        "\n"
                        "  >> Alles uit het andere bestand staat al in het uwe.\n"
                        "\n"
                        "--- STAAT NIET IN UW BESTAND (0) ---\n"
                        "  (geen)\n"),
            std::string::npos)
      << report;
  // An empty section keeps its heading, with 0 and "(geen)", so a reader can tell that nothing was
  // found from a section left out.
  for (const std::string_view heading : {"NIET MET ZEKERHEID TE KOPPELEN", "HERKEND, MAAR MET EEN VERSCHIL", "GEZINNEN",
                                         "RECORDS DIE DE EDITOR NIET KENT", "NIEUWE PLAATSSCHRIJFWIJZEN"})
    EXPECT_NE(report.find(fmt::format("--- {} (0) ---\n  (geen)\n\n", heading)), std::string::npos) << heading;
  EXPECT_TRUE(report.ends_with("--- HERKEND EN VOLLEDIG GELIJK ---\n  4 personen; niet opgesomd.\n"));
}

// Any one count that brings something new keeps the closing remark away.
TEST_F(ComparisonReport, AnythingToTakeOverLeavesOutTheAllKnownRemark) {
  // A pointer to member lets one loop set each counter in turn. A new counter that stands for
  // something to take over belongs in this list too.
  for (std::uint64_t MergeStats::*counter :
       {&MergeStats::new_persons, &MergeStats::changed, &MergeStats::ambiguous, &MergeStats::families_changed,
        &MergeStats::families_new, &MergeStats::media_new}) {
    // Fresh findings in each round keep the other counters at zero. The rows stay empty as well,
    // so the counter alone has to suppress the remark.
    MergeFindings findings;
    findings.stats.*counter = 1;
    // The ">>" mark is searched for instead of the sentence, so the check holds in whatever
    // language is active.
    EXPECT_EQ(comparison_report_text(tree_at(std::nullopt), findings).find(">>"), std::string::npos);
  }
}

// One entry per person with a difference, as many as the summary counts.
TEST(DifferenceLines, NameEachKindAndSkipRowsWithoutAMatch) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  // The last three kinds share the word "overig", the fallback for kinds that have no wording of
  // their own in a person's lines.
  const std::vector<std::pair<ChangeKind, std::string_view>> words = {{ChangeKind::Add, "ontbreekt bij u"},
                                                                      {ChangeKind::Conflict, "tegenstrijdig"},
                                                                      {ChangeKind::Refine, "preciezer"},
                                                                      {ChangeKind::Media, "foto"},
                                                                      {ChangeKind::MediaBetter, "betere foto erbij"},
                                                                      {ChangeKind::Missing, "bestand niet gevonden"},
                                                                      {ChangeKind::NewRecord, "overig"},
                                                                      {ChangeKind::Link, "overig"},
                                                                      {ChangeKind::Source, "overig"}};
  MergePerson matched = person("Visser, Truus", MatchKind::fuzzy, "@I1@");
  // This person carries the same kinds of change but has no counterpart in my tree, so the changes
  // must not produce an entry.
  MergePerson added = person("Dekker, Anna", MatchKind::new_person);
  for (const auto& [kind, word] : words) {
    matched.changes.push_back(change(kind, "Veld", "oud", "nieuw"));
    added.changes.push_back(change(kind, "Veld", "", "nieuw"));
  }
  MergeFindings findings;
  // The last person is matched but has no changes and is skipped too. Of the three rows only the
  // middle one remains.
  findings.persons = {added, matched, person("Bos, Gijs", MatchKind::exact, "@I2@")};

  std::string expected = "Visser, Truus";
  // Each line starts with its line break, so the expected entry is one string for the whole
  // person, without a break at the end.
  for (const auto& [kind, word] : words) expected += fmt::format("\n  Veld [{}]: oud -> nieuw", word);
  EXPECT_EQ(difference_lines(findings), std::vector<std::string>{expected});
}

// A tree that was never saved has no folder of its own: the report goes to
// the current folder and names no file of mine.
TEST_F(ComparisonReport, AnUnsavedTreeReportsIntoTheCurrentFolder) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  const TempDir dir;
  // The working folder belongs to the whole process, so it is remembered here and put back
  // straight after the write. Doing that before the first assertion matters: a failed assertion
  // leaves the test at once and would skip it.
  const fs::path before = fs::current_path();
  fs::current_path(dir.path());
  const store::Project tree = tree_at(std::nullopt);
  MergeSession session(tree);
  session.findings = sample_findings();
  const auto written = write_comparison_report(tree, session);
  fs::current_path(before);

  ASSERT_TRUE(written) << written.error();
  EXPECT_EQ(fs::path(*written).filename(), kReportName);
  // Asks whether both paths lead to the same folder instead of comparing their spelling, which can
  // differ when the temporary folder is reached through a symbolic link.
  EXPECT_TRUE(fs::equivalent(fs::path(*written).parent_path(), dir.path()));
  // The place for my file name stays empty after the colon, while the counts of the tree still
  // follow on the next line.
  EXPECT_NE(read_file(dir / kReportName).find("Uw bestand    : \n                3 personen"), std::string::npos);
}

TEST_F(ComparisonReport, ASecondReportInTheSameSecondReplacesTheFirst) {
  const TempDir dir;
  const store::Project tree = tree_at(dir / "stamboom.ged");
  MergeSession session(tree);
  session.findings = sample_findings();
  ASSERT_TRUE(write_comparison_report(tree, session));
  // Only the source changes between the two writes, so the file shows which of them it holds.
  session.findings.source = "/data/derde.ged";
  ASSERT_TRUE(write_comparison_report(tree, session));
  // Comparing the whole text also rules out a second report appended to the first, or remains of
  // the first after it.
  EXPECT_EQ(read_file(dir / kReportName), comparison_report_text(tree, session.findings));
}

// A report that cannot be written says why and leaves nothing behind: no
// report and no half-written temporary file.
TEST_F(ComparisonReport, AFailedWriteAnswersWhyAndLeavesNoFile) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  const TempDir dir;
  MergeSession session(tree_at(std::nullopt));
  session.findings = sample_findings();

  const auto missing_folder = write_comparison_report(tree_at(dir / "weg" / "stamboom.ged"), session);
  ASSERT_FALSE(missing_folder);
  // Only the prefix is compared, as the reason after it may differ between systems.
  EXPECT_TRUE(missing_folder.error().starts_with("verslag: ")) << missing_folder.error();
  // A missing folder is reported, not created.
  EXPECT_FALSE(fs::exists(dir / "weg"));

  fs::create_directory(dir / kReportName);  // the name is taken by a folder
  const auto taken = write_comparison_report(tree_at(dir / "stamboom.ged"), session);
  ASSERT_FALSE(taken);
  EXPECT_TRUE(taken.error().starts_with("verslag: ")) << taken.error();
  std::vector<fs::path> left;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir.path())) left.push_back(entry.path());
  // The list covers both attempts: a folder made by the first or a temporary file from the second
  // would show up as an extra entry.
  EXPECT_EQ(left, std::vector<fs::path>{dir / kReportName});
  EXPECT_TRUE(fs::is_directory(dir / kReportName));
}

}  // namespace
}  // namespace virelda::merge
