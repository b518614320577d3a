// The photos of the other file against the photos of the open tree: which
// records count, where their files are found, what the tree already holds,
// and what is proposed under which kind and name.

#include "merge/media_comparison.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "gedcom/tree_text.hpp"
#include "media/image_library.hpp"
#include "media/test_pictures.hpp"
#include "store/sha256.hpp"
#include "support/fed_fifo.hpp"
#include "support/language.hpp"
#include "support/large_files.hpp"
#include "support/progress_recorder.hpp"
#include "support/temp_dir.hpp"

namespace virelda::merge {
namespace {

namespace fs = std::filesystem;
using gedcom::testing::document_from_text;
using media::testing::block_picture;
using media::testing::save_picture;
using virelda::testing::TempDir;

using Changes = std::map<std::string, std::vector<MergeChange>, std::less<>>;

// The open tree has one person and no OBJE record, so the photos it holds can only be found as
// files in its folder. The name and the birth date supply the stem of the proposed names: Jan
// /Janssen/ and 3 MAY 1900 give "JANSSEN Jan 1900 05 03".
constexpr std::string_view kMine =
    "0 HEAD\n"
    "0 @M1@ INDI\n1 NAME Jan /Janssen/\n1 BIRT\n2 DATE 3 MAY 1900\n"
    "0 TRLR\n";

// @I1@ is matched with my @M1@, @I2@ will be added, @I3@ is undecided.
const TextMap kPersonIds = {{"@I1@", "N:janssen/jan/1900"}, {"@I2@", "N:peeters/an/"}, {"@I3@", "N:smit/piet/"}};
// A person is decided by having an entry here. @I3@ has an id above but no target, and that alone
// keeps his links from proposing a photo.
const PersonTargets kTargets = {{"@I1@", my_person("@M1@")}, {"@I2@", person_to_add("N:peeters/an/")}};
// The changes are keyed by these ids and not by the xrefs of the other file.
constexpr std::string_view kJan = "N:janssen/jan/1900";
constexpr std::string_view kAn = "N:peeters/an/";

struct Compared {
  Changes changes;
  MergeStats stats;
  MergeSideTables side;
};

// A tree in "tree" of the temporary folder (its photos in "tree/images") and
// the other file in "other".
class MediaComparisonTest : public ::testing::Test {
 protected:
  // The folder "images" is not made here, so a test that saves nothing in it compares against a
  // tree without photos.
  void SetUp() override {
    media::start_image_library();
    fs::create_directories(dir_ / "tree");
    fs::create_directories(dir_ / "other");
  }

  [[nodiscard]] fs::path tree(std::string_view name) const { return dir_.path() / "tree" / name; }
  [[nodiscard]] fs::path other(std::string_view name) const { return dir_.path() / "other" / name; }
  [[nodiscard]] const TempDir& dir() const { return dir_; }

  // Each call starts with a new project and new UniqueIds, so ids handed out in an earlier call
  // cannot add a "#2" to this one. One test compares larger.png twice and relies on that.
  Compared compare(const std::string& other_text) const {
    store::Project mine = store::new_project();
    mine.doc = document_from_text(kMine);
    // No file is written at this path or at other.ged: the records come from the texts, and the
    // two paths only tell in which folders to look for photos.
    mine.path = tree("tree.ged");
    const gedcom::Document incoming = document_from_text(other_text);
    Compared out;
    UniqueIds ids;
    out.changes = compare_media(mine, other("other.ged"), incoming.records, MediaInputs{kPersonIds, kTargets},
                                out.stats, out.side, ids);
    return out;
  }

  // One photo record linked from @I1@, with these lines below its FILE.
  Compared compare_one(std::string_view file, std::string_view lines = "") const {
    // The extra lines are pasted in as they are, so each must start at level 1 or deeper and end
    // with its own newline. The file is a string_view, which lets a value with a NUL byte through
    // in full.
    return compare(fmt::format("0 @I1@ INDI\n1 OBJE @O1@\n0 @O1@ OBJE\n1 FILE {}\n{}", file, lines));
  }

