// The photo commands as a user drives them: the built virelda-cmd, one JSON
// line in and its answer out, each answer awaited before the next call so the
// tables read as the order of a session. Pictures come from
// make_image_fixtures.sh; what the program writes is checked with identify.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cmd_session.hpp"
#include "image_checks.hpp"
#include "support/fed_fifo.hpp"
#include "support/temp_dir.hpp"

namespace virelda::media {
namespace {

namespace fs = std::filesystem;
using hosts::testing::json;
using testing::run_rows;
using testing::Session;
using virelda::testing::TempDir;

// load_photo brings the longer side to 1600: 4000 x 3000 times 0.4 gives 1600 x 1200. The reported
// scale is the rounded preview width over the photo width, so 40 x 60 becomes 1067 x 1600 with
// 1067 / 40 = 26.675, not 1600 / 60. Crops shrink to 700 but do not grow: 1400 x 700 gives 700 x
// 350, while 300 x 200 stays.
TEST(PhotoTranscripts, PreviewsOfThePhotoAndOfRectanglesNeedNoTree) {
  const TempDir dir;
  Session session(dir);
  // The clamping rows count on this picture being 4000 x 3000: at 3900,2950 only 100 x 50 pixels
  // remain of 500 x 500, a rectangle of size 0 still gives one pixel, and x = 5000 leaves a single
  // column.
  fs::copy_file(testing::fixture("large.jpg"), dir / "photo.jpg");
  // A row is a command, its arguments and the expected answer, optionally followed by the member
  // that holds a picture and what that picture must be. No tree is opened, so get_thumbnail in the
  // last row is refused while the other two commands work.
  run_rows(
      session, dir,
      {
          // Preview sizes and scale: the longer side touches 1600, small photos grow.
          {"load_photo", R"({"path":"$FIX/large.jpg"})",
           R"({"ok":{"path":"$FIX/large.jpg","width":4000,"height":3000,"preview":"<any>","scale":0.4}})", "preview",
           "JPEG 1600x1200 srgb"},
          {"load_photo", R"({"path":"$FIX/small.jpg"})",
           R"({"ok":{"path":"$FIX/small.jpg","width":1000,"height":800,"preview":"<any>","scale":1.6}})", "preview",
           "JPEG 1600x1280 srgb"},
          {"load_photo", R"({"path":"$FIX/wide.jpg"})",
           R"({"ok":{"path":"$FIX/wide.jpg","width":3000,"height":1000,"preview":"<any>","scale":0.53333336}})",
           "preview", "JPEG 1600x533 srgb"},
          {"load_photo", R"({"path":"$FIX/orient-6.jpg"})",
           R"({"ok":{"path":"$FIX/orient-6.jpg","width":40,"height":60,"preview":"<any>","scale":26.675}})", "preview",
           "JPEG 1067x1600 srgb"},
          {"load_photo", R"({"path":"$FIX//./alpha.png"})",
           R"({"ok":{"path":"$FIX//./alpha.png","width":40,"height":30,"preview":"<any>","scale":40.0}})", "preview",
           "JPEG 1600x1200 srgb"},

          // Crop previews: at most 700 a side, clamped into the photo.
          {"crop_preview", R"({"path":"$DIR/photo.jpg","rect":{"x":0,"y":0,"w":300,"h":200},"removeBg":false})",
           R"({"ok":{"original":"<any>","cutout":null}})", "original", "JPEG 300x200 srgb"},
          {"crop_preview", R"({"path":"$DIR/photo.jpg","rect":[100,100,1400,700],"removeBg":false})",
           R"({"ok":{"original":"<any>","cutout":null}})", "original", "JPEG 700x350 srgb"},
          {"crop_preview", R"({"path":"$DIR/photo.jpg","rect":[0,0,700,700],"removeBg":false})",
           R"({"ok":{"original":"<any>","cutout":null}})", "original", "JPEG 700x700 srgb"},
          {"crop_preview", R"({"path":"$DIR/photo.jpg","rect":[3900,2950,500,500],"removeBg":false})",
           R"({"ok":{"original":"<any>","cutout":null}})", "original", "JPEG 100x50 srgb"},
          {"crop_preview", R"({"path":"$DIR/photo.jpg","rect":[10,10,0,0],"removeBg":false})",
           R"({"ok":{"original":"<any>","cutout":null}})", "original", "JPEG 1x1 srgb"},
          {"crop_preview", R"({"path":"$DIR/photo.jpg","rect":[5000,0,300,200],"removeBg":false})",
           R"({"ok":{"original":"<any>","cutout":null}})", "original", "JPEG 1x200 srgb"},
          {"crop_preview", R"({"path":"$FIX/alpha.png","rect":[0,0,40,30],"removeBg":false})",
           R"({"ok":{"original":"<any>","cutout":null}})", "original", "JPEG 40x30 srgb"},
          {"crop_preview", R"({"path":"$DIR/photo.jpg","rect":[0,0,300,200],"removeBg":true})",
           R"({"err":"background removal model not found"})"},

          // Paths and pictures that cannot be read.
          {"load_photo", R"({"path":"$DIR/missing.jpg"})",
           R"j({"err":"$DIR/missing.jpg: No such file or directory (os error 2)"})j"},
          {"load_photo", R"({"path":"$FIX/text.jpg"})", R"({"err":"$FIX/text.jpg: unknown image format"})"},
          {"load_photo", R"({"path":"$FIX/empty.jpg"})", R"({"err":"$FIX/empty.jpg: unknown image format"})"},
          {"load_photo", R"({"path":"$FIX/huge.png"})",
           R"({"err":"image too large: 12000 × 12000 pixels need more than 512 MiB"})"},
          {"crop_preview", R"({"path":"$FIX/truncated.jpg","rect":[0,0,1,1],"removeBg":false})",
           R"({"err":"VipsJpeg: Premature end of input file"})"},

          // Arguments refused before any work.
          {"load_photo", R"({})",
           R"({"err":"invalid args `path` for command `load_photo`: command load_photo missing required key path"})"},
          {"load_photo", R"({"path":"$DIR/a\u0000.jpg"})",
           R"({"err":"invalid args `path` for command `load_photo`: the path contains a NUL character"})"},
          {"crop_preview", R"({"path":"$DIR/photo.jpg","rect":[1,2,3],"removeBg":false})",
           R"({"err":"invalid args `rect` for command `crop_preview`: invalid length 3, expected struct Rect with 4 elements"})"},
          {"crop_preview", R"({"path":"$DIR/photo.jpg","rect":{"x":-1,"y":0,"w":1,"h":1},"removeBg":false})",
           R"({"err":"invalid args `rect` for command `crop_preview`: invalid value: integer `-1`, expected u32"})"},
          {"crop_preview", R"({"path":"$DIR/photo.jpg","rect":{"x":0,"w":1,"h":1},"removeBg":false})",
           R"({"err":"invalid args `rect` for command `crop_preview`: missing field `y`"})"},
          {"crop_preview", R"({"path":"$DIR/photo.jpg","rect":[0,0,1,1]})",
           R"({"err":"invalid args `removeBg` for command `crop_preview`: command crop_preview missing required key removeBg"})"},
          {"get_thumbnail", R"({"path":"$DIR/photo.jpg","max":160})", R"({"err":"no file open"})"},
      });
}

TEST(PhotoTranscripts, PathsAreOpenedOnlyAsRegularFilesAndAChangedPhotoIsReadAgain) {
  const TempDir dir;
  Session session(dir);
  // The pipe offers the bytes of a readable PNG, so its refusal can come only from the kind of
  // file it is, not from its content.
  const virelda::testing::FedFifo fifo(dir / "pipe.jpg", virelda::testing::read_file(testing::fixture("photo.png")));
  fs::copy_file(testing::fixture("photo.png"), dir / "photo.png");
  // The last two rows decode the 400 x 300 picture, so that the session has met this path before
  // its content changes.
  run_rows(session, dir,
           {
               {"load_photo", R"({"path":"$DIR/pipe.jpg"})", R"({"err":"$DIR/pipe.jpg: not a regular file"})"},
               {"crop_preview", R"({"path":"$DIR/pipe.jpg","rect":[0,0,1,1],"removeBg":false})",
                R"({"err":"$DIR/pipe.jpg: not a regular file"})"},
               {"load_photo", R"({"path":"$DIR"})", R"j({"err":"$DIR: Is a directory (os error 21)"})j"},
               {"load_photo", R"({"path":"$DIR/photo.png"})",
                R"({"ok":{"path":"$DIR/photo.png","width":400,"height":300,"preview":"<any>","scale":4.0}})"},
               {"crop_preview", R"({"path":"$DIR/photo.png","rect":[0,0,400,300],"removeBg":false})",
                R"({"ok":{"original":"<any>","cutout":null}})", "original", "JPEG 400x300 srgb"},
           });
  // Another picture under the same name: the next preview shows its pixels,
  // not those decoded before.
  fs::copy_file(testing::fixture("small.jpg"), dir / "photo.png", fs::copy_options::overwrite_existing);
  // The same session must go on, since a new one would have nothing decoded before. The crop comes
  // ahead of any load_photo of the new file: 1000 x 1000 is clamped to the photo's 1000 x 800 and
  // shrinks by 0.7 to 700 x 560. The old picture would have given 400 x 300.
  run_rows(session, dir,
           {
               {"crop_preview", R"({"path":"$DIR/photo.png","rect":[0,0,1000,1000],"removeBg":false})",
                R"({"ok":{"original":"<any>","cutout":null}})", "original", "JPEG 700x560 srgb"},
               {"load_photo", R"({"path":"$DIR/photo.png"})",
                R"({"ok":{"path":"$DIR/photo.png","width":1000,"height":800,"preview":"<any>","scale":1.6}})"},
           });
}

// Each person is a different start for a new photo: @I1@ has none, @I2@ only stands on a family
// photo, @I3@ has a portrait, and @I4@ has a tab in the name. @O1@ and @O2@ are taken, so the
// first new medium becomes @O3@.
constexpr std::string_view kTree =
    "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Jan /Jansen/\n"
    "0 @I2@ INDI\n1 NAME Anna Maria /de Vries/\n1 BIRT\n2 DATE ABT 12 MAY 1890\n1 OBJE @O1@\n2 _RECT 1,2,3,4\n"
    "0 @I3@ INDI\n1 NAME Piet /Smit/\n1 OBJE @O2@\n"
    "0 @I4@ INDI\n1 NAME Kees\tJan /Bakker/\n"
    "0 @O1@ OBJE\n1 FILE images/family/fam.jpg\n1 FORM JPEG\n1 _KIND FAMILY_PHOTO\n"
    "0 @O2@ OBJE\n1 FILE images/smit.jpg\n1 FORM JPEG\n1 _KIND PORTRAIT\n"
    "0 TRLR\n";

// The status members that tell what an edit left behind.
constexpr const char* kUntouched =
    R"({"ok":{"path":"<any>","file_name":"tree.ged","dirty":false,"can_undo":false,"can_redo":false,)"
    R"("individuals":4,"families":0,"media":2,"encoding":"UTF-8","migrated":0,"ages":0,"revision":"<any>","v551":true,)"
    R"("findings":[]}})";

// The same status must come back from open_gedcom before the refusals and from get_status after
// them: not dirty, nothing to undo, still two media. @O1@ exists but is a medium, so as an owner
// it is refused just like the unknown @I9@.
TEST(PhotoTranscripts, RefusedPortraitsAndLinksLeaveTheTreeAndItsHistory) {
  const TempDir dir;
  dir.write("tree.ged", kTree);
  Session session(dir);
  const virelda::testing::FedFifo fifo(dir / "pipe.pdf", "%PDF-1.4");
  run_rows(
      session, dir,
      {
          {"open_gedcom", R"({"path":"$DIR/tree.ged"})", kUntouched},
          {"save_portrait",
           R"({"owner":"@I9@","path":"$FIX/large.jpg","rect":[0,0,10,10],"kind":"PORTRAIT","removeBg":false,"from":null})",
           R"({"err":"person not found"})"},
          {"save_portrait",
           R"({"owner":"@O1@","path":"$FIX/large.jpg","rect":[0,0,10,10],"kind":"PORTRAIT","removeBg":false,"from":null})",
           R"({"err":"person not found"})"},
          {"save_portrait",
           R"({"owner":"@I1@","path":"$FIX/large.jpg","rect":[0,0,10,10],"kind":"PORTRAIT","removeBg":true,"from":null})",
           R"({"err":"background removal model not found"})"},
          {"save_portrait",
           R"({"owner":"@I1@","path":"$FIX/text.jpg","rect":[0,0,10,10],"kind":"PORTRAIT","removeBg":false,"from":null})",
           R"({"err":"$FIX/text.jpg: unknown image format"})"},
          {"save_portrait", R"({"owner":"@I1@","path":"$FIX/large.jpg","rect":[0,0,10,10],"kind":5,"removeBg":false})",
           R"({"err":"invalid args `kind` for command `save_portrait`: invalid type: integer `5`, expected a string"})"},
          {"link_existing_image", R"({"owner":"@I1@","source":"$DIR/missing.pdf","kind":"","title":null})",
           R"({"err":"copying: No such file or directory"})"},
          {"link_existing_image", R"({"owner":"@I1@","source":"$DIR/pipe.pdf","kind":"","title":null})",
           R"({"err":"copying: not a regular file"})"},
          {"link_existing_image", R"({"owner":"@I1@","source":"$DIR","kind":"","title":null})",
           R"({"err":"copying: Is a directory"})"},
          {"link_existing_image", R"({"owner":"@F1@","source":"$FIX/photo.jpg","kind":"","title":null})",
           R"({"err":"person not found"})"},
          {"get_status", "{}", kUntouched},
      });
  // Nothing was written but the folder a failed copy made.
  std::vector<std::string> written;
  // The walk is recursive and keeps bare names, so a stray picture in any folder would show up in
  // the list.
  for (const auto& entry : fs::recursive_directory_iterator(dir.path())) written.push_back(entry.path().filename());
  // Directory order is unspecified, so the names are sorted before they are compared.
  std::sort(written.begin(), written.end());
  // No originals folder is listed, so the refused portraits left neither a file nor a folder
  // behind.
  EXPECT_EQ(written, (std::vector<std::string>{"images", "pipe.pdf", "tree.ged"}));
}

// The file name is the surname in capitals, the first given name, the birth date if there is one,
// then a kind code and a number: ABT 12 MAY 1890 turns into 1890 05 12, and GRAVESTONE adds GR.
// The portrait and its original share one file name in two folders.
TEST(PhotoTranscripts, PortraitsAreNamedAfterThePersonAndLinkedWithTheirOriginals) {
  const TempDir dir;
  dir.write("tree.ged", kTree);
  // A crop kept from an earlier portrait: the next number is free only after it.
  dir.write("images/originals/SMIT Piet_01.jpg", "kept");
  Session session(dir);
  // The second crop asks for 1600 x 900 at 3000,2000, but the photo ends at 4000, so 1000 x 900 is
  // stored. @I3@ gets number 02 although images holds no 01, because the kept file in
  // images/originals occupies it.
  run_rows(
      session, dir,
      {
          {"open_gedcom", R"({"path":"$DIR/tree.ged"})", R"({"ok":"<any>"})"},
          // 2000 x 3000 is stored at 1067 x 1600; the first own photo is primary.
          {"save_portrait",
           R"({"owner":"@I1@","path":"$FIX/large.jpg","rect":[0,0,2000,3000],"kind":"PORTRAIT","removeBg":false,"from":null})",
           R"({"ok":{"obje":"@O3@","file":"images/JANSEN Jan_01.jpg","original":"images/originals/JANSEN Jan_01.jpg"}})"},
          // An empty kind is a PORTRAIT; no longer primary.
          {"save_portrait",
           R"({"owner":"@I1@","path":"$FIX/large.jpg","rect":[3000,2000,1600,900],"kind":"","removeBg":false,"from":""})",
           R"({"ok":{"obje":"@O4@","file":"images/JANSEN Jan_02.jpg","original":"images/originals/JANSEN Jan_02.jpg"}})"},
          // Only a family photo before: primary; drawn on that family photo.
          {"save_portrait",
           R"({"owner":"@I2@","path":"$FIX/large.jpg","rect":[10,10,100,150],"kind":"GRAVESTONE","removeBg":false,"from":"@O1@"})",
           R"({"ok":{"obje":"@O5@","file":"images/DE VRIES Anna 1890 05 12_GR01.jpg","original":"images/originals/DE VRIES Anna 1890 05 12_GR01.jpg"}})"},
          {"save_portrait",
           R"({"owner":"@I3@","path":"$FIX/photo.png","rect":[0,0,400,300],"kind":"PORTRAIT","removeBg":false,"from":"   "})",
           R"({"ok":{"obje":"@O6@","file":"images/SMIT Piet_02.jpg","original":"images/originals/SMIT Piet_02.jpg"}})"},
          // A control character in the name becomes "-".
          {"save_portrait",
           R"({"owner":"@I4@","path":"$FIX/photo.png","rect":[0,0,10,10],"kind":"MEMORIAL_CARD","removeBg":false,"from":null})",
           R"({"ok":{"obje":"@O7@","file":"images/BAKKER Kees-Jan_MC01.jpg","original":"images/originals/BAKKER Kees-Jan_MC01.jpg"}})"},
      });

  // shape is one line of facts about a stored JPEG. 1x1 for all three channels means that colour
  // is kept at full resolution.
  struct Stored {
    const char* file;
    const char* shape;
  };
  // The first crop is reduced to a longer side of 1600: 2000 x 1600 / 3000 = 1066.7, stored as
  // 1067. The other two are smaller than that and keep their size.
  for (const Stored& s : {Stored{"images/JANSEN Jan_01.jpg", "JPEG 1067x1600 1x1,1x1,1x1 interlace:None JFIF no-EXIF"},
                          Stored{"images/JANSEN Jan_02.jpg", "JPEG 1000x900 1x1,1x1,1x1 interlace:None JFIF no-EXIF"},
                          Stored{"images/SMIT Piet_02.jpg", "JPEG 400x300 1x1,1x1,1x1 interlace:None JFIF no-EXIF"}}) {
    SCOPED_TRACE(s.file);
    EXPECT_EQ(testing::jpeg_shape(dir / s.file), s.shape);
    // Without background removal the kept crop is the same picture.
    const fs::path original = dir / "images/originals" / fs::path(s.file).filename();
    // Compared byte for byte, so a second encoding at other settings would fail.
    EXPECT_EQ(virelda::testing::read_file(original), virelda::testing::read_file(dir / s.file));
  }
  EXPECT_EQ(testing::identify(dir / "images/JANSEN Jan_01.jpg", "%Q"), "92");
  // The earlier crop must survive: a number chosen by looking at images alone would have written
  // over it.
  EXPECT_EQ(virelda::testing::read_file(dir / "images/originals/SMIT Piet_01.jpg"), "kept");

  // The links, with _PRIM only where the person had no own photo.
  auto raw_of = [&session](const char* xref) {
    const json answer = session.ask("get_person", std::string(R"({"xref":")") + xref + R"("})");
    // A refused call gives its whole answer instead of the raw record, so the failing comparison
    // shows the error.
    return answer.contains("ok") ? answer["ok"]["raw"].get<std::string>() : answer.dump();
  };
  EXPECT_EQ(raw_of("@I1@"), "0 @I1@ INDI\n1 NAME Jan /Jansen/\n1 OBJE @O3@\n2 _PRIM Y\n1 OBJE @O4@\n");
  // The link to @O1@ does not count as an own photo, because that medium is a FAMILY_PHOTO. The
  // gravestone therefore becomes primary, and the old link keeps its _RECT.
  EXPECT_EQ(raw_of("@I2@"),
            "0 @I2@ INDI\n1 NAME Anna Maria /de Vries/\n1 BIRT\n2 DATE ABT 12 MAY 1890\n1 OBJE @O1@\n2 _RECT 1,2,3,4\n"
            "1 OBJE @O5@\n2 _PRIM Y\n");
  // @O2@ counts as an own photo even though its link has no _PRIM, so the new portrait does not
  // take the mark.
  EXPECT_EQ(raw_of("@I3@"), "0 @I3@ INDI\n1 NAME Piet /Smit/\n1 OBJE @O2@\n1 OBJE @O6@\n");

  // Every portrait is one undo step; the records as the file holds them.
  const json saved = session.ask("save_gedcom", R"({"path":"$DIR/saved.ged"})");
  ASSERT_TRUE(saved.contains("ok")) << saved.dump();
  const std::string text = virelda::testing::read_file(dir / "saved.ged");
  auto record = [&text](const char* xref) {
    // The search includes the level and the tag, so it finds the record itself and not a link such
    // as 1 OBJE @O3@.
    const std::size_t start = text.find(std::string("0 ") + xref + " OBJE");
    // The slice runs up to the next level 0 line, and the + 1 keeps the record's last newline,
    // with which the expected texts end. A record that is not found gives an empty text.
    return start == std::string::npos ? std::string() : text.substr(start, text.find("\n0 ", start) + 1 - start);
  };
  // GEDCOM 7 writes FILE as a URL and FORM as a media type.
  EXPECT_EQ(record("@O3@"),
            "0 @O3@ OBJE\n1 FILE images/JANSEN%20Jan_01.jpg\n2 FORM image/jpeg\n3 MEDI PHOTO\n2 TITL JANSEN Jan_01\n"
            "1 _KIND PORTRAIT\n1 _ORIG images/originals/JANSEN Jan_01.jpg\n");
  // FILE is a URL, so its spaces turn into %20, while _ORIG keeps them. GRAVESTONE is written as
  // MEDI TOMBSTONE where a PORTRAIT gives PHOTO, and _FROM names the family photo passed as from.
  EXPECT_EQ(record("@O5@"),
            "0 @O5@ OBJE\n1 FILE images/DE%20VRIES%20Anna%201890%2005%2012_GR01.jpg\n2 FORM image/jpeg\n"
            "3 MEDI TOMBSTONE\n2 TITL DE VRIES Anna 1890 05 12_GR01\n1 _KIND GRAVESTONE\n"
            "1 _ORIG images/originals/DE VRIES Anna 1890 05 12_GR01.jpg\n1 _FROM @O1@\n");
  // A from of blanks, as for @O6@, or an empty one, as for @O4@, means no source photo and writes
  // no _FROM line.
  EXPECT_EQ(record("@O6@").find("_FROM"), std::string::npos) << record("@O6@");
  EXPECT_EQ(record("@O4@").find("_FROM"), std::string::npos) << record("@O4@");
}

// The copy is named after the person and keeps a plain extension in lower case: Brief.PDF ends in
// .pdf and photo.bmp in .bmp. The source .profile, which has no extension, and endings such as
// tar-gz and <b> become .jpg. The content need not be a picture and is copied as it is.
TEST(PhotoTranscripts, ExistingFilesAreCopiedInWithAKeptExtension) {
  const TempDir dir;
  dir.write("tree.ged", kTree);
  dir.write("Brief.PDF", "%PDF-1.4 brief");
  dir.write("from/.profile", "profile");
  dir.write("from/scan.tar-gz", "archive");
  dir.write("from/scan.<b>", "odd");
  Session session(dir);
  // Numbers are counted per kind code: after JANSEN Jan_GR01 the next file without a code is still
  // _01, and the one after it _02. The links and media checked below follow the order of these
  // calls.
  run_rows(session, dir,
           {
               {"open_gedcom", R"({"path":"$DIR/tree.ged"})", R"({"ok":"<any>"})"},
               {"link_existing_image",
                R"({"owner":"@I4@","source":"$DIR/Brief.PDF","kind":"HISTORICAL_DOCUMENT","title":null})",
                R"({"ok":"@O3@"})"},
               {"link_existing_image",
                R"({"owner":"@I1@","source":"$DIR/from/.profile","kind":"GRAVESTONE","title":"  Graf  "})",
                R"({"ok":"@O4@"})"},
               {"link_existing_image", R"({"owner":"@I1@","source":"$DIR/from/scan.tar-gz","kind":"","title":""})",
                R"({"ok":"@O5@"})"},
               {"link_existing_image",
                R"({"owner":"@I1@","source":"$DIR/from/scan.<b>","kind":"historical_document","title":null})",
                R"({"ok":"@O6@"})"},
               {"link_existing_image", R"({"owner":"@I3@","source":"$FIX/photo.bmp","kind":"PORTRAIT","title":null})",
                R"({"ok":"@O7@"})"},
           });
  EXPECT_EQ(virelda::testing::read_file(dir / "images/BAKKER Kees-Jan_HD01.pdf"), "%PDF-1.4 brief");
  EXPECT_EQ(virelda::testing::read_file(dir / "images/JANSEN Jan_GR01.jpg"), "profile");
  EXPECT_EQ(virelda::testing::read_file(dir / "images/JANSEN Jan_01.jpg"), "archive");
  EXPECT_EQ(virelda::testing::read_file(dir / "images/JANSEN Jan_02.jpg"), "odd");
  EXPECT_EQ(virelda::testing::read_file(dir / "images/SMIT Piet_01.bmp"),
            virelda::testing::read_file(testing::fixture("photo.bmp")));

  const json person = session.ask("get_person", R"({"xref":"@I1@"})");
  ASSERT_TRUE(person.contains("ok")) << person.dump();
  // A GRAVESTONE is the first own picture: primary. The lower-case kind is no
  // historical document: it takes the suffix "_".
  EXPECT_EQ(person["ok"]["raw"],
            "0 @I1@ INDI\n1 NAME Jan /Jansen/\n1 OBJE @O4@\n2 _PRIM Y\n1 OBJE @O5@\n1 OBJE @O6@\n");
  const json& media = person["ok"]["media"];
  // The indexing below needs three entries, so a shorter list ends the test here.
  ASSERT_EQ(media.size(), 3U);
  EXPECT_EQ(media[0]["title"], "Graf");
  // The form cannot come from the content, which is plain text; it goes with the .jpg of the copy.
  EXPECT_EQ(media[0]["form"], "JPEG");
  EXPECT_EQ(media[0]["kind"], "GRAVESTONE");
  // An empty title is replaced by the file name without its extension; null does the same for @I4@
  // below.
  EXPECT_EQ(media[1]["title"], "JANSEN Jan_01");
  // An empty kind stays empty here, whereas save_portrait takes it for a PORTRAIT.
  EXPECT_EQ(media[1]["kind"], "");
  EXPECT_EQ(media[2]["kind"], "historical_document");
  // A historical document is never made primary, even as the first medium.
  const json kees = session.ask("get_person", R"({"xref":"@I4@"})");
  EXPECT_EQ(kees["ok"]["raw"], "0 @I4@ INDI\n1 NAME Kees\tJan /Bakker/\n1 OBJE @O3@\n");
  EXPECT_EQ(kees["ok"]["media"][0]["form"], "PDF");
  EXPECT_EQ(kees["ok"]["media"][0]["title"], "BAKKER Kees-Jan_HD01");
}

// A tree must be open, since the .thumbs folder stands next to it. The test plants other content
// in the kept file to tell a read from a fresh rendering, as the two give different answers to the
// same call.
TEST(PhotoTranscripts, ThumbnailsAreKeptBesideTheTreeAndReadBack) {
  const TempDir dir;
  dir.write("tree.ged", kTree);
  Session session(dir);
  ASSERT_TRUE(session.ask("open_gedcom", R"({"path":"$DIR/tree.ged"})").contains("ok"));
  const json first = session.ask("get_thumbnail", R"({"path":"$FIX/large.jpg","max":160})");
  ASSERT_TRUE(first.contains("ok")) << first.dump();
  EXPECT_EQ(testing::identify_data_url(first["ok"].get<std::string>(), "%m %wx%h %[channels]"), "JPEG 160x120 srgb");
  std::vector<fs::path> kept;
  for (const auto& entry : fs::directory_iterator(dir / ".thumbs")) kept.push_back(entry.path());
  // There must be exactly one file, so that kept[0] below is the one this call made.
  ASSERT_EQ(kept.size(), 1U);
  // The size is part of the name, so a thumbnail of another size does not take its place.
  EXPECT_TRUE(kept[0].filename().string().ends_with("_160.jpg")) << kept[0];

  // The second call reads the kept file.
  dir.write(".thumbs/" + kept[0].filename().string(), "kept");
  // The planted bytes come back in base64 although they are no picture: a kept file is passed on
  // without being decoded.
  EXPECT_EQ(session.ask("get_thumbnail", R"({"path":"$FIX/large.jpg","max":160})"),
            json::parse(R"({"ok":"data:image/jpeg;base64,a2VwdA=="})"));
  // An empty kept file is a miss, made again whole.
  dir.write(".thumbs/" + kept[0].filename().string(), "");
  EXPECT_EQ(session.ask("get_thumbnail", R"({"path":"$FIX/large.jpg","max":160})"), first);
  // The remade thumbnail replaces the empty file, and its bytes match those in the answer.
  EXPECT_EQ(virelda::testing::read_file(kept[0]), testing::data_url_bytes(first["ok"].get<std::string>()));

  // A picture smaller than max is not enlarged, unlike the preview of load_photo, and alpha.png
  // stays a PNG with its alpha channel: 40 x 30 at max 96. max is read as u32, so neither -1 nor
  // the string "160" passes.
  run_rows(
      session, dir,
      {
          {"get_thumbnail", R"({"path":"$FIX/alpha.png","max":96})", R"({"ok":"<any>"})", "", "PNG 40x30 srgba"},
          {"get_thumbnail", R"({"path":"$FIX/missing.jpg","max":96})",
           R"j({"err":"$FIX/missing.jpg: No such file or directory (os error 2)"})j"},
          {"get_thumbnail", R"({"path":"$FIX/large.jpg","max":-1})",
           R"({"err":"invalid args `max` for command `get_thumbnail`: invalid value: integer `-1`, expected u32"})"},
          {"get_thumbnail", R"({"path":"$FIX/large.jpg","max":"160"})",
           R"({"err":"invalid args `max` for command `get_thumbnail`: invalid type: string \"160\", expected u32"})"},
      });
}

}  // namespace
}  // namespace virelda::media
