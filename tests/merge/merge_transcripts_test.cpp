// The merge commands as the merge view drives them: the built virelda-cmd,
// one JSON line in and its answer out, each answer awaited before the next
// call so the tables read as the order of a session.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/texts.hpp"
#include "media/cmd_session.hpp"
#include "merge/merge_session.hpp"
#include "merge/preview_selection.hpp"
#include "support/temp_dir.hpp"

namespace virelda::merge {
namespace {

namespace fs = std::filesystem;
using hosts::testing::json;
using media::testing::run_rows;
using media::testing::Session;
using virelda::testing::TempDir;

// The open tree. @I3@ and @I4@ have the same name and birth year, so nothing in the data tells
// which of them an incoming Kees Visser is.
constexpr const char* kMine =
    "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Jan /Jansen/\n1 SEX M\n1 BIRT\n2 DATE 3 MAY 1850\n2 PLAC Utrecht\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Maria /Pieters/\n1 SEX F\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Kees /Visser/\n1 BIRT\n2 DATE 1880\n"
    "0 @I4@ INDI\n1 NAME Kees /Visser/\n1 BIRT\n2 DATE 1880\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n"
    "0 TRLR\n";

// The other file, with its own xrefs. @P1@ and @P2@ are the couple of the open tree, @P1@ with a
// death and an occupation added; @P3@ is a new child of theirs; @P4@ fits both @I3@ and @I4@. The
// REPO record is there to be reported as dropped.
constexpr const char* kTheirs =
    "0 HEAD\n1 SOUR Stamboom\n2 VERS 5\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
    "0 @P1@ INDI\n1 NAME Jan /Jansen/\n1 SEX M\n1 BIRT\n2 DATE 3 MAY 1850\n2 PLAC Utrecht\n"
    "1 DEAT\n2 DATE 1920\n1 OCCU Smid\n1 FAMS @G1@\n"
    "0 @P2@ INDI\n1 NAME Maria /Pieters/\n1 SEX F\n1 FAMS @G1@\n"
    "0 @P3@ INDI\n1 NAME Piet /Jansen/\n1 SEX M\n1 BIRT\n2 DATE 12 JUN 1876\n2 PLAC Zeist\n1 FAMC @G1@\n"
    "0 @P4@ INDI\n1 NAME Kees /Visser/\n1 BIRT\n2 DATE 1880\n"
    "0 @G1@ FAM\n1 HUSB @P1@\n1 WIFE @P2@\n1 CHIL @P3@\n1 MARR\n2 DATE 1875\n"
    "0 @R1@ REPO\n1 NAME Archief\n"
    "0 TRLR\n";

// Each test gets a fresh session on its own folder with both files in it; $DIR in a request stands
// for that folder.
class MergeTranscripts : public ::testing::Test {
 protected:
  MergeTranscripts() : session(dir) {
    dir.write("mijn.ged", kMine);
    dir.write("ander.ged", kTheirs);
  }
  // Declared before session, which is built from it: members are made in this order and destroyed
  // in reverse, so the folder outlasts the session.
  TempDir dir;
  Session session;
};

// The rows share one session, so their order matters: the first three run with no tree open, the
// rest after open_gedcom but before any merge has been prepared. The last row spells the path of
// the open file differently, so comparing the paths as plain text would not be enough to refuse
// it.
TEST_F(MergeTranscripts, RefusalsBeforeAnythingIsPrepared) {
  run_rows(
      session, dir,
      {
          {"merge_preview", R"({"path":"$DIR/ander.ged"})", R"({"err":"no file open"})"},
          {"merge_preview", R"({"path":"$DIR/geen.ged"})", R"({"err":"<any>"})"},
          {"merge_preview", R"({"path":"$DIR"})", R"({"err":"<any>"})"},
          {"open_gedcom", R"({"path":"$DIR/mijn.ged"})", R"({"ok":"<any>"})"},
          {"merge_resolve", R"({"person":"x","choice":null})", R"({"err":"no merge prepared"})"},
          {"merge_report", "{}", R"({"err":"no merge prepared"})"},
          {"merge_current", "{}", R"({"err":"no merge prepared"})"},
          {"merge_preview", R"({"path":"$DIR/mijn.ged"})", R"({"err":"that is the file that is already open"})"},
          {"merge_preview", R"({"path":"$DIR//./mijn.ged"})", R"({"err":"that is the file that is already open"})"},
      });
}

// Finds a person of a preview by the xref in the other file. The result refers into the preview,
// so pass one that is kept in a variable, not a temporary. Throws when there is none, which ends
// the test there.
const json& person_of(const json& preview, std::string_view incoming) {
  for (const json& person : preview["persons"])
    if (person["incoming"] == incoming) return person;
  throw std::runtime_error("no person " + std::string(incoming));
}

TEST_F(MergeTranscripts, PreviewResolveReportApplyAndUndo) {
  session.ask("open_gedcom", R"({"path":"$DIR/mijn.ged"})");
  const json preview = session.ask("merge_preview", R"({"path":"$DIR/ander.ged"})")["ok"];
  EXPECT_EQ(preview["program"], "Stamboom 5");
  EXPECT_EQ(preview["dropped"], json::parse(R"([{"tag":"REPO","count":1,"label":"repository"}])"));
  // The four incoming persons divide into 2 matched (@P1@, @P2@), 1 new (@P3@) and 1 ambiguous
  // (@P4@).
  const json& stats = preview["stats"];
  EXPECT_EQ(stats["persons"], 4);
  EXPECT_EQ(stats["matched"], 2);
  EXPECT_EQ(stats["new_persons"], 1);
  EXPECT_EQ(stats["ambiguous"], 1);
  const json& kees = person_of(preview, "@P4@");
  EXPECT_EQ(kees["kind"], "ambiguous");
  EXPECT_EQ(kees["candidates"].size(), 2U);
  EXPECT_EQ(preview["warnings"].back(), "1 person could not be matched with certainty; choose yourself.");

  const std::string id = kees["id"];
  EXPECT_EQ(session.ask("merge_resolve", R"({"person":"nergens","choice":null})"),
            json::parse(R"({"err":"unknown person"})"));
  // An xref that does not exist, one of a family, and one without its at signs. The refusals leave
  // the prepared merge usable, as the valid choice below shows.
  for (const char* choice : {R"("@I9@")", R"("@F1@")", R"("I4")"}) {
    EXPECT_EQ(session.ask("merge_resolve", R"({"person":")" + id + R"(","choice":)" + choice + "}"),
              json::parse(R"({"err":"person not found"})"))
        << choice;
  }
  // The answer is a whole new preview. With the choice made, the ambiguous count drops to 0 and
  // the warning about it goes, so the selection further down is taken from this preview and not
  // from the first.
  const json resolved = session.ask("merge_resolve", R"({"person":")" + id + R"(","choice":"@I4@"})")["ok"];
  EXPECT_EQ(person_of(resolved, "@P4@")["mine"], "@I4@");
  EXPECT_EQ(resolved["stats"]["ambiguous"], 0);
  EXPECT_TRUE(resolved["warnings"].empty());

  // After a change of language the same merge is worded anew, the choice kept.
  session.ask("set_language", R"({"lang":"nl"})");
  const json current = session.ask("merge_current", "{}")["ok"];
  EXPECT_EQ(person_of(current, "@P4@")["mine"], "@I4@");
  EXPECT_EQ(current["dropped"][0]["label"], "archief");
  session.ask("set_language", R"({"lang":"en"})");

  // The report has to come before the apply, which uses up the prepared merge; writing it does
  // not. English was set again just above, as the heading is checked in that language.
  const json report = session.ask("merge_report", "{}");
  ASSERT_TRUE(report.contains("ok")) << report;
  std::ifstream written(report["ok"].get<std::string>());
  std::string heading;
  std::getline(written, heading);
  EXPECT_EQ(heading, "COMPARISON OF TWO GEDCOM FILES");

  const json applied =
      session.ask("merge_apply", R"({"selected":)" + json(testing::default_selection(resolved)).dump() + "}")["ok"];
  // Only @P3@ is new, since @P4@ was joined to @I4@: 4 persons become 5.
  EXPECT_EQ(applied["new_persons"], 1);
  EXPECT_EQ(applied["skipped_dependency"], 0);
  EXPECT_TRUE(applied["snapshot"].is_string());
  EXPECT_TRUE(applied["report"].is_string());
  EXPECT_EQ(session.ask("get_status", "{}")["ok"]["individuals"], 5);
  // A prepared merge is used once.
  EXPECT_EQ(session.ask("merge_apply", R"({"selected":[]})"), json::parse(R"({"err":"no merge prepared"})"));
  // One undo takes the whole merge back.
  session.ask("undo", "{}");
  EXPECT_EQ(session.ask("get_status", "{}")["ok"]["individuals"], 4);
}

// Two ways for a prepared merge to end: a change to the tree makes it outdated, which is answered
// as such, while opening another tree or cancelling removes it, after which there is none.
TEST_F(MergeTranscripts, AMergeBelongsToTheTreeItWasPreparedFor) {
  // Built from the constant of the merge code, so the test follows its wording.
  const json outdated = json{{"err", base::tr(kMergeOutdated)}};
  const json none = json::parse(R"({"err":"no merge prepared"})");
  session.ask("open_gedcom", R"({"path":"$DIR/mijn.ged"})");
  session.ask("merge_preview", R"({"path":"$DIR/ander.ged"})");
  EXPECT_EQ(session.ask("set_residence", R"({"xref":"@I2@","phase":"Adult","place":"Delft","date":""})"),
            json::parse(R"({"ok":null})"));
  // The refused apply does not drop the merge: the report after it still answers that it is
  // outdated, not that none is prepared.
  EXPECT_EQ(session.ask("merge_apply", R"({"selected":[]})"), outdated);
  EXPECT_EQ(session.ask("merge_report", "{}"), outdated);
  session.ask("undo", "{}");  // the tree is as it was, but the merge saw another history
  EXPECT_EQ(session.ask("merge_apply", R"({"selected":[]})"), outdated);
  // The undone residence can still be redone, so the refused apply left the history alone.
  EXPECT_EQ(session.ask("get_status", "{}")["ok"]["can_redo"], true);

  // Opening a tree, even the same file, drops the prepared merge.
  session.ask("merge_preview", R"({"path":"$DIR/ander.ged"})");
  session.ask("open_gedcom", R"({"path":"$DIR/mijn.ged"})");
  EXPECT_EQ(session.ask("merge_apply", R"({"selected":[]})"), none);
  // Prepared again, as the open above dropped the previous one; otherwise new_gedcom would have
  // nothing to drop.
  session.ask("merge_preview", R"({"path":"$DIR/ander.ged"})");
  session.ask("new_gedcom", "{}");
  EXPECT_EQ(session.ask("merge_report", "{}"), none);

  // A cancelled merge does not come back through a resolve.
  session.ask("open_gedcom", R"({"path":"$DIR/mijn.ged"})");
  const json preview = session.ask("merge_preview", R"({"path":"$DIR/ander.ged"})")["ok"];
  session.ask("merge_cancel", "{}");
  // The id is a real one from the cancelled preview, so the refusal is about the absent merge and
  // not about an unknown person.
  EXPECT_EQ(session.ask("merge_resolve",
                        R"({"person":")" + person_of(preview, "@P4@")["id"].get<std::string>() + R"(","choice":null})"),
            none);
}

}  // namespace
}  // namespace virelda::merge
