// Carrying out ticked photo changes: the copies in "images" and
// "images/family", their records and links, and a line for every ticked photo
// whether it was copied or not.

#include "merge/photo_copying.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/read_file.hpp"
#include "gedcom/tree_text.hpp"
#include "store/file_copy.hpp"
#include "support/fed_fifo.hpp"
#include "support/language.hpp"
#include "support/progress_recorder.hpp"
#include "support/temp_dir.hpp"

namespace virelda::merge {
namespace {

namespace fs = std::filesystem;
using gedcom::testing::document_from_text;
using gedcom::testing::tree_text;
using virelda::testing::read_file;
using virelda::testing::TempDir;

// The births differ because they shape the file names: Jan's full date gives "JANSSEN Jan 1900 05
// 03", while An, without a birth, gives just "PEETERS An". A change to a name or date here changes
// the paths expected below.
constexpr std::string_view kPersons =
    "0 @M1@ INDI\n1 NAME Jan /Janssen/\n1 BIRT\n2 DATE 3 MAY 1900\n"
    "0 @M2@ INDI\n1 NAME An /Peeters/\n"
    "0 @M3@ INDI\n1 NAME Piet /Janssen/\n1 BIRT\n2 DATE 1870\n";

// Incoming person xref -> mine; @I5@ is a new person whose creation was not
// chosen and @I6@ names a person my tree lacks.
const TextMap kPersonXrefs = {{"@I1@", "@M1@"}, {"@I2@", "@M2@"}, {"@I3@", "@M3@"}, {"@I6@", "@M9@"}};

// The temporary directory holds both sides: add() writes a photo under "other" and enters it in
// the session, copy() brings ticked ones into "tree", and the tests then compare the lines, the
// files and the document. An owner is found in two steps, from "P1" to "@I1@" through person_ids
// and from there to "@M1@" through kPersonXrefs, so a test can break either step.
class PhotoCopyingTest : public ::testing::Test {
 protected:
  // session_ is built from project_, so project_ has to stay declared above it: members are
  // initialised in the order of their declaration, not of this list.
  PhotoCopyingTest() : session_(project_) {
    project_.doc = document_from_text(fmt::format("0 HEAD\n{}0 TRLR\n", kPersons));
    project_.path = dir_ / "tree/tree.ged";
    fs::create_directories(dir_ / "tree");
    // "P7" is left out on purpose, so that a photo can have an owner the session does not know.
    session_.person_ids = {{"P1", "@I1@"}, {"P2", "@I2@"}, {"P5", "@I5@"}, {"P6", "@I6@"}};
  }

  // A photo of the other file with these bytes, ticked or not.
  fs::path add(const std::string& id, std::string_view file, PendingMedia photo, bool ticked = true) {
    // The owner is the part of the id before the bar: "P1|OBJE:b" gives "P1".
    photo.owner = id.substr(0, id.find('|'));
    photo.source = dir_ / "other" / file;
    // The bytes name the id, so a test can tell from a copy which source it came from.
    dir_.write(fs::path("other").append(file).string(), "bytes of " + id);
    session_.side.media.insert_or_assign(id, photo);
    // An unticked photo still has its file and its entry in the session; it is just missing from
    // chosen_.
    if (ticked) chosen_.insert(id);
    return photo.source;
  }

  // The result starts empty on each call, but project_ and the files in "tree" keep what an
  // earlier call did.
  MergeApplyResult copy() {
    MergeApplyResult result;
    copy_merge_photos(project_, session_, chosen_, kPersonXrefs, result);
    return result;
  }

  [[nodiscard]] fs::path tree(std::string_view name) const { return dir_.path() / "tree" / name; }

