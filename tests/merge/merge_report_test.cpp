/*
 * Checks the text that accounts for a merge and the file it is written to, without carrying out a
 * merge. A hand-built session, the ids of the changes taken over and a MergeApplyResult go into
 * merge_report_text, and the whole Dutch text is compared, once with findings and once without.
 * The last two tests call write_merge_report, which leaves its outcome in the same result: the
 * path in report when the file was written, an extra line in lines when it was not. The clock is
 * fixed where the file name is checked, as that name holds the time.
 */
#include "merge/merge_report.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "merge/merge_fixture.hpp"
#include "store/clock.hpp"
#include "support/language.hpp"
#include "support/temp_dir.hpp"

namespace virelda::merge {
namespace {

using testing::change;
using testing::person_item;
using testing::session_for;
using testing::tree_of;

// 2024-05-01 12:34:56 UTC.
std::chrono::system_clock::time_point fixed_now() {
  // Midnight UTC of that day is 1714521600; 12:34:56 adds 43200 + 2040 + 56 = 45296 seconds.
  return std::chrono::system_clock::time_point(std::chrono::seconds(1714566896));
}

// Puts fixed_now in place of the store's clock as long as the object lives. The setting outlives
// the object, so the destructor has to put back what set_clock returned, or later tests would run
// at this same second.
class FixedClock {
 public:
  FixedClock() : previous_(store::set_clock(fixed_now)) {}
  ~FixedClock() { store::set_clock(previous_); }
  // A copy would put the earlier clock back at its own end, while the original still counts on the
  // fixed one.
  FixedClock(const FixedClock&) = delete;
  FixedClock& operator=(const FixedClock&) = delete;

 private:
  store::SystemNow previous_;
};

// A session with something to tell in each section of the report that draws on the findings. The
// conflicts and the better versions come in pairs, so a test can take over one of each pair and
// see how the report treats the other.
std::shared_ptr<MergeSession> described_session(const store::Project& mine) {
  auto session = session_for(mine, "");
  MergeFindings& findings = session->findings;
  findings.source = "/data/ander.ged";
  findings.program = "Stamboom 3";
  findings.encoding = "UTF-8";
  findings.ged_version = "5.5.1";
  findings.stats.media_duplicates = 4;
  findings.persons = {
      person_item(
          "U:A", "JANSEN Jan (1850)", "@I1@",
          {change("U:A|BIRT.DATE", ChangeKind::Conflict, WriteField{event_date("BIRT")}, "Geboortedatum", "1850",
                  "1851"),
           change("U:A|DEAT.DATE", ChangeKind::Conflict, WriteField{event_date("DEAT")}, "Overlijdensdatum", "1900",
                  "1901"),
           change("U:A|MISS:1", ChangeKind::Missing, CopyPhoto{}, "Ontbrekend bestand", "", "foto.jpg"),
           change("U:A|OBJE:a", ChangeKind::MediaBetter, CopyPhoto{}, "Betere versie als extra foto", "", "Jan_01.jpg"),
           change("U:A|OBJE:b", ChangeKind::MediaBetter, CopyPhoto{}, "Betere versie als extra foto", "",
                  "Jan_02.jpg")}),
      person_item("N:b", "SMIT Piet", std::nullopt, {}, MatchKind::ambiguous),
  };
  // The report gives only the number of candidates, so three default ones are enough.
  findings.persons[1].candidates.resize(3);
  findings.dropped = {{"REPO", 2, "archieven"}};
  findings.new_places = {"Leyden"};
  return session;
}

// The opening counts come from the counters of the result, not from the ids or the lines: applied
// is 3 here while taken holds two ids. Of the two closing counts, the 4 photos already present
// come from the stats of the findings and the 2 dropped changes from the result.
TEST(MergeReportText, AccountsForWhatWasTakenOverAndWhatWasLeft) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  store::Project mine = tree_of("");
  mine.path = "/stamboom/tree.ged";
  const auto session = described_session(mine);
  MergeApplyResult result;
  result.applied = 3;
  result.new_persons = 1;
  result.media_copied = 1;
  result.skipped_dependency = 2;
  result.snapshot = "/stamboom/tree-voor-samenvoegen-20240501-123456.ged";
  result.lines = {"+ nieuwe persoon SMIT Kees -> @I5@", "~ JANSEN Jan (1850) — Overlijdensdatum: 1900 -> 1901",
                  "+ foto images/Jan_01.jpg"};
  // The first conflict was not ticked; the second was and was carried out,
  // like the first better version. The second better version was ticked
  // but not copied, so it is not among those taken.
  const ChangeIds taken = {"U:A|DEAT.DATE", "U:A|OBJE:a"};
  // A conflict is listed when its id is not in taken, a better version when it is: so the birth
  // date and Jan_01.jpg appear, the death date and Jan_02.jpg do not. The missing file is listed
  // though its id was not taken. The nouns follow their counts, as in "1 nieuwe persoon" beside "0
  // nieuwe gezinnen".
  EXPECT_EQ(merge_report_text(mine, *session, taken, result),
            "VERSLAG VAN EEN SAMENVOEGING\n"
            "Bronbestand : /data/ander.ged\n"
            "Programma   : Stamboom 3\n"
            "Codering    : UTF-8   GEDCOM 5.5.1\n"
            "Doelbestand : /stamboom/tree.ged\n"
            "\n"
            "Overgenomen : 3 wijzigingen, 1 nieuwe persoon, 0 nieuwe gezinnen, 1 foto\n"
            "\n"
            "--- WAT ER OVERGENOMEN IS ---\n"
            "+ nieuwe persoon SMIT Kees -> @I5@\n"
            "~ JANSEN Jan (1850) — Overlijdensdatum: 1900 -> 1901\n"
            "+ foto images/Jan_01.jpg\n"
            "\n"
            "--- NIET OVERGENOMEN (TEGENSTRIJDIG) (1) ---\n"
            "JANSEN Jan (1850) — Geboortedatum: wij 1850 / zij 1851\n"
            "\n"
            "--- GEEN KEUZE GEMAAKT (1) ---\n"
            "SMIT Piet — 3 mogelijkheden\n"
            "\n"
            "--- ONTBREKENDE BESTANDEN (1) ---\n"
            "JANSEN Jan (1850) — foto.jpg\n"
            "\n"
            "--- BETERE VERSIES, ERNAAST GEZET (1) ---\n"
            "JANSEN Jan (1850) — Jan_01.jpg kwam erbij naast de foto die er al was\n"
            "\n"
            "--- RECORDS DIE DE EDITOR NIET KENT (1) ---\n"
            "2 x REPO (archieven)\n"
            "\n"
            "--- NIEUWE PLAATSSCHRIJFWIJZEN (1) ---\n"
            "Leyden\n"
            "\n"
            "Foto's die we al hadden        : 4\n"
            "Vervallen door afhankelijkheid : 2\n"
            "\n"
            "Ongedaan maken: Ctrl+Z herstelt de hele samenvoeging.\n"
            "Het bestand van vóór de samenvoeging staat in /stamboom/tree-voor-samenvoegen-20240501-123456.ged\n");
}

// Sections without entries keep their heading, with (0), so a reader can tell that nothing was
// found from a section left out. Only the closing line about the file from before the merge goes,
// because this result has no snapshot.
TEST(MergeReportText, AMergeThatTookNothingOverStillAccountsForItself) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  const store::Project mine = tree_of("");
  const auto session = session_for(mine, "");
  EXPECT_EQ(merge_report_text(mine, *session, {}, MergeApplyResult{}),
            "VERSLAG VAN EEN SAMENVOEGING\n"
            "Bronbestand : \n"
            "Programma   : \n"
            "Codering    :    GEDCOM \n"
            "Doelbestand : \n"
            "\n"
            "Overgenomen : 0 wijzigingen, 0 nieuwe personen, 0 nieuwe gezinnen, 0 foto's\n"
            "\n"
            "--- WAT ER OVERGENOMEN IS ---\n"
            "\n"
            "--- NIET OVERGENOMEN (TEGENSTRIJDIG) (0) ---\n"
            "\n"
            "--- GEEN KEUZE GEMAAKT (0) ---\n"
            "\n"
            "--- ONTBREKENDE BESTANDEN (0) ---\n"
            "\n"
            "--- BETERE VERSIES, ERNAAST GEZET (0) ---\n"
            "\n"
            "--- RECORDS DIE DE EDITOR NIET KENT (0) ---\n"
            "\n"
            "--- NIEUWE PLAATSSCHRIJFWIJZEN (0) ---\n"
            "\n"
            "Foto's die we al hadden        : 0\n"
            "Vervallen door afhankelijkheid : 0\n"
            "\n"
            "Ongedaan maken: Ctrl+Z herstelt de hele samenvoeging.\n");
}

