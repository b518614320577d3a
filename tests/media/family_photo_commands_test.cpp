/*
 * Runs the family photo commands by name against a small GEDCOM tree in a temporary folder and
 * checks three things they may touch: the tree's text, the undo and redo counts with the changed
 * flag, and the files on disk. Answers come back as text, "ok:" before a JSON value or "err:"
 * before a message, so tests compare them whole or cut off three characters and parse the rest.
 * Apart from the argument checks and the list under a memory cap, the tests start from one shared
 * tree whose redo stack already holds an entry, which makes a wrongly cleared stack visible.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app_commands.hpp"
#include "app/edit_fixture.hpp"
#include "image_checks.hpp"
#include "media/media_commands.hpp"
#include "support/command_calls.hpp"
#include "support/language.hpp"
#include "support/large_files.hpp"
#include "support/temp_dir.hpp"

namespace virelda::media {
namespace {

namespace fs = std::filesystem;
using app::AppState;
using app::testing::History;
using app::testing::history_of;
using app::testing::record_of;
using app::testing::tree_of;
using virelda::testing::TempDir;

// Built from two command tables, so a test can save a photo and then call `undo` through the same
// object.
const virelda::testing::CommandCalls call{media_commands, app::app_commands};

// I1 is tagged on the family photo O1, I2 is the mother of I3, and O2 is a portrait, which the
// family photo commands must not take for their own. With O1 and O2 in use, the next new record is
// @O3@. Tests compare the tree with this text byte for byte, and several expected records and
// names are derived from it.
constexpr const char* kTree =
    "0 HEAD\n"
    "0 @I1@ INDI\n1 NAME Jan /Peeters/\n1 BIRT\n2 DATE 1920\n1 OBJE @O1@\n2 _RECT 0,0,150,150\n"
    "0 @I2@ INDI\n1 NAME Marie /Peeters/\n1 FAMS @F1@\n"
    "0 @F1@ FAM\n1 WIFE @I2@\n1 CHIL @I3@\n"
    "0 @I3@ INDI\n1 NAME Kind /Peeters/\n1 FAMC @F1@\n"
    "0 @O1@ OBJE\n1 FILE images/family/FAMILY_PEETERS_Jan_01.jpg\n1 _KIND FAMILY_PHOTO\n1 _DATE 1950\n"
    "0 @O2@ OBJE\n1 FILE portret.jpg\n1 _KIND PORTRAIT\n"
    "0 TRLR\n";

// The tree in `dir`, counted as saved, with an undone edit on its redo stack.
void open_in(AppState& state, const TempDir& dir) {
  app::testing::open_tree(state, kTree);
  // Relative FILE values resolve against the folder of this path, so saved photos land under the
  // test's own folder.
  state.open_project->path = dir / "tree.ged";
  // A successful edit empties the redo stack, while a refused or idle one must leave this entry
  // where it is.
  state.open_project->redo.push_back(store::Snapshot{state.open_project->doc, std::nullopt});
}

// Puts the folder's path in place of each $DIR. The search starts from the front again after each
// replacement, so the path itself must not contain $DIR.
std::string filled(const TempDir& dir, std::string text) {
  for (std::size_t at = text.find("$DIR"); at != std::string::npos; at = text.find("$DIR"))
    text.replace(at, 4, dir.path().string());
  return text;
}

TEST(FamilyPhotoCommands, ARefusedOrIdleEditLeavesTheTreeUndoRedoAndTheChangedFlag) {
  // Command, arguments and expected answer; a null answer marks the idle save, which succeeds.
  // Deleting an xref with no record (@O9@) is fine, but a record of another kind is refused. In
  // the idle save " 1950 " equals the stored 1950 once trimmed, and the tag on @F1@, a family and
  // no person, adds nothing.
  const char* const cases[][3] = {
      {"delete_family_photo", R"({"obje":"@O2@"})", "err:family photo not found"},
      {"delete_family_photo", R"({"obje":"@I1@"})", "err:family photo not found"},
      {"delete_family_photo", R"({"obje":"@O9@"})", "ok:null"},
      {"save_family_photo", R"({"source":"$DIR/missing.jpg","existing":null,"tags":[],"date":""})",
       "err:copying: No such file or directory"},
      {"save_family_photo", R"({"source":"$DIR/missing.jpg","existing":"@O2@","tags":[],"date":""})",
       "err:copying: No such file or directory"},
      // The same tags and date again change nothing.
      {"save_family_photo",
       R"({"source":"","existing":"@O1@","tags":[{"xref":"@I1@","rect":[0,0,150,150]},["@F1@",[1,1,1,1]]],)"
       R"("date":" 1950 "})",
       nullptr},
      {"save_family_photo", R"({"source":"$DIR","existing":null,"tags":7,"date":""})",
       "err:invalid args `tags` for command `save_family_photo`: invalid type: integer `7`, expected a sequence"},
      {"save_family_photo", R"({"source":"","existing":"@O1@","tags":[],"date":"19\u000050"})",
       "err:control character not allowed in date"},
      {"save_family_photo", R"({"source":"","existing":"@O1@","tags":[],"date":"1950\n1 NOTE x"})",
       "err:line break not allowed in date"},
  };
  for (const auto& [command, arguments, answer] : cases) {
    SCOPED_TRACE(arguments);
    // A fresh folder and state for each case, so no case inherits the history of the one before.
    const TempDir dir;
    AppState state;
    open_in(state, dir);
    const History before = history_of(state);
    const std::string answered = call(state, command, filled(dir, arguments));
    if (answer != nullptr) {
      EXPECT_EQ(answered, answer);
    } else {
      // The idle save still answers with the photo's details; only their start is checked here.
      EXPECT_TRUE(answered.starts_with("ok:{\"xref\":\"@O1@\"")) << answered;
    }
    EXPECT_EQ(tree_of(state), kTree);
    // The text alone would not show an undo step that changed nothing, so the history is compared
    // as well.
    EXPECT_EQ(history_of(state), before);
  }
}

TEST(FamilyPhotoCommands, EachSaveOrDeleteIsOneUndoStepAndTheFilesStay) {
  const TempDir dir;
  fs::copy_file(testing::fixture("photo.jpg"), dir / "scan.JPG");
  AppState state;
  open_in(state, dir);
  // O2 is a portrait, so naming it as `existing` does not overwrite it: the save makes a new
  // record, @O3@.
  const std::string saved = call(
      state, "save_family_photo",
      filled(dir, R"({"source":"$DIR/scan.JPG","existing":"@O2@","tags":[["@I2@",[0,0,150,150]]],"date":"1960"})"));
  const app::json info = app::json::parse(saved.substr(3));
  EXPECT_EQ(info["xref"], "@O3@");
  // The name is built from the tagged person, not from scan.JPG, and the extension becomes lower
  // case.
  EXPECT_EQ(info["file"], "images/family/FAMILY_PEETERS_Marie_01.jpg");
  EXPECT_EQ(info["path"], (dir / "images/family/FAMILY_PEETERS_Marie_01.jpg").string());
  EXPECT_EQ(info["exists"], true);
  EXPECT_EQ(info["width"], 400);
  EXPECT_EQ(info["height"], 300);
  EXPECT_EQ(info["tags"][0]["person"]["xref"], "@I2@");
  // Marie has no dates, so the estimate has no bounds; her untagged child I3 is the first one
  // hinted as missing.
  EXPECT_EQ(info["estimate"].dump(), R"({"from":null,"to":null,"conflict":false})");
  EXPECT_EQ(info["missing"][0]["xref"], "@I3@");
  // One undo step, an empty redo stack and the changed flag set: the entry from `open_in` is gone.
  EXPECT_EQ(history_of(state), (History{1, 0, true}));
  EXPECT_EQ(record_of(state, "@I2@"),
            "0 @I2@ INDI\n1 NAME Marie /Peeters/\n1 FAMS @F1@\n1 OBJE @O3@\n2 _RECT 0,0,150,150\n");

  EXPECT_EQ(call(state, "delete_family_photo", R"({"obje":"@O1@"})"), "ok:null");
  EXPECT_EQ(history_of(state), (History{2, 0, true}));
  EXPECT_EQ(record_of(state, "@O1@"), "");
  // Deleting the photo also takes the link to it out of I1, together with the _RECT line below it.
  EXPECT_EQ(record_of(state, "@I1@"), "0 @I1@ INDI\n1 NAME Jan /Peeters/\n1 BIRT\n2 DATE 1920\n");

  ASSERT_TRUE(call(state, "undo").starts_with("ok:"));
  ASSERT_TRUE(call(state, "undo").starts_with("ok:"));
  EXPECT_EQ(tree_of(state), kTree);
  // Undo restores records and leaves files alone, so the copy made by the save is still there.
  EXPECT_TRUE(fs::exists(dir / "images/family/FAMILY_PEETERS_Marie_01.jpg"));
}

// Every file under `dir` but the side files in ".thumbs", as paths relative
// to it.
std::vector<std::string> files_in(const TempDir& dir) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
    const std::string file = fs::relative(entry.path(), dir.path()).string();
    // Only a .thumbs folder directly under `dir` is skipped. The result is sorted because
    // directory iteration has no fixed order.
    if (entry.is_regular_file() && !file.starts_with(".thumbs/")) found.push_back(file);
  }
  std::ranges::sort(found);
  return found;
}

// Saving a family photo with its portraits cut out is one act: one Undo
// takes the photo and every portrait back together. A portrait that cannot
// be made refuses the whole act, and no file gets a name.
TEST(FamilyPhotoCommands, APhotoWithItsPortraitsIsOneUndoStep) {
  const TempDir dir;
  fs::copy_file(testing::fixture("photo.jpg"), dir / "scan.jpg");
  AppState state;
  open_in(state, dir);

  // The first portrait is valid and the second names an unknown person, so this shows that work
  // already done for the first leaves nothing behind.
  const std::string refused = call(
      state, "save_family_photo",
      filled(dir, R"({"source":"$DIR/scan.jpg","existing":null,"tags":[["@I2@",[0,0,150,150]]],"date":"1960",)"
                  R"("portraits":[["@I2@",[0,0,150,150],"PORTRAIT",false],["@I9@",[0,0,9,9],"PORTRAIT",false]]})"));
  EXPECT_EQ(refused, "err:person not found");
  EXPECT_EQ(tree_of(state), kTree);
  EXPECT_EQ(files_in(dir), std::vector<std::string>{"scan.jpg"});

  const std::string saved =
      call(state, "save_family_photo",
           filled(dir, R"({"source":"$DIR/scan.jpg","existing":null,)"
                       R"("tags":[["@I2@",[0,0,150,150]],["@I3@",[200,0,150,150]]],"date":"1960",)"
                       R"("portraits":[{"xref":"@I2@","rect":[0,0,150,150],"kind":"PORTRAIT","removeBg":false},)"
                       R"({"xref":"@I3@","rect":[200,0,150,150],"kind":"","removeBg":false}]})"));
  ASSERT_TRUE(saved.starts_with("ok:")) << saved;
  const app::json info = app::json::parse(saved.substr(3));
  EXPECT_EQ(info["xref"], "@O3@");
  ASSERT_EQ(info["portraits"].size(), 2U);
  // The photo takes @O3@ and the portraits follow in the order asked; their _FROM lines point back
  // to it.
  EXPECT_EQ(info["portraits"][0]["obje"], "@O4@");
  EXPECT_EQ(info["portraits"][1]["obje"], "@O5@");
  // A count of one also proves that the refused call before it added no step.
  EXPECT_EQ(history_of(state), (History{1, 0, true}));
  for (const char* portrait : {"@O4@", "@O5@"}) {
    EXPECT_NE(record_of(state, portrait).find("\n1 _FROM @O3@\n"), std::string::npos) << record_of(state, portrait);
  }
  // Each portrait has a file in images and another in images/originals, and the source scan stays
  // in place. Capitals sort before small letters in byte order, so "images/PEETERS" precedes
  // "images/family".
  EXPECT_EQ(files_in(dir), (std::vector<std::string>{"images/PEETERS Kind_01.jpg", "images/PEETERS Marie_01.jpg",
                                                     "images/family/FAMILY_PEETERS_Marie_01.jpg",
                                                     "images/originals/PEETERS Kind_01.jpg",
                                                     "images/originals/PEETERS Marie_01.jpg", "scan.jpg"}));

  ASSERT_TRUE(call(state, "undo").starts_with("ok:"));
  EXPECT_EQ(tree_of(state), kTree);
  EXPECT_EQ(history_of(state).undo, 0U);
  // The save had emptied the redo stack, so this one entry is the save just undone.
  EXPECT_EQ(history_of(state).redo, 1U);
}

TEST(FamilyPhotoCommands, HintsAndListsAnswerTheirRecords) {
  const TempDir dir;
  AppState state;
  EXPECT_EQ(call(state, "family_hints", R"({"xrefs":[]})"), "err:no file open");
  EXPECT_EQ(call(state, "list_family_photos"), "err:no file open");
  open_in(state, dir);
  // The 1920 comes from the birth of I1, the null end from the lack of any death date. I3 is
  // reached through I2 and, having no dates, cannot fall outside the period.
  EXPECT_EQ(call(state, "family_hints", R"({"xrefs":["@I2@","@I1@"]})"),
            R"(ok:[{"from":1920,"to":null,"conflict":false},[{"xref":"@I3@","given":"Kind","surname":"Peeters",)"
            R"("sex":"","birth":"","death":"","birth_year":null,"death_year":null,"photo":null}]])");
  EXPECT_EQ(call(state, "family_hints", R"({"xrefs":[]})"), R"(ok:[{"from":null,"to":null,"conflict":false},[]])");
  const std::string listed = call(state, "list_family_photos");
  ASSERT_TRUE(listed.starts_with("ok:[{\"xref\":\"@O1@\",\"file\":\"images/family/FAMILY_PEETERS_Jan_01.jpg\""))
      << listed;
  EXPECT_NE(listed.find(R"("quality":["file missing"],)"), std::string::npos) << listed;
  // O1 is the only family photo and I1 is tagged on it, so both commands must give the same text.
  EXPECT_EQ(call(state, "family_photos_of", R"({"xref":"@I1@"})"), listed);
  EXPECT_EQ(call(state, "family_photos_of", R"({"xref":"@F1@"})"), "ok:[]");
  EXPECT_EQ(history_of(state).undo, 0U);
  EXPECT_EQ(history_of(state).redo, 1U);
}

// A file of 3 GB that starts with "BM", named as a family photo, marks only
// itself as unreadable; the list goes on with the other photos. The process
// may take no more than a gigabyte meanwhile.
TEST(FamilyPhotoCommands, AnUnreadablePhotoMarksOnlyItselfInTheList) {
  const TempDir dir;
  fs::create_directories(dir / "images/family");
  virelda::testing::make_sparse_file(dir / "images/family/groot.bmp", 3 * virelda::testing::kGiB, "BM");
  fs::copy_file(testing::fixture("photo.png"), dir / "images/family/goed.png");
  AppState state;
  app::testing::open_tree(state,
                          "0 HEAD\n"
                          "0 @O1@ OBJE\n1 FILE images/family/groot.bmp\n1 _KIND FAMILY_PHOTO\n"
                          "0 @O2@ OBJE\n1 FILE images/family/goed.png\n1 _KIND FAMILY_PHOTO\n0 TRLR\n");
  state.open_project->path = dir / "tree.ged";
  // Set only after the tree is open, and in force until the test ends; reading the 3 GiB file into
  // memory would go past it.
  const virelda::testing::MemoryCap cap(virelda::testing::kGiB);
  const std::string listed = call(state, "list_family_photos");
  ASSERT_TRUE(listed.starts_with("ok:")) << listed;
  const app::json photos = app::json::parse(listed.substr(3));
  ASSERT_EQ(photos.size(), 2U);
  // In the order of their files.
  EXPECT_EQ(photos[0]["xref"], "@O2@");
  // goed.png sorts before groot.bmp, so the second record comes first.
  EXPECT_EQ(photos[0]["width"], 400);
  EXPECT_EQ(photos[0]["height"], 300);
  EXPECT_EQ(photos[1]["xref"], "@O1@");
  // The file is there but gives no size, unlike a missing one, which the list marks "file
  // missing".
  EXPECT_EQ(photos[1]["exists"], true);
  EXPECT_EQ(photos[1]["width"], 0);
  EXPECT_EQ(photos[1]["quality"], app::json::parse(R"(["cannot read the photo"])"));
}

TEST(FamilyPhotoCommands, ArgumentsAreReadInOrderAndTheFirstFaultIsNamed) {
  // No tree is opened, yet the answers name argument faults: arguments are checked before an open
  // file is required.
  AppState state;
  const std::string bad = "err:invalid args ";
  struct Case {
    const char* args;
    std::string answer;
  };
  // Several cases hold more than one fault, and the one named follows the order source, existing,
  // tags, date. Leaving out `existing` is no fault, as the cases that go on to complain about
  // `tags` show. Tags and rectangles may be written as objects or as arrays.
  const Case cases[] = {
      {R"({"existing":5,"tags":5})",
       bad + "`source` for command `save_family_photo`: command save_family_photo missing required key source"},
      {R"({"source":"x","existing":5,"tags":5})",
       bad + "`existing` for command `save_family_photo`: invalid type: integer `5`, expected a string"},
      {R"({"source":"x","tags":[{"xref":"@I1@","rect":[1,2,3]}],"date":""})",
       bad + "`tags` for command `save_family_photo`: invalid length 3, expected struct Rect with 4 elements"},
      {R"({"source":"x","tags":[{"rect":[1,2,3,4]}],"date":""})",
       bad + "`tags` for command `save_family_photo`: missing field `xref`"},
      {R"({"source":"x","tags":[["@I1@"]],"date":""})",
       bad + "`tags` for command `save_family_photo`: invalid length 1, expected struct TagIn with 2 elements"},
      {R"({"source":"x","tags":[{"xref":"@I1@","rect":{"x":-1,"y":0,"w":1,"h":1}}],"date":""})",
       bad + "`tags` for command `save_family_photo`: invalid value: integer `-1`, expected u32"},
      {R"({"source":"x","existing":null,"tags":[]})",
       bad + "`date` for command `save_family_photo`: command save_family_photo missing required key date"},
      {R"({"source":"x\u0000y","tags":[],"date":""})", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const std::string answered = call(state, "save_family_photo", c.args);
    // An empty expected answer stands for the NUL case, where only the argument blamed is checked
    // and not the wording after it.
    if (c.answer.empty()) {
      EXPECT_TRUE(answered.starts_with(bad + "`source`")) << answered;
    } else {
      EXPECT_EQ(answered, c.answer);
    }
  }
}

}  // namespace
}  // namespace virelda::media