  TempDir dir_;
  store::Project project_ = store::new_project();
  MergeSession session_;
  ChangeIds chosen_;
};

PendingMedia of_kind(std::string kind, std::string title = "") {
  PendingMedia photo;
  photo.kind = std::move(kind);
  photo.title = std::move(title);
  return photo;
}

TEST_F(PhotoCopyingTest, PhotosOfOnePersonAreCopiedRecordedAndLinkedTheFirstAsPrimary) {
  // The guard needs a name: an unnamed temporary would be gone before copy() makes its lines.
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  // Added before "a" but expected after it, which shows that the numbers follow the ids and not
  // the order of adding. The name has no extension, and the copy is expected as .jpg with FORM
  // JPEG.
  add("P1|OBJE:b", "scan", of_kind("PORTRAIT"));
  // This title is not kept: the record's TITL is the new file name without its extension. The
  // document below does keep its title, with the outer spaces removed.
  add("P1|OBJE:a", "a.png", of_kind("PORTRAIT", "Jan in 1920"));
  add("P1|OBJE:c", "c.png", of_kind("PORTRAIT"), false);
  add("P2|OBJE:a", "AKTE.PDF", of_kind("HISTORICAL_DOCUMENT", "  Akte van An "));
  add("P2|OBJE:b", "SCAN.TIF", of_kind("GRAVESTONE"));
  const MergeApplyResult result = copy();
  // Kinds are numbered apart, so An's two photos are HD01 and GR01, not 01 and 02. The extensions
  // come out in lower case.
  EXPECT_EQ(result.lines,
            (std::vector<std::string>{"+ foto images/JANSSEN Jan 1900 05 03_01.png",
                                      "+ foto images/JANSSEN Jan 1900 05 03_02.jpg",
                                      "+ foto images/PEETERS An_HD01.pdf", "+ foto images/PEETERS An_GR01.tif"}));
  EXPECT_EQ(result.media_copied, 4U);
  EXPECT_EQ(result.applied, 4U);
  EXPECT_EQ(read_file(tree("images/JANSSEN Jan 1900 05 03_02.jpg")), "bytes of P1|OBJE:b");
  // The unticked photo would have been number 03.
  EXPECT_FALSE(fs::exists(tree("images/JANSSEN Jan 1900 05 03_03.png")));
  // The document counts as a photo of An's own, so the gravestone is not
  // made primary either.
  EXPECT_EQ(tree_text(project_.doc),
            tree_text(document_from_text("0 HEAD\n"
                                         "0 @M1@ INDI\n1 NAME Jan /Janssen/\n1 BIRT\n2 DATE 3 MAY 1900\n"
                                         "1 OBJE @O1@\n2 _PRIM Y\n1 OBJE @O2@\n"
                                         "0 @M2@ INDI\n1 NAME An /Peeters/\n1 OBJE @O3@\n1 OBJE @O4@\n"
                                         "0 @M3@ INDI\n1 NAME Piet /Janssen/\n1 BIRT\n2 DATE 1870\n"
                                         "0 @O1@ OBJE\n1 FILE images/JANSSEN Jan 1900 05 03_01.png\n1 FORM PNG\n"
                                         "1 TITL JANSSEN Jan 1900 05 03_01\n1 _KIND PORTRAIT\n"
                                         "0 @O2@ OBJE\n1 FILE images/JANSSEN Jan 1900 05 03_02.jpg\n1 FORM JPEG\n"
                                         "1 TITL JANSSEN Jan 1900 05 03_02\n1 _KIND PORTRAIT\n"
                                         "0 @O3@ OBJE\n1 FILE images/PEETERS An_HD01.pdf\n1 FORM PDF\n"
                                         "1 TITL Akte van An\n1 _KIND HISTORICAL_DOCUMENT\n"
                                         "0 @O4@ OBJE\n1 FILE images/PEETERS An_GR01.tif\n1 FORM TIFF\n"
                                         "1 TITL PEETERS An_GR01\n1 _KIND GRAVESTONE\n"
                                         "0 TRLR\n")));
}

TEST_F(PhotoCopyingTest, AFamilyPhotoIsLinkedFromEveryPersonOfTheTreeWithAValidRectangle) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  // A name that differs only in case and extension is taken.
  dir_.write("tree/images/family/family_janssen_piet_01.JPG", "older");
  PendingMedia group = of_kind("FAMILY_PHOTO", "Reünie");
  // Four cases in one: a valid rectangle is stored without its space, a missing one gives a bare
  // link, one with a negative number is dropped while its link stays, and "@I4@", which has no
  // counterpart in kPersonXrefs, is passed over without a line.
  group.tags = {{"@I1@", "10, 20,30,40"}, {"@I2@", std::nullopt}, {"@I3@", "1,2,-3,4"}, {"@I4@", "5,5,5,5"}};
  // Read as day, month, year: the record gets "12 JUN 1950".
  group.date = "12-06-1950";
  add("P1|OBJE:a", "groep.png", group);
  PendingMedia again = of_kind("FAMILY_PHOTO");
  // Piet now comes first in the tags and Jan second, yet the file is again named after Piet, who
  // has the earlier birth.
  again.tags = {{"@I3@", "1,1,2,2"}, {"@I1@", std::nullopt}};
  // A date of nothing but spaces leaves the record without a _DATE.
  again.date = "  ";
  add("P1|OBJE:b", "groep2.png", again);
  const MergeApplyResult result = copy();
  // The older file holds 01, so the first copy becomes 02, and that copy in turn pushes the second
  // to 03.
  EXPECT_EQ(result.lines, (std::vector<std::string>{"+ foto images/family/FAMILY_JANSSEN_Piet_02.png",
                                                    "+ foto images/family/FAMILY_JANSSEN_Piet_03.png"}));
  EXPECT_EQ(result.media_copied, 2U);
  EXPECT_EQ(read_file(tree("images/family/FAMILY_JANSSEN_Piet_02.png")), "bytes of P1|OBJE:a");
  // Neither of Jan's links has a _PRIM, although he had no photo before: a family photo does not
  // become primary.
  EXPECT_EQ(tree_text(project_.doc),
            tree_text(document_from_text("0 HEAD\n"
                                         "0 @M1@ INDI\n1 NAME Jan /Janssen/\n1 BIRT\n2 DATE 3 MAY 1900\n"
                                         "1 OBJE @O1@\n2 _RECT 10,20,30,40\n1 OBJE @O2@\n"
                                         "0 @M2@ INDI\n1 NAME An /Peeters/\n1 OBJE @O1@\n"
                                         "0 @M3@ INDI\n1 NAME Piet /Janssen/\n1 BIRT\n2 DATE 1870\n"
                                         "1 OBJE @O1@\n1 OBJE @O2@\n2 _RECT 1,1,2,2\n"
                                         "0 @O1@ OBJE\n1 FILE images/family/FAMILY_JANSSEN_Piet_02.png\n"
                                         "1 FORM PNG\n1 TITL FAMILY_JANSSEN_Piet_02\n1 _KIND FAMILY_PHOTO\n"
                                         "1 _DATE 12 JUN 1950\n"
                                         "0 @O2@ OBJE\n1 FILE images/family/FAMILY_JANSSEN_Piet_03.png\n"
                                         "1 FORM PNG\n1 TITL FAMILY_JANSSEN_Piet_03\n1 _KIND FAMILY_PHOTO\n"
                                         "0 TRLR\n")));
}

TEST_F(PhotoCopyingTest, EveryTickedPhotoThatIsNotCopiedIsNamedAndTheRestGoOn) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  const fs::path vanished = add("P1|OBJE:a", "weg.png", of_kind("PORTRAIT"));
  // add() has just written the file, so it must be removed here for the source to be missing when
  // copying starts.
  fs::remove(vanished);
  const virelda::testing::FedFifo pipe(dir_ / "other/pipe.png", "no photo");
  // Entered by hand because add() would write its own bytes to the path, where the pipe already
  // is.
  PendingMedia from_pipe = of_kind("PORTRAIT");
  from_pipe.owner = "P1";
  from_pipe.source = pipe.path();
  session_.side.media.insert_or_assign("P1|OBJE:b", from_pipe);
  chosen_.insert("P1|OBJE:b");
  // Comes after two failures of the same person and still gets number 01, so a failed copy uses up
  // no number.
  add("P1|OBJE:c", "goed.png", of_kind("PORTRAIT"));
  const fs::path unborn = add("P5|OBJE:a", "nieuw.png", of_kind("PORTRAIT"));
  // The owner leads to "@M9@", which the tree lacks, hence a different text from that for P5 and
  // P7, whose owners lead to no person of the tree at all.
  const fs::path stranger = add("P6|OBJE:a", "vreemd.png", of_kind("PORTRAIT"));
  const fs::path unknown = add("P7|OBJE:a", "onbekend.png", of_kind("PORTRAIT"));
  const MergeApplyResult result = copy();
  EXPECT_EQ(result.lines,
            (std::vector<std::string>{
                fmt::format("! foto niet overgenomen ({}): {}", vanished.string(),
                            store::copy_error_text(std::make_error_code(std::errc::no_such_file_or_directory))),
                fmt::format("! foto niet overgenomen ({}): {}", pipe.path().string(),
                            store::copy_error_text(base::not_a_regular_file())),
                "+ foto images/JANSSEN Jan 1900 05 03_01.png",
                fmt::format("! foto niet overgenomen ({}): de persoon komt niet in de stamboom", unborn.string()),
                fmt::format("! foto niet overgenomen ({}): persoon niet gevonden", stranger.string()),
                fmt::format("! foto niet overgenomen ({}): de persoon komt niet in de stamboom", unknown.string())}));
  EXPECT_EQ(result.media_copied, 1U);
  EXPECT_EQ(result.applied, 1U);
  // Counts whatever stands directly in "images", folders too, so a partial file left by a failed
  // copy would show up here.
  EXPECT_EQ(std::ranges::distance(fs::directory_iterator(tree("images"))), 1);
}