TEST(WriteMergeReport, GoesBesideTheTreeFileAndReplacesOneOfTheSameSecond) {
  const FixedClock clock;
  const virelda::testing::TempDir dir;
  store::Project mine = tree_of("");
  mine.path = dir / "tree.ged";
  const auto session = described_session(mine);
  const std::filesystem::path expected = dir / "merge-report-20240501-123456.txt";
  // Takes the exact name the report will get, so the write meets an existing file.
  dir.write("merge-report-20240501-123456.txt", "an earlier report of the same second");

  MergeApplyResult result;
  write_merge_report(mine, *session, {}, result);
  EXPECT_EQ(result.report, expected.string());
  EXPECT_TRUE(result.lines.empty());
  // Compared with the text of a fresh result, as the one passed in now has its report path set.
  // Both texts are made in the same language, so this test does not have to choose one.
  EXPECT_EQ(virelda::testing::read_file(expected), merge_report_text(mine, *session, {}, MergeApplyResult{}));
}

// A failed write is no failure of the merge: nothing is thrown, report stays empty, and the reason
// comes after the lines that were already there. The absent folder is not created either.
TEST(WriteMergeReport, AReportThatCannotBeWrittenIsALineOfTheResultOnly) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  const virelda::testing::TempDir dir;
  store::Project mine = tree_of("");
  mine.path = dir / "gone" / "tree.ged";  // a folder that is not there
  const auto session = session_for(mine, "");
  MergeApplyResult result;
  result.lines = {"+ nieuwe persoon A -> @I5@"};
  write_merge_report(mine, *session, {}, result);
  EXPECT_FALSE(result.report.has_value());
  ASSERT_EQ(result.lines.size(), 2u);
  EXPECT_TRUE(result.lines.back().starts_with("! verslag niet geschreven: ")) << result.lines.back();
  EXPECT_FALSE(std::filesystem::exists(dir / "gone"));
}

}  // namespace
}  // namespace virelda::merge
