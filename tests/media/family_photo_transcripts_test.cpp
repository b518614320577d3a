// The family-photo commands as a user drives them through the built
// virelda-cmd: hints while tagging, saving with names and tags, the quality
// warnings, the lists, deleting, undo, and the answers to bad arguments.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cmd_session.hpp"
#include "support/fed_fifo.hpp"
#include "support/temp_dir.hpp"
#include "test_pictures.hpp"

namespace virelda::media {
namespace {

namespace fs = std::filesystem;
using testing::run_rows;
using testing::Session;
using virelda::testing::TempDir;

// Jan and Marie with their children Piet and Anna; Marie's mother died before
// Marie was born. @O1@ is a portrait.
constexpr const char* kTree =
    "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Jan /Peeters/\n1 BIRT\n2 DATE 1920\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Marie /Claes/\n1 BIRT\n2 DATE 1922\n1 DEAT\n2 DATE 1990\n1 FAMS @F1@\n1 FAMC @F2@\n"
    "0 @I3@ INDI\n1 NAME Piet /Peeters/\n1 BIRT\n2 DATE 1950\n1 FAMC @F1@\n"
    "0 @I4@ INDI\n1 NAME Anna /Peeters/\n1 BIRT\n2 DATE 1945\n1 FAMC @F1@\n"
    "0 @I5@ INDI\n1 NAME Oma /Claes/\n1 DEAT\n2 DATE 1910\n1 FAMS @F2@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 CHIL @I4@\n"
    "0 @F2@ FAM\n1 WIFE @I5@\n1 CHIL @I2@\n"
    "0 @O1@ OBJE\n1 FILE portret.jpg\n1 FORM JPEG\n1 _KIND PORTRAIT\n"
    "0 TRLR\n";

// These are macros for raw string literals because the compiler joins neighbouring literals, which
// lets a row be spliced into the expected JSON; a constexpr pointer could not be. The values
// follow kTree: a date gives its text and its year as a number, a missing one an empty text and a
// null year.
#define ROW_JAN \
  R"({"xref":"@I1@","given":"Jan","surname":"Peeters","sex":"","birth":"1920","death":"","birth_year":1920,"death_year":null,"photo":null})"
// Marie sets both ends of the expected estimate: the later birth of the couple, 1922 against Jan's
// 1920, and her death in 1990. Tagged alone she gives the same period.
#define ROW_MARIE \
  R"({"xref":"@I2@","given":"Marie","surname":"Claes","sex":"","birth":"1922","death":"1990","birth_year":1922,"death_year":1990,"photo":null})"
// Piet is expected before Anna although he was born five years later: the hints follow the order
// of the CHIL lines in @F1@, not the birth years.
#define ROW_PIET \
  R"({"xref":"@I3@","given":"Piet","surname":"Peeters","sex":"","birth":"1950","death":"","birth_year":1950,"death_year":null,"photo":null})"
// Both children were born within 1922–1990 and are suggested. Oma died in 1910, before 1922, so no
// row for her is expected.
#define ROW_ANNA \
  R"({"xref":"@I4@","given":"Anna","surname":"Peeters","sex":"","birth":"1945","death":"","birth_year":1945,"death_year":null,"photo":null})"

// The rows share one session and depend on their order: the first save creates @O2@, the second
// edits it, the third creates @O3@, and undo takes back the deletion of @O2@. A save or delete put
// in between can shift the xrefs, the numbered file names or the step that undo reverts. "<any>"
// leaves a value open.
TEST(FamilyPhotoTranscripts, TagHintSaveListDeleteAndUndo) {
  const TempDir dir;
  // The portrait @O1@ is already in the tree, so new records start at @O2@ and the status counts
  // two media after the first save.
  dir.write("tree.ged", kTree);
  // 1200 × 1000 pixels make 1.2 MP, which draws the resolution warning, and an even grey has no
  // edges, hence sharpness 0 against the limit of 40. The capital extension must come back as .jpg
  // in the stored name.
  testing::save_picture(testing::flat_grey(1200, 1000, 128), dir / "scan.JPG", "jpg");
  // 1600 × 1200 pixels make 1.92 MP and the blocks supply edges, so `quality` is expected to be
  // empty for this picture.
  testing::save_picture(testing::block_picture(1600, 1200), dir / "other.png");
  Session session(dir);
  // Tags come in two shapes, an object with `xref` and `rect` and a pair with the rectangle as
  // [x,y,w,h]; the reply uses the object for both. The date " 1921 " is trimmed and draws a
  // warning, being one year before 1922. Marie's 100×500 crop is reported, Jan's 300×300 is not.
  // The full list expects @O3@ first but Marie's list @O2@, so both orders are pinned.
  run_rows(
      session, dir,
      {
          {"open_gedcom", R"({"path":"$DIR/tree.ged"})", R"({"ok":"<any>"})"},
          // Hints: the children met through both parents; the grandmother
          // died before the photo can have been taken.
          {"family_hints", R"({"xrefs":["@I1@","@I2@"]})",
           R"({"ok":[{"from":1922,"to":1990,"conflict":false},[)" ROW_PIET "," ROW_ANNA "]]}"},
          {"family_hints", R"({"xrefs":["@F1@","@I9@"]})", R"({"ok":[{"from":null,"to":null,"conflict":false},[]]})"},

          // A new photo: named after the surname of the eldest, tags that name
          // no person passed over, the warnings of the picture, the crops, the
          // date.
          {"save_family_photo",
           R"({"source":"$DIR/scan.JPG","existing":null,"tags":[{"xref":"@I1@","rect":{"x":0,"y":0,"w":300,"h":300}},)"
           R"(["@I2@",[400,0,100,500]],["@F1@",[0,0,1,1]],["@I99@",[0,0,1,1]]],"date":" 1921 "})",
           R"({"ok":{"xref":"@O2@","file":"images/family/FAMILY_PEETERS_Jan_01.jpg",)"
           R"("path":"$DIR/images/family/FAMILY_PEETERS_Jan_01.jpg","exists":true,"title":"FAMILY_PEETERS_Jan_01",)"
           R"("date":"1921","width":1200,"height":1000,"tags":[{"person":)" ROW_JAN
           R"(,"rect":{"x":0,"y":0,"w":300,"h":300}},{"person":)" ROW_MARIE
           R"(,"rect":{"x":400,"y":0,"w":100,"h":500}}],"estimate":{"from":1922,"to":1990,"conflict":false},)"
           R"j("quality":["low resolution (1200×1000, 1.2 MP)","blurred (sharpness 0, should be above 40)",)j"
           R"j("CLAES Marie: crop very small (100×500 px)","date 1921 is outside the estimated period 1922–1990"],)j"
           R"("missing":[)" ROW_PIET "," ROW_ANNA "]}}"},
          {"get_status", "{}",
           R"({"ok":{"path":"<any>","file_name":"tree.ged","dirty":true,"can_undo":true,)"
           R"("can_redo":false,"individuals":5,"families":2,"media":2,"encoding":"UTF-8",)"
           R"("migrated":0,"ages":0,"revision":"<any>","v551":true,"findings":[]}})"},

          // Saved again with Marie alone: Jan loses his tag, the empty date goes.
          {"save_family_photo", R"({"source":"","existing":"@O2@","tags":[["@I2@",[0,0,600,600]]],"date":""})",
           R"({"ok":{"xref":"@O2@","file":"images/family/FAMILY_PEETERS_Jan_01.jpg","path":"<any>","exists":true,)"
           R"("title":"FAMILY_PEETERS_Jan_01","date":"","width":1200,"height":1000,"tags":[{"person":)" ROW_MARIE
           R"(,"rect":{"x":0,"y":0,"w":600,"h":600}}],"estimate":{"from":1922,"to":1990,"conflict":false},)"
           R"j("quality":["low resolution (1200×1000, 1.2 MP)","blurred (sharpness 0, should be above 40)"],)j"
           R"("missing":"<any>"}})"},
          // A portrait is no family photo to edit: a new one is stored.
          {"save_family_photo",
           R"({"source":"$DIR/other.png","existing":"@O1@","tags":[["@I2@",[0,0,800,800]]],"date":""})",
           R"({"ok":{"xref":"@O3@","file":"images/family/FAMILY_CLAES_Marie_01.png","path":"<any>","exists":true,)"
           R"("title":"FAMILY_CLAES_Marie_01","date":"","width":1600,"height":1200,"tags":"<any>","estimate":"<any>",)"
           R"("quality":[],"missing":"<any>"}})"},

          {"list_family_photos", "{}",
           R"({"ok":[{"xref":"@O3@","file":"images/family/FAMILY_CLAES_Marie_01.png",)"
           R"("path":"<any>","exists":true,"title":"<any>","date":"","width":1600,)"
           R"("height":1200,"tags":"<any>","estimate":"<any>","quality":[],"missing":"<any>"},)"
           R"({"xref":"@O2@","file":"images/family/FAMILY_PEETERS_Jan_01.jpg","path":"<any>",)"
           R"("exists":true,"title":"<any>","date":"","width":1200,"height":1000,"tags":"<any>",)"
           R"("estimate":"<any>","quality":"<any>","missing":"<any>"}]})"},
          {"family_photos_of", R"({"xref":"@I1@"})", R"({"ok":[]})"},

          // Only a family photo is deleted; with it go the links, not the file.
          {"delete_family_photo", R"({"obje":"@O1@"})", R"({"err":"family photo not found"})"},
          {"delete_family_photo", R"({"obje":"@O2@"})", R"({"ok":null})"},
          {"list_family_photos", "{}",
           R"({"ok":[{"xref":"@O3@","file":"<any>","path":"<any>","exists":true,)"
           R"("title":"<any>","date":"","width":1600,"height":1200,"tags":"<any>",)"
           R"("estimate":"<any>","quality":[],"missing":"<any>"}]})"},
          {"undo", "{}", R"({"ok":"<any>"})"},
          {"family_photos_of", R"({"xref":"@I2@"})",
           R"({"ok":[{"xref":"@O2@","file":"<any>","path":"<any>","exists":true,"title":"<any>","date":"",)"
           R"("width":1200,"height":1000,"tags":"<any>","estimate":"<any>","quality":"<any>","missing":"<any>"},)"
           R"({"xref":"@O3@","file":"<any>","path":"<any>","exists":true,"title":"<any>","date":"","width":1600,)"
           R"("height":1200,"tags":"<any>","estimate":"<any>","quality":[],"missing":"<any>"}]})"},
      });
  // The record that undo brings back points to this file, so deleting must have left it in place.
  EXPECT_TRUE(fs::exists(dir / "images/family/FAMILY_PEETERS_Jan_01.jpg"));
  // Two pictures were stored, so two entries are expected: saving @O2@ again with other tags must
  // not add a third. The default-constructed iterator marks the end of the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / ".thumbs"), fs::directory_iterator()), 2);  // the quality caches
}

// The last row is the proof: after the refused calls the status still shows one medium, the
// portrait, with no unsaved change and nothing to undo. A save that added its record before
// copying the source would show up there.
TEST(FamilyPhotoTranscripts, BadArgumentsAndUnreadableSourcesLeaveTheTreeAsItWas) {
  const TempDir dir;
  // The tree is on disk from the start, yet the first row expects "no file open": what counts is
  // that open_gedcom has run in this session.
  dir.write("tree.ged", kTree);
  // The folder has a picture's extension, so its name gives no ground to refuse it.
  fs::create_directory(dir / "folder.jpg");
  // The pipe is fed the bytes of a photo fixture, so the refusal has to rest on the kind of file,
  // not on its name or content.
  const virelda::testing::FedFifo fifo(dir / "pipe.jpg", virelda::testing::read_file(testing::fixture("photo.jpg")));
  Session session(dir);
  const std::string invalid = R"({"err":"invalid args `)";
  // No x.jpg is created, yet the rows that use it expect an error about `tags`: arguments are
  // decoded before the source is touched. A fault deep inside a tag is still reported under the
  // name `tags`. The row with missing.jpg names the portrait as existing and fails on the source
  // all the same, because a portrait is not edited but leads to a new photo.
  run_rows(
      session, dir,
      {
          {"family_hints", R"({"xrefs":[]})", R"({"err":"no file open"})"},
          {"open_gedcom", R"({"path":"$DIR/tree.ged"})", R"({"ok":"<any>"})"},
          {"save_family_photo", R"({"source":"$DIR/pipe.jpg","existing":null,"tags":[],"date":""})",
           R"({"err":"copying: not a regular file"})"},
          {"save_family_photo", R"({"source":"$DIR/folder.jpg","existing":null,"tags":[],"date":""})",
           R"({"err":"copying: Is a directory"})"},
          {"save_family_photo", R"({"source":"$DIR/missing.jpg","existing":"@O1@","tags":[],"date":""})",
           R"({"err":"copying: No such file or directory"})"},
          {"save_family_photo", R"({"source":"$DIR/x.jpg","existing":null,"tags":{"xref":"@I1@"},"date":""})",
           R"({"err":"invalid args `tags` for command `save_family_photo`: invalid type: map, expected a sequence"})"},
          {"save_family_photo", R"({"source":"$DIR/x.jpg","existing":null,"tags":[["@I1@",[1,2,3,4,5]]],"date":""})",
           R"({"err":"invalid args `tags` for command `save_family_photo`: invalid length 5, expected fewer elements in array"})"},
          {"save_family_photo", R"({"source":"$DIR/x.jpg","existing":null,"tags":[[7,[1,2,3,4]]],"date":""})",
           R"({"err":"invalid args `tags` for command `save_family_photo`: invalid type: integer `7`, expected a string"})"},
          {"save_family_photo", R"({"source":"$DIR/x.jpg","existing":null,"tags":[["@I1@",[1.5,2,3,4]]],"date":""})",
           R"({"err":"invalid args `tags` for command `save_family_photo`: invalid type: floating point `1.5`, expected u32"})"},
          {"delete_family_photo", "{}",
           R"({"err":"invalid args `obje` for command `delete_family_photo`: command delete_family_photo missing required key obje"})"},
          {"family_photos_of", R"({"xref":null})",
           R"({"err":"invalid args `xref` for command `family_photos_of`: invalid type: null, expected a string"})"},
          {"get_status", "{}",
           R"({"ok":{"path":"<any>","file_name":"tree.ged","dirty":false,"can_undo":false,)"
           R"("can_redo":false,"individuals":5,"families":2,"media":1,"encoding":"UTF-8",)"
           R"("migrated":0,"ages":0,"revision":"<any>","v551":true,"findings":[]}})"},
      });
}

}  // namespace
}  // namespace virelda::media