TEST_F(PhotoCopyingTest, WhenAllNinetyNineNamesAreTakenThePhotoFails) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  // The taken files are .gif and the new one is .png: a number is taken whatever the extension.
  // The zero padding matters, as 1 has to become "_01" to collide.
  for (int number = 1; number <= 99; ++number) {
    dir_.write(fmt::format("tree/images/JANSSEN Jan 1900 05 03_{:02}.gif", number), "taken");
  }
  // This kind puts no code in the name, so it shares the plain series with portraits and finds it
  // full. The gravestone below has its own series and still gets GR01.
  const fs::path source = add("P1|OBJE:a", "a.png", of_kind("BEELD"));
  add("P1|OBJE:b", "b.png", of_kind("GRAVESTONE"));
  EXPECT_EQ(copy().lines,
            (std::vector<std::string>{
                fmt::format("! foto niet overgenomen ({}): meer dan 99 bestanden van dezelfde soort", source.string()),
                "+ foto images/JANSSEN Jan 1900 05 03_GR01.png"}));
}

TEST_F(PhotoCopyingTest, OneJobWithAStepBeforeEveryPhoto) {
  auto& recorder = virelda::testing::progress_recorder();
  // Empties the recorder first, so that steps recorded earlier do not end up in the comparison.
  recorder.take();
  (void)copy();
  // With nothing ticked the job is still opened and finished, with no step in between.
  EXPECT_EQ(recorder.take(), (std::vector<std::string>{"Copying photographs… 0/0", " 0/0 finished"}));
  add("P1|OBJE:a", "a.png", of_kind("PORTRAIT"));
  add("P2|OBJE:a", "b.png", of_kind("PORTRAIT"));
  (void)copy();
  // A step gives the number of photos already dealt with, so two photos show 0/2 and 1/2 but no
  // 2/2.
  EXPECT_EQ(recorder.take(), (std::vector<std::string>{"Copying photographs… 0/0", "Copying photographs… 0/2",
                                                       "Copying photographs… 1/2", " 0/0 finished"}));
}

}  // namespace
}  // namespace virelda::merge