 private:
  TempDir dir_;
};

// Cuts at either kind of slash, as the values may be Windows paths: "oud\Grafsteen opa.JPG" gives
// "Grafsteen opa.JPG". Without a slash, npos + 1 wraps round to 0 and the whole text is kept.
std::string_view last_name(std::string_view file) { return file.substr(file.find_last_of("/\\") + 1); }

// The single photo proposed, or none.
const PendingMedia* only_photo(const Compared& compared) {
  // Two or more photos give a null pointer as well, so a non-null result means exactly one. It
  // points into the argument, which must therefore stay alive as a named variable.
  return compared.side.media.size() == 1 ? &compared.side.media.begin()->second : nullptr;
}

TEST_F(MediaComparisonTest, TheFileIsFoundWhereTheValuePointsOrByItsNameNearTheOtherFile) {
  save_picture(block_picture(40, 30, 1), other("fotos/a.png"));
  save_picture(block_picture(40, 30, 2), other("mijn fotos/b.png"));
  save_picture(block_picture(40, 30, 3), other("sub/deeper/c.png"));
  save_picture(block_picture(40, 30, 4), other("x/y/z/deep.png"));
  fs::create_directories(other("folder.png"));
  dir().write("other/notes.xyz", "no photo");
  // The name has a photo's extension, so only the type of the file can rule it out. The variable
  // keeps the pipe in place while the rows run.
  const virelda::testing::FedFifo fifo(other("pipe.png"), "no photo");
  struct Row {
    std::string file;
    std::optional<fs::path> found;
  };
  // A value is tried as a path first, with either slash, without the blanks around it and with %20
  // decoded. Failing that, its last part is looked up below the other file's folder regardless of
  // case, so C.PNG finds c.png two levels down. The row with the NUL gives its length, 11 + 1 + 6
  // = 18, because a plain literal would end at fotos/a.png and be found.
  const std::vector<Row> rows = {
      {"fotos/a.png", other("fotos/a.png")},
      {"fotos\\a.png", other("fotos/a.png")},
      {" " + other("fotos/a.png").string() + " ", other("fotos/a.png")},
      {"file://" + other("mijn%20fotos/b.png").string(), other("mijn fotos/b.png")},
      // A Windows path names no file here: it is looked up by its name.
      {"C:\\Oud\\C.PNG", other("sub/deeper/c.png")},
      {"\\\\host\\share\\c.png", other("sub/deeper/c.png")},
      {"file:///C:/Mijn%20fotos/c.png", other("sub/deeper/c.png")},
      {"/nergens/c.png", other("sub/deeper/c.png")},
      // Three folder levels below is too deep.
      {"deep.png", std::nullopt},
      {"weg.png", std::nullopt},
      // Only regular files of the media kinds are photos.
      {"folder.png", std::nullopt},
      {"pipe.png", std::nullopt},
      {"notes.xyz", std::nullopt},
      // The system would stop reading at the NUL, at fotos/a.png.
      {std::string("fotos/a.png\0/x.png", 18), std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    const Compared compared = compare_one(row.file);
    const PendingMedia* photo = only_photo(compared);
    if (row.found) {
      ASSERT_NE(photo, nullptr);
      // Both sides are made canonical, so the row tests which file was found and not how its path
      // is spelled.
      EXPECT_EQ(fs::weakly_canonical(photo->source), fs::weakly_canonical(*row.found));
      EXPECT_EQ(compared.stats.media_missing, 0U);
    } else {
      EXPECT_EQ(photo, nullptr);
      EXPECT_EQ(compared.stats.media_missing, 1U);
    }
  }
}

TEST_F(MediaComparisonTest, AFileOutsideTheOtherFilesFolderIsProposedUntickedWithItsFullPath) {
  save_picture(block_picture(40, 30, 1), dir() / "elders/x.png");
  save_picture(block_picture(40, 30, 2), other("in.png"));
  const std::string full = fs::weakly_canonical(dir() / "elders/x.png").string();
  // Three spellings of one file: absolute, relative, and relative with backslashes. The note must
  // show the resolved path each time, so the user sees where the copy really comes from.
  for (const std::string& file :
       {(dir() / "elders/x.png").string(), std::string("../elders/x.png"), std::string("..\\elders\\x.png")}) {
    SCOPED_TRACE(file);
    const Compared compared = compare_one(file);
    ASSERT_EQ(compared.changes.at(std::string(kJan)).size(), 1U);
    const MergeChange& change = compared.changes.at(std::string(kJan)).front();
    EXPECT_FALSE(change.default_on);
    EXPECT_EQ(shown_note(change), "is copied from " + full + "; it is outside the other file's folder");
  }
  const Compared inside = compare_one("in.png");
  const MergeChange& change = inside.changes.at(std::string(kJan)).front();
  EXPECT_TRUE(change.default_on);
  EXPECT_EQ(shown_note(change), "is copied from " + other("in.png").string());
  // The same change now reads in Dutch, so the note is worded when it is shown and not when the
  // change is made. The switch has to come after the English expectation above.
  const virelda::testing::InDutch dutch;
  EXPECT_EQ(shown_note(change), "wordt gekopieerd uit " + other("in.png").string());
}

TEST_F(MediaComparisonTest, WhatTheTreeHoldsByItsBytesOrAsANearlyEqualPictureIsNoChange) {
  // Pictures made with the same last number count as the same image at another size; 9 and 21 give
  // different ones. This one has 400 x 300 = 120000 pixels, against 360 x 280 = 100800 for the
  // smaller and 480 x 350 = 168000 for the larger.
  save_picture(block_picture(400, 300, 7), tree("images/mine.png"));
  save_picture(block_picture(400, 300, 9), tree("images/other.png"));
  fs::copy_file(tree("images/mine.png"), other("same.png"));
  save_picture(block_picture(360, 280, 7), other("smaller.png"));  // 0.84 x the pixels
  save_picture(block_picture(480, 350, 7), other("larger.png"));   // 1.4 x the pixels
  save_picture(block_picture(400, 300, 21), other("new.png"));
  struct Row {
    std::string file;
    std::uint64_t duplicates;
    // Compared with media_new, which counts a better version of a photo as well as a wholly new
    // one.
    std::uint64_t added;
    std::uint64_t missing;
    std::optional<ChangeKind> kind;
  };
  for (const Row& row : {Row{"same.png", 1, 0, 0, std::nullopt}, Row{"smaller.png", 1, 0, 0, std::nullopt},
                         Row{"larger.png", 0, 1, 0, ChangeKind::MediaBetter},
                         Row{"new.png", 0, 1, 0, ChangeKind::Media}, Row{"gone.png", 0, 0, 1, std::nullopt}}) {
    SCOPED_TRACE(row.file);
    const Compared compared = compare_one(row.file);
    EXPECT_EQ(compared.stats.media_duplicates, row.duplicates);
    EXPECT_EQ(compared.stats.media_new, row.added);
    EXPECT_EQ(compared.stats.media_missing, row.missing);
    // Nothing is filed under the person in these rows, so at() below would throw.
    if (!row.kind) {
      EXPECT_TRUE(compared.changes.empty());
      EXPECT_TRUE(compared.side.media.empty());
      continue;
    }
    ASSERT_EQ(compared.changes.at(std::string(kJan)).size(), 1U);
    EXPECT_EQ(compared.changes.at(std::string(kJan)).front().kind, *row.kind);
    // A better version has the same action as a new photo: it is copied as an extra one and the
    // tree's own file stays.
    EXPECT_EQ(compared.changes.at(std::string(kJan)).front().action, ChangeAction(CopyPhoto{}));
  }

  const Compared better = compare_one("larger.png");
  const MergeChange& change = better.changes.at(std::string(kJan)).front();
  const std::string digest = *store::file_sha256(other("larger.png"));
  // The id is made of the person, the field and the first 16 digits of the file's SHA-256, so it
  // follows the content and not the file name.
  EXPECT_EQ(change.id, std::string(kJan) + "|OBJE:" + digest.substr(0, 16));
  EXPECT_EQ(change.label, "Betere versie als extra foto");
  EXPECT_EQ(change.after, "images/JANSSEN Jan 1900 05 03_NN.png");
  EXPECT_TRUE(change.default_on);
  EXPECT_EQ(shown_note(change),
            "168000 pixels against 120000; images/mine.png stays. From " + other("larger.png").string());
  // The whole struct is compared. The tag has no rectangle because the link from @I1@ has no lines
  // below it, and existing names the tree's photo relative to the tree's folder.
  EXPECT_EQ(better.side.media.at(change.id), (PendingMedia{.owner = std::string(kJan),
                                                           .source = other("larger.png"),
                                                           .kind = "PORTRAIT",
                                                           .title = "",
                                                           .tags = {{"@I1@", std::nullopt}},
                                                           .date = "",
                                                           .existing = "images/mine.png"}));
}

TEST_F(MediaComparisonTest, TheKindComesFromKindTypeWordsOrExtension) {
  struct Row {
    std::string file;
    std::string lines;
    std::string kind;
    std::string label;
  };
  // The rows go from the strongest source to the weakest. _KIND wins and is only put in capitals,
  // even when unknown, as with BEELD. A type comes next and beats the word "grafsteen" in the file
  // name; with both types present, the one under FORM decides here. Then come words in the title
  // or file name, where a gravestone goes before a family photo, then the extension, and PORTRAIT
  // is what remains.
  const std::vector<Row> rows = {
      {"a.png", "1 _KIND portrait\n", "PORTRAIT", "Foto"},
      {"a.png", "1 _KIND Beeld\n", "BEELD", "Foto"},
      {"grafsteen.png", "1 _TYPE photo\n", "PORTRAIT", "Foto"},
      {"a.png", "1 FORM png\n2 TYPE tombstone\n", "GRAVESTONE", "Grafsteen"},
      {"a.png", "1 _TYPE letter\n1 FORM png\n2 TYPE card\n", "MEMORIAL_CARD", "Doodsprentje"},
      {"a.png", "1 TITL Bidprentje van Jan\n", "MEMORIAL_CARD", "Doodsprentje"},
      {"oud\\Grafsteen opa.JPG", "", "GRAVESTONE", "Grafsteen"},
      {"a.png", "1 TITL Familiefoto bij de grafsteen\n", "GRAVESTONE", "Grafsteen"},
      {"a.png", "1 TITL Family photo\n", "FAMILY_PHOTO", "Familiefoto"},
      {"brief.PDF", "", "HISTORICAL_DOCUMENT", "Historisch document"},
      {"foto.png", "", "PORTRAIT", "Foto"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file + " " + row.lines);
    // The content is plain text and no picture, so the kind cannot come from the image itself.
    // Only the last part of the value is used as the name, and the file is then found by that
    // name.
    dir().write("other/" + std::string(last_name(row.file)), row.file + row.lines);
    const Compared compared = compare_one(row.file, row.lines);
    const PendingMedia* photo = only_photo(compared);
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->kind, row.kind);
    EXPECT_EQ(compared.changes.at(std::string(kJan)).front().label, row.label);
  }
}

TEST_F(MediaComparisonTest, APhotoOfTwoPersonsIsAFamilyPhotoLinkedFromEveryKeptPerson) {
  save_picture(block_picture(40, 30, 1), other("groep.png"));
  // In the first @I1@ record _RECT has three numbers instead of four, so CROP is used and gives
  // "5,6,7,8", with +6 read as 6. In the second one the width 7.5 is no whole number, which leaves
  // a link without a rectangle. A complete _RECT is kept as written, blanks included.
  const Compared compared = compare(
      "0 @I3@ INDI\n1 OBJE @O1@\n"  // undecided: counts for the kind, is not kept
      "0 @I2@ INDI\n1 OBJE @O1@\n2 _RECT 1, 2, 3, 4\n"
      "0 @I1@ INDI\n1 OBJE @O1@\n2 _RECT 1,2,3\n2 CROP\n3 LEFT 5\n3 TOP +6\n3 WIDTH 7\n3 HEIGHT 8\n"
      "0 @I9@ INDI\n"
      "0 @I1@ INDI\n1 OBJE @O1@\n2 CROP\n3 LEFT 5\n3 TOP 6\n3 WIDTH 7.5\n3 HEIGHT 8\n"
      "0 @O1@ OBJE\n1 FILE groep.png\n1 _KIND PORTRAIT\n1 TITL Reünie\n1 _DATE 12-06-1950\n");
  ASSERT_EQ(compared.changes.size(), 1U);
  // The photo is proposed once, under the first kept person in the order of the other file. That
  // is @I2@, since @I3@ before it is undecided. More than one linked person also overrules the
  // PORTRAIT of the record.
  const MergeChange& change = compared.changes.at(std::string(kAn)).front();
  EXPECT_EQ(change.label, "Familiefoto");
  EXPECT_EQ(change.after, "images/family/FAMILY_…_NN.png");
  const PendingMedia& photo = compared.side.media.at(change.id);
  EXPECT_EQ(photo.kind, "FAMILY_PHOTO");
  EXPECT_EQ(photo.title, "Reünie");
  EXPECT_EQ(photo.date, "12-06-1950");
  // A link without a rectangle still names its person.
  EXPECT_EQ(photo.tags,
            (std::vector<PhotoPerson>{{"@I2@", "1, 2, 3, 4"}, {"@I1@", "5,6,7,8"}, {"@I1@", std::nullopt}}));
}

TEST_F(MediaComparisonTest, OnlyRecordsThatADecidedPersonLinksWithAPointerAreExamined) {
  save_picture(block_picture(40, 30, 1), other("a.png"));
  // None of these links counts: an OBJE with its own FILE, an OBJE whose value is a file name, a
  // link from an undecided person and a link from a family. The last record has no xref for a link
  // to point at.
  const Compared compared = compare(
      "0 @I1@ INDI\n1 OBJE\n2 FILE a.png\n1 OBJE a.png\n"
      "0 @I3@ INDI\n1 OBJE @O2@\n"
      "0 @F1@ FAM\n1 OBJE @O1@\n"
      "0 @O1@ OBJE\n1 FILE a.png\n"
      "0 @O2@ OBJE\n1 FILE a.png\n"
      "0 OBJE\n1 FILE a.png\n");
  EXPECT_TRUE(compared.changes.empty());
  // All counters stay at zero, so a record that is passed over is not reported as missing or
  // duplicate either.
  EXPECT_EQ(compared.stats, MergeStats{});
}

TEST_F(MediaComparisonTest, TheSameContentTwiceForOnePersonGetsTwoIds) {
  save_picture(block_picture(40, 30, 1), other("a.png"));
  fs::copy_file(other("a.png"), other("b.png"));
  const Compared compared = compare(
      "0 @I1@ INDI\n1 OBJE @O1@\n1 OBJE @O2@\n"
      "0 @O1@ OBJE\n1 FILE a.png\n"
      "0 @O2@ OBJE\n1 FILE b.png\n");
  const std::vector<MergeChange>& changes = compared.changes.at(std::string(kJan));
  ASSERT_EQ(changes.size(), 2U);
  // Equal bytes give equal digests, so the second id needs the suffix. Without it the second photo
  // would take the place of the first in side.media, which is keyed by id.
  EXPECT_EQ(changes[1].id, changes[0].id + "#2");
  EXPECT_EQ(compared.side.media.at(changes[0].id).source, other("a.png"));
  EXPECT_EQ(compared.side.media.at(changes[1].id).source, other("b.png"));
  // Duplicates are judged against the tree only: two equal photos within the other file both count
  // as new.
  EXPECT_EQ(compared.stats.media_new, 2U);
}

TEST_F(MediaComparisonTest, AFileThatCannotBeReadIsProposedWithoutDigest) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  save_picture(block_picture(40, 30, 1), other("locked.png"));
  // Removing the file afterwards still works, because that depends on the rights on the folder and
  // not on those of the file.
  fs::permissions(other("locked.png"), fs::perms::none);
  const Compared compared = compare_one("locked.png");
  ASSERT_EQ(compared.changes.at(std::string(kJan)).size(), 1U);
  // The id simply ends after the colon. The photo is still proposed and not counted as absent,
  // because the file does exist.
  EXPECT_EQ(compared.changes.at(std::string(kJan)).front().id, std::string(kJan) + "|OBJE:");
}

// A photo file of a gigabyte is hashed in pieces and judged by its header:
// the process may take no more than a quarter of that meanwhile.
TEST_F(MediaComparisonTest, AVeryLargeFileIsHashedInPieces) {
  virelda::testing::make_sparse_file(other("groot.bmp"), virelda::testing::kGiB, "BM");
  // The cap is 256 MiB and lasts until the end of the test, so reading the whole file into memory
  // at once would fail.
  const virelda::testing::MemoryCap cap(virelda::testing::kGiB / 4);
  const Compared compared = compare_one("groot.bmp");
  const PendingMedia* photo = only_photo(compared);
  ASSERT_NE(photo, nullptr);
  EXPECT_EQ(photo->source, other("groot.bmp"));
  // The id carries the first 16 digits of the file's SHA-256.
  const std::string& id = compared.changes.at(std::string(kJan)).front().id;
  // That is 18 + 6 + 16 = 40 characters. Had the hashing failed, the id would stop at 24, as it
  // does for an unreadable file.
  EXPECT_EQ(id.size(), kJan.size() + std::string_view("|OBJE:").size() + 16) << id;
}

TEST_F(MediaComparisonTest, ProgressGoesOutAsStepsOfTheCallersJob) {
  auto& recorder = virelda::testing::progress_recorder();
  std::string text = "0 @I1@ INDI\n";
  // No person links these 25 records, so the steps count the records gone through and not the
  // photos examined.
  for (int i = 0; i < 25; ++i) text += fmt::format("0 @O{}@ OBJE\n1 FILE a.png\n", i);
  // Empties the recorder, so that messages from earlier tests in the same process do not end up in
  // the list below.
  recorder.take();
  (void)compare(text);
  EXPECT_EQ(base::running_jobs(), 0U);
  // A step goes out at every tenth record, starting at 0, and there is no closing 25/25. The 0/0
  // comes before the number of records is given.
  EXPECT_EQ(recorder.take(),
            (std::vector<std::string>{"Comparing photographs… 0/0", "Comparing photographs… 0/25",
                                      "Comparing photographs… 10/25", "Comparing photographs… 20/25"}));
}

TEST(ProposedMediaName, ThePersonsStemOrTheGeneralFormWithTheKindsSuffixAndExtension) {
  // @M2@ exists but has no NAME, unlike @M9@ below, which is not in the tree at all. Both must end
  // in the general form.
  const gedcom::Document mine = document_from_text(std::string(kMine) + "0 @M2@ INDI\n1 SEX M\n");
  struct Row {
    std::optional<PersonTarget> target;
    std::string kind;
    std::string source;
    std::string name;
  };
  // The extension is taken over in small letters. A name without one gets .jpg, and ".png" is such
  // a name, since a leading dot starts no extension. A family photo goes to its own folder and
  // takes no person's stem, even when the person has one. A person still to be added has no record
  // in the tree to take a stem from.
  const std::vector<Row> rows = {
      {my_person("@M1@"), "PORTRAIT", "/x/a.JPG", "images/JANSSEN Jan 1900 05 03_NN.jpg"},
      {my_person("@M1@"), "GRAVESTONE", "/x/SCAN.TIF", "images/JANSSEN Jan 1900 05 03_GRNN.tif"},
      {my_person("@M1@"), "HISTORICAL_DOCUMENT", "/x/akte", "images/JANSSEN Jan 1900 05 03_HDNN.jpg"},
      {my_person("@M1@"), "MEMORIAL_CARD", "/x/.png", "images/JANSSEN Jan 1900 05 03_MCNN.jpg"},
      {my_person("@M1@"), "FAMILY_PHOTO", "/x/a.png", "images/family/FAMILY_…_NN.png"},
      {person_to_add("N:peeters/an/"), "PORTRAIT", "/x/a.jpeg", "images/…_NN.jpeg"},
      {my_person("@M2@"), "BEELD", "/x/a.png", "images/…_NN.png"},  // no name, no stem
      {my_person("@M9@"), "PORTRAIT", "/x/a.png", "images/…_NN.png"},
      {std::nullopt, "PORTRAIT", "/x/a.png", "images/…_NN.png"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.source);
    // The sources under /x need not exist: the name follows from the path text, the kind and the
    // person alone.
    EXPECT_EQ(proposed_media_name(mine, row.target, row.kind, row.source), row.name);
  }
}

}  // namespace
}  // namespace virelda::merge
