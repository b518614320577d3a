/*
 * Drives the photo commands by name with JSON arguments, as a caller of the program would, and
 * checks the answer, the tree's records, the undo history and the files written. Most tests start
 * from a tree with one person, whose path is set inside a temporary folder because pictures are
 * stored beside the tree. Refused edits must leave tree and history as they were; accepted ones
 * add one undo step. The remaining tests look at the stored pixels, the limits on where files may
 * go and how they may be named, and the thumbnail folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/app_commands.hpp"
#include "app/edit_fixture.hpp"
#include "image_checks.hpp"
#include "media/image_decode.hpp"
#include "media/media_commands.hpp"
#include "support/command_calls.hpp"
#include "support/language.hpp"
#include "support/temp_dir.hpp"

namespace virelda::media {
namespace {

namespace fs = std::filesystem;
using app::AppState;
using app::testing::History;
using app::testing::history_of;
using testing::filled;
using virelda::testing::TempDir;

// The app's own commands are included as well because one test calls `undo`.
const virelda::testing::CommandCalls call{media_commands, app::app_commands};

constexpr const char* kTree = "0 HEAD\n0 @I1@ INDI\n1 NAME Jan /Jansen/\n0 TRLR\n";

// The tree in `dir`, counted as saved, with an undone edit on its redo stack.
void open_in(AppState& state, const TempDir& dir) {
  app::testing::open_tree(state, kTree);
  state.open_project->path = dir / "tree.ged";
  // The waiting redo step makes a wrongly recorded edit visible, since a successful edit empties
  // the redo stack.
  state.open_project->redo.push_back(store::Snapshot{state.open_project->doc, std::nullopt});
}

TEST(PhotoCommands, ARefusedEditLeavesTheTreeUndoRedoAndTheChangedFlag) {
  // Each row is a command, its arguments and the expected answer; nullptr means that only the
  // "err:" prefix is checked. The rows fail for different reasons: an unknown person, no model
  // file, a damaged picture, an unknown phase, a missing source and forbidden characters in a
  // title. The removeBg row counts on no model being found while the state names no resource
  // folder.
  const char* const cases[][3] = {
      {"save_portrait",
       R"({"owner":"@I2@","path":"$FIX/photo.jpg","rect":[0,0,9,9],"kind":"","removeBg":false,"from":"@O1@"})",
       "err:person not found"},
      {"save_portrait",
       R"({"owner":"@I1@","path":"$FIX/photo.jpg","rect":[0,0,9,9],"kind":"","removeBg":true,"from":null})",
       "err:background removal model not found"},
      {"save_portrait",
       R"({"owner":"@I1@","path":"$FIX/truncated.jpg","rect":[0,0,9,9],"kind":"","removeBg":false,"from":null})",
       nullptr},
      {"save_portrait",
       R"({"owner":"@I1@","path":"$FIX/photo.jpg","rect":[0,0,9,9],"kind":"","removeBg":false,"from":null,)"
       R"("phase":"Teen"})",
       "err:unknown life phase: Teen"},
      {"link_existing_image", R"({"owner":"@I1@","source":"$DIR/missing.jpg","kind":"","title":null})",
       "err:copying: No such file or directory"},
      {"link_existing_image", R"({"owner":"@I2@","source":"$FIX/photo.jpg","kind":"","title":null})",
       "err:person not found"},
      {"link_existing_image", R"({"owner":"@I1@","source":"$FIX/photo.jpg","kind":"","title":"Jan\u0000"})",
       "err:control character not allowed in title"},
      {"link_existing_image", R"({"owner":"@I1@","source":"$FIX/photo.jpg","kind":"","title":"a\nb"})",
       "err:line break not allowed in title"},
  };
  for (const auto& [command, arguments, answer] : cases) {
    SCOPED_TRACE(arguments);
    // A fresh folder and state per row, so nothing left by one refusal can influence the next.
    const TempDir dir;
    AppState state;
    open_in(state, dir);
    const History before = history_of(state);
    const std::string answered = call(state, command, filled(arguments, dir.path()));
    if (answer != nullptr) {
      EXPECT_EQ(answered, answer);
    }
    EXPECT_TRUE(answered.starts_with("err:")) << answered;
    EXPECT_EQ(app::testing::tree_of(state), kTree);
    // The history holds the undo count, the redo count and the changed flag. Comparing it whole
    // shows that the redo step from open_in survived and that the tree still counts as saved.
    EXPECT_EQ(history_of(state), before);
  }
}

TEST(PhotoCommands, EachSavedPortraitOrLinkIsOneUndoStep) {
  const TempDir dir;
  AppState state;
  open_in(state, dir);
  // An empty kind is stored as PORTRAIT. The tree has no record @O9@, yet `from` is accepted and
  // written to _FROM as given.
  EXPECT_EQ(call(state, "save_portrait",
                 filled(R"({"owner":"@I1@","path":"$FIX/photo.jpg","rect":[0,0,9,9],"kind":"","removeBg":false,)"
                        R"("from":"@O9@"})",
                        dir.path())),
            R"(ok:{"obje":"@O1@","file":"images/JANSEN Jan_01.jpg","original":"images/originals/JANSEN Jan_01.jpg"})");
  // One step to undo, and the redo step from open_in is gone.
  EXPECT_EQ(history_of(state), (History{1, 0, true}));
  EXPECT_EQ(app::testing::record_of(state, "@O1@"),
            "0 @O1@ OBJE\n1 FILE images/JANSEN Jan_01.jpg\n1 FORM JPEG\n1 TITL JANSEN Jan_01\n1 _KIND PORTRAIT\n"
            "1 _ORIG images/originals/JANSEN Jan_01.jpg\n1 _FROM @O9@\n");
  // A linked picture keeps its format, gets no separate original and so has no _ORIG line. Its
  // number is 02 although the extension differs from that of the first picture. Without a title,
  // the file name minus its extension is used.
  EXPECT_EQ(call(state, "link_existing_image",
                 filled(R"({"owner":"@I1@","source":"$FIX/photo.gif","kind":"PORTRAIT","title":null})", dir.path())),
            R"(ok:"@O2@")");
  EXPECT_EQ(history_of(state), (History{2, 0, true}));
  EXPECT_EQ(app::testing::record_of(state, "@O2@"),
            "0 @O2@ OBJE\n1 FILE images/JANSEN Jan_02.gif\n1 FORM GIF\n1 TITL JANSEN Jan_02\n1 _KIND PORTRAIT\n");
  // Only the first picture is marked _PRIM; linking a second one leaves that mark where it is.
  EXPECT_EQ(app::testing::record_of(state, "@I1@"),
            "0 @I1@ INDI\n1 NAME Jan /Jansen/\n1 OBJE @O1@\n2 _PRIM Y\n1 OBJE @O2@\n");
}

// Saving a portrait with its life phase is one act: the record gets its
// phase in the same step, and one Undo takes the whole save back.
TEST(PhotoCommands, APortraitWithItsPhaseIsOneUndoStep) {
  const TempDir dir;
  AppState state;
  open_in(state, dir);
  const std::string before = app::testing::tree_of(state);
  // The phase is sent with spaces around it and stored trimmed, as the _PHASE line below shows.
  EXPECT_EQ(call(state, "save_portrait",
                 filled(R"({"owner":"@I1@","path":"$FIX/photo.jpg","rect":[0,0,9,9],"kind":"PORTRAIT",)"
                        R"("removeBg":false,"from":null,"phase":" Youth "})",
                        dir.path())),
            R"(ok:{"obje":"@O1@","file":"images/JANSEN Jan_01.jpg","original":"images/originals/JANSEN Jan_01.jpg"})");
  EXPECT_EQ(history_of(state), (History{1, 0, true}));
  EXPECT_EQ(app::testing::record_of(state, "@O1@"),
            "0 @O1@ OBJE\n1 FILE images/JANSEN Jan_01.jpg\n1 FORM JPEG\n1 TITL JANSEN Jan_01\n1 _KIND PORTRAIT\n"
            "1 _PHASE Youth\n1 _ORIG images/originals/JANSEN Jan_01.jpg\n");
  ASSERT_TRUE(call(state, "undo").starts_with("ok:"));
  // Were the phase a step of its own, a single undo would leave the portrait record behind.
  EXPECT_EQ(app::testing::tree_of(state), before);
  EXPECT_EQ(history_of(state).undo, 0U);
  // This is the save itself, now waiting to be redone; the step from open_in was already dropped
  // by the save.
  EXPECT_EQ(history_of(state).redo, 1U);
}

// A portrait cut from a PNG with transparent parts is kept as JPEG, which has
// no transparency: those parts are white in the picture and in its original,
// not the black (or any colour) the pixels store.
TEST(PhotoCommands, ATransparentPortraitIsKeptOnWhite) {
  const TempDir dir;
  AppState state;
  open_in(state, dir);
  // alpha.png: the left half transparent with red stored, the right half blue.
  ASSERT_EQ(call(state, "save_portrait",
                 filled(R"({"owner":"@I1@","path":"$FIX/alpha.png","rect":[0,0,40,30],"kind":"","removeBg":false,)"
                        R"("from":null})",
                        dir.path())),
            R"(ok:{"obje":"@O1@","file":"images/JANSEN Jan_01.jpg","original":"images/originals/JANSEN Jan_01.jpg"})");
  for (const char* file : {"images/JANSEN Jan_01.jpg", "images/originals/JANSEN Jan_01.jpg"}) {
    SCOPED_TRACE(file);
    const auto saved = decode_image(dir / file);
    ASSERT_TRUE(saved) << saved.error();
    // The rectangle is 40 x 30, so x = 5 lies well inside the transparent half and x = 35 inside
    // the blue one, both away from the border where JPEG blurs the colours.
    const std::vector<double> left = saved->getpoint(5, 15);
    const std::vector<double> right = saved->getpoint(35, 15);
    // Three bands mean that no alpha band is left.
    ASSERT_EQ(left.size(), 3U);
    // The stored red would also give 255 in the first band; it is green and blue that tell white
    // from red. The tolerance of 6 allows for JPEG's losses.
    for (double band : left) EXPECT_NEAR(band, 255, 6);
    EXPECT_NEAR(right[2], 255, 6);
    // Blue without red shows that the opaque half kept its colour and was not whitened too.
    EXPECT_NEAR(right[0], 0, 6);
  }
}

TEST(PhotoCommands, FilesAreWrittenOnlyInsideTheFamilyTreeFolder) {
  const TempDir dir;
  const TempDir outside;
  fs::create_directory(dir / "tree");
  // "images" leads out of the tree folder.
  fs::create_directory_symlink(outside.path(), dir / "tree" / "images");
  AppState state;
  app::testing::open_tree(state, kTree);
  // The tree lies one level down, so the family tree folder is `tree`, not the whole temporary
  // folder.
  state.open_project->path = dir / "tree" / "tree.ged";
  const std::string refused = dir.path().string() + "/tree/images/";
  // The portrait is refused at its original, and the message names the path as it runs through the
  // link, not the place the link leads to.
  EXPECT_EQ(call(state, "save_portrait",
                 filled(R"({"owner":"@I1@","path":"$FIX/photo.jpg","rect":[0,0,9,9],"kind":"","removeBg":false,)"
                        R"("from":null})",
                        dir.path())),
            "err:" + refused + "originals/JANSEN Jan_01.jpg is outside the family tree folder");
  EXPECT_EQ(call(state, "link_existing_image",
                 filled(R"({"owner":"@I1@","source":"$FIX/photo.jpg","kind":"","title":null})", dir.path())),
            "err:" + refused + "JANSEN Jan_01.jpg is outside the family tree folder");
  // Refusing is not enough: not even an empty `originals` folder may have been created behind the
  // link.
  EXPECT_TRUE(fs::is_empty(outside.path()));
  // This tree was opened without open_in, so there is no redo step to preserve.
  EXPECT_EQ(history_of(state), (History{0, 0, false}));
}

// A name far longer than a file system takes in one file name: the
// portrait's name is cut to fit, never inside a character.
TEST(PhotoCommands, APersonWithAVeryLongNameStillGetsPortraits) {
  const TempDir dir;
  AppState state;
  std::string surname;
  // The surname comes to 20,000 bytes, against the 255 that common Linux file systems allow for
  // one name.
  for (int i = 0; i < 10'000; ++i) surname += "\u00eb";  // ë, two bytes each
  app::testing::open_tree(state, "0 HEAD\n0 @I1@ INDI\n1 NAME Jan /" + surname + "/\n0 TRLR\n");
  state.open_project->path = dir / "tree.ged";
  const std::string portrait =
      call(state, "save_portrait",
           filled(R"({"owner":"@I1@","path":"$FIX/photo.jpg","rect":[0,0,9,9],"kind":"","removeBg":false,"from":null})",
                  dir.path()));
  // Only the start of the answer is printed, since it could contain the huge name.
  ASSERT_TRUE(portrait.starts_with("ok:")) << portrait.substr(0, 300);
  EXPECT_EQ(call(state, "link_existing_image",
                 filled(R"({"owner":"@I1@","source":"$FIX/photo.gif","kind":"GRAVESTONE","title":null})", dir.path())),
            R"(ok:"@O2@")");
  std::vector<std::string> names;
  // Three files are expected: the portrait, its original and the linked gravestone. The
  // regular-file check leaves out the `originals` folder, which is itself an entry of `images`.
  for (const fs::path& folder : {dir / "images", dir / "images" / "originals"}) {
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    }
  }
  ASSERT_EQ(names.size(), 3U);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_LE(name.size(), 255U);
    // The surname is put in capitals, so ë becomes Ë, still two bytes long.
    EXPECT_TRUE(name.starts_with("\u00cb\u00cb\u00cb")) << name.substr(0, 20);
    // The number and the extension must survive the cut, so the name in front of them is what gets
    // shortened. Gravestones count on their own, hence GR01 and not 02.
    EXPECT_TRUE(name.ends_with("_01.jpg") || name.ends_with("_GR01.gif"));
  }
}

TEST(PhotoCommands, TheThumbnailCacheOfAnUnsavedTreeLiesInTheCurrentFolder) {
  const TempDir dir;
  // The current folder belongs to the whole process. It is put back before the first ASSERT,
  // because a failing ASSERT leaves the test at once and later tests would then run in a deleted
  // folder.
  const fs::path before = fs::current_path();
  fs::current_path(dir.path());
  AppState state;
  app::testing::open_tree(state, kTree);
  const std::string answer = call(state, "get_thumbnail", filled(R"({"path":"$FIX/photo.png","max":20})", dir.path()));
  fs::current_path(before);
  ASSERT_TRUE(answer.starts_with("ok:\"data:image/jpeg;base64,")) << answer;
  // Exactly one entry: the thumbnail was stored in the current folder's .thumbs.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / ".thumbs"), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace virelda::media
