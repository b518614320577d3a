/*
 * Pins what person_detail gathers about one person, from small trees written as GEDCOM text. Most
 * tests build a project with project_of, ask for the detail by xref, and compare either the whole
 * JSON or single fields. Links are followed from the person to notes, media and families, and the
 * cases show what remains when a link leads nowhere or to the wrong kind of record. The media
 * tests also need a temporary folder, because whether a file exists is part of the answer.
 */
#include "app/person_detail.hpp"

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"
#include "view_fixture.hpp"

namespace virelda::app {
namespace {

using testing::project_of;

// Gives "none" where there is no detail; that is not valid JSON, so it cannot be mistaken for an
// answer.
std::string detail_json(const store::Project& project, std::string_view xref) {
  const std::optional<PersonDetail> detail = person_detail(project, xref);
  return detail ? json(*detail).dump() : "none";
}

TEST(PersonDetail, WholeRecordInKeyOrder) {
  // Broken and repeated lines are mixed in on purpose. The first BIRT wins, so 1901 shows only in
  // raw. FAMC @I2@ names a person and is dropped, WIFE @X@ gives a null mother, and child @I404@
  // is left out of the siblings, as is Jan himself. NOTE @N9@ keeps its place as index 2 with
  // empty text, so the indexes still match the NOTE lines. "youth" matches the Youth phase
  // whatever its case, while a RESI of type Birth fits no phase and stays in raw only.
  const store::Project project = project_of(
      "0 @I1@ INDI\n1 NAME Jan /Smit/\n2 NICK Jantje\n1 SEX M\n1 BIRT\n2 DATE 1 JAN 1900\n2 PLAC Utrecht \n"
      "1 BIRT\n2 DATE 1901\n1 RESI\n2 TYPE youth\n2 DATE  1910 \n2 PLAC Ede\n1 RESI\n2 TYPE Birth\n2 PLAC Zeist\n"
      "1 NOTE @N1@\n1 NOTE in\n2 CONC line\n1 NOTE @N9@\n1 FAMC @F1@\n1 FAMC @I2@\n1 FAMS @F2@\n"
      "0 @I2@ INDI\n1 NAME Piet /Smit/\n1 FAMS @F1@\n"
      "0 @I3@ INDI\n1 NAME Klaas /Smit/\n"
      "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @X@\n1 CHIL @I1@\n1 CHIL @I3@\n1 CHIL @I404@\n1 MARR\n2 DATE 1899\n"
      "0 @F2@ FAM\n1 HUSB @I1@\n1 CHIL @I3@\n1 DIV\n2 PLAC Ede\n"
      "0 @N1@ NOTE eerste\n1 CONT tweede\n");
  const std::string klaas =
      R"({"xref":"@I3@","given":"Klaas","surname":"Smit","sex":"","birth":"","death":"","birth_year":null,)"
      R"("death_year":null,"photo":null})";
  const std::string piet =
      R"({"xref":"@I2@","given":"Piet","surname":"Smit","sex":"","birth":"","death":"","birth_year":null,)"
      R"("death_year":null,"photo":null})";
  // The comparison is on text, so a change in key order fails too. The blanks in "Utrecht " and "
  // 1910 " must survive, and a missing suffix has no key at all.
  EXPECT_EQ(detail_json(project, "@I1@"),
            R"({"xref":"@I1@","given":"Jan","surname":"Smit","nick":"Jantje","sex":"M","events":[)"
            R"({"tag":"BIRT","label":"Geboren","date":"1 JAN 1900","year":1900,"place":"Utrecht "},)"
            R"({"tag":"CHR","label":"Gedoopt","date":"","year":null,"place":""},)"
            R"({"tag":"DEAT","label":"Overleden","date":"","year":null,"place":""},)"
            R"({"tag":"BURI","label":"Begraven","date":"","year":null,"place":""}],)"
            R"("notes":[{"index":0,"text":"eerste\ntweede"},{"index":1,"text":"inline"},{"index":2,"text":""}],)"
            R"("media":[],)"
            R"("parents":[{"fam":"@F1@","father":)" +
                piet + R"(,"mother":null,"siblings":[)" + klaas +
                R"(],"birth":true}],)"
                R"("families":[{"fam":"@F2@","spouse":null,"marriage":{"date":"","place":""},)"
                R"("divorce":{"date":"","place":"Ede"},"children":[)" +
                klaas +
                R"(]}],)"
                R"("residences":[{"phase":"Youth","date":" 1910 ","place":"Ede"},)"
                R"({"phase":"Adult","date":"","place":""},{"phase":"Senior","date":"","place":""}],)"
                R"("raw":"0 @I1@ INDI\n1 NAME Jan /Smit/\n2 NICK Jantje\n1 SEX M\n1 BIRT\n2 DATE 1 JAN 1900\n)"
                R"(2 PLAC Utrecht \n1 BIRT\n2 DATE 1901\n1 RESI\n2 TYPE youth\n2 DATE  1910 \n2 PLAC Ede\n)"
                R"(1 RESI\n2 TYPE Birth\n2 PLAC Zeist\n1 NOTE @N1@\n1 NOTE in\n2 CONC line\n1 NOTE @N9@\n)"
                R"(1 FAMC @F1@\n1 FAMC @I2@\n1 FAMS @F2@\n"})");
}

TEST(PersonDetail, MarksTheBirthFamilyAmongTheParentFamilies) {
  // Listed first with the adoptive family, then with the birth family.
  const store::Project project = project_of(
      "0 @I1@ INDI\n1 FAMC @F1@\n2 PEDI adopted\n1 FAMC @F2@\n2 PEDI birth\n"
      "0 @F1@ FAM\n1 CHIL @I1@\n0 @F2@ FAM\n1 CHIL @I1@\n");
  const std::optional<PersonDetail> detail = person_detail(project, "@I1@");
  ASSERT_TRUE(detail.has_value());
  ASSERT_EQ(detail->parents.size(), 2u);
  // The families keep the order of the FAMC lines; the birth family is flagged, not moved to the
  // front.
  EXPECT_EQ(detail->parents[0].fam, "@F1@");
  EXPECT_FALSE(detail->parents[0].birth);
  EXPECT_EQ(detail->parents[1].fam, "@F2@");
  EXPECT_TRUE(detail->parents[1].birth);
}

TEST(PersonDetail, NothingForAnXrefThatNamesNoPerson) {
  // Two xrefs occur twice, and the first record carrying one decides. @F1@ is therefore a family
  // despite the later INDI, and @I2@ has an empty name, not "Later".
  const store::Project project = project_of(
      "0 @F1@ FAM\n0 @I1@ INDI\n0 @F1@ INDI\n1 NAME Verborgen\n0 @I2@ INDI\n1 NAME\n0 @I2@ INDI\n1 NAME Later");
  EXPECT_EQ(detail_json(project, "@F1@"), "none");  // the first carrier is a family
  EXPECT_EQ(detail_json(project, "@I9@"), "none");
  EXPECT_EQ(detail_json(project, "I1"), "none");
  const std::optional<PersonDetail> empty = person_detail(project, "@I2@");
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(empty->given, "");
  EXPECT_EQ(empty->raw, "0 @I2@ INDI\n1 NAME\n");
  const std::optional<PersonDetail> bare = person_detail(project, "@I1@");
  ASSERT_TRUE(bare.has_value());
  // The four vital events and three residence phases are present even for a record with no lines
  // under it.
  EXPECT_EQ(bare->events.size(), 4u);
  EXPECT_EQ(bare->residences.size(), 3u);
  EXPECT_EQ(bare->raw, "0 @I1@ INDI\n");
}

// The suffix follows the surname, so that a letter names a son apart from
// his father; the given names stay what the editor edits.
TEST(PersonDetail, CarriesTheNameSuffix) {
  const std::string detail = detail_json(project_of("0 @I1@ INDI\n1 NAME Joseph Patrick /Kennedy/ Jr."), "@I1@");
  EXPECT_TRUE(detail.starts_with(R"({"xref":"@I1@","given":"Joseph Patrick","surname":"Kennedy","suffix":"Jr.",)"
                                 R"("nick":"")"))
      << detail;
}

TEST(PersonDetail, EmptyNameValueLeavesATrailingBlankInRaw) {
  // "1 NAME " has an empty value where "1 NAME" has none, and raw keeps the two apart. The project
  // is a temporary that is gone after this line, so the detail has to hold its own text.
  const std::optional<PersonDetail> detail = person_detail(project_of("0 @I1@ INDI\n1 NAME "), "@I1@");
  ASSERT_TRUE(detail.has_value());
  EXPECT_EQ(detail->raw, "0 @I1@ INDI\n1 NAME \n");
}

// The listed media as "xref", with "*" for primary, "!" for missing on disk and
// "~" for no image.
std::string media_summary(const PersonDetail& detail) {
  std::string out;
  for (const MediaItem& item : detail.media) {
    if (!out.empty()) out += ' ';
    // The parentheses are needed: + binds tighter than ?:. A missing file that is no image would
    // read "@X@!~".
    out += item.xref + (item.primary ? "*" : "") + (item.exists ? "" : "!") + (item.image ? "" : "~");
  }
  return out;
}

TEST(MediaItems, ListsLinksWithoutFamilyPhotosAndMarksThePrimaryOne) {
  virelda::testing::TempDir dir;
  // gone.jpg is deliberately not written. The others all hold the same "x", so only their names
  // can tell the image from the document.
  for (const char* name : {"doc.pdf", "a.jpg", "fam.jpg"}) dir.write(name, "x");
  const std::string media =
      "0 @FAM@ OBJE\n1 FILE fam.jpg\n1 _KIND FAMILY_PHOTO\n"
      "0 @DOC@ OBJE\n1 FILE doc.pdf\n"
      "0 @A@ OBJE\n1 FILE a.jpg\n"
      "0 @GONE@ OBJE\n1 FILE gone.jpg\n";
  struct Case {
    const char* links;
    const char* media;
  };
  // Without a _PRIM Y the first link left after dropping family photos is primary, here @DOC@. A
  // chosen family photo is still not listed, and then nothing gets the star. A first link to no
  // record does not pass the star on to @A@, but one to a missing file keeps it. A record linked
  // twice is listed twice, with both entries starred.
  const Case cases[] = {
      {"1 OBJE @FAM@\n1 OBJE @DOC@\n1 OBJE @A@", "@DOC@*~ @A@"},  // a document can be primary here
      {"1 OBJE @FAM@\n1 OBJE @DOC@\n1 OBJE @A@\n2 _PRIM Y", "@DOC@~ @A@*"},
      {"1 OBJE @FAM@\n2 _PRIM Y\n1 OBJE @DOC@\n1 OBJE @A@", "@DOC@~ @A@"},  // the user chose a family photo
      {"1 OBJE @NONE@\n1 OBJE @A@", "@A@"},                                 // the first link names nothing
      {"1 OBJE @GONE@\n1 OBJE @A@", "@GONE@*! @A@"},
      {"1 OBJE @A@\n2 _PRIM\n1 OBJE @A@\n2 _PRIM N", "@A@* @A@*"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.links);
    const store::Project project = project_of("0 @I1@ INDI\n" + std::string(c.links) + "\n" + media, dir.path());
    const std::optional<PersonDetail> detail = person_detail(project, "@I1@");
    ASSERT_TRUE(detail.has_value());
    EXPECT_EQ(media_summary(*detail), c.media);
  }
}

TEST(MediaItems, ReadsTheRecordsFields) {
  virelda::testing::TempDir dir;
  // foto/orig.jpg is never written, yet "original" still gives its full path: only the FILE path
  // has an "exists" flag beside it.
  dir.write("foto/a.jpg", "x");
  const store::Project project = project_of(
      "0 @I1@ INDI\n1 OBJE @A@\n1 OBJE @B@\n"
      "0 @A@ OBJE\n1 FILE foto/a.jpg\n1 FORM jpg\n1 TITL Portret\n1 _KIND PORTRAIT\n1 _ORIG foto/orig.jpg\n"
      "1 _PHASE Youth\n"
      "0 @B@ OBJE\n1 FILE\n1 _ORIG\n",
      dir.path());
  const std::optional<PersonDetail> detail = person_detail(project, "@I1@");
  ASSERT_TRUE(detail.has_value());
  const std::string folder = dir.path().string();
  EXPECT_EQ(json(*detail)["media"].dump(),
            R"([{"xref":"@A@","file":"foto/a.jpg","path":")" + folder +
                R"(/foto/a.jpg","exists":true,"title":"Portret","kind":"PORTRAIT","form":"jpg","primary":true,)"
                R"("original":")" +
                folder +
                R"(/foto/orig.jpg","phase":"Youth","image":true},)"
                // A FILE without a value resolves to the tree folder, which is no photo.
                R"({"xref":"@B@","file":"","path":")" +
                folder + R"(/","exists":false,"title":"","kind":"","form":"","primary":false,"original":")" + folder +
                R"(/","phase":"","image":false}])");
}

// A 5.5.1 photo written inline (kennedy.ged @I105@) shows as soon as the
// tree is open, as it does after a save; the tree is not marked changed for
// it, and an OBJE line with nothing under it names no photo.
TEST(MediaItems, InlinePhotosOfA551FileShowFromTheStart) {
  virelda::testing::TempDir dir;
  dir.write("photos/Joseph_Patrick_Kennedy.jpg", "x");
  const std::filesystem::path tree =
      dir.write("tree.ged",
                "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n0 @I105@ INDI\n1 NAME Joseph Patrick /Kennedy/\n1 OBJE\n"
                "2 TITL Joseph KENNEDY\n2 FILE photos/Joseph_Patrick_Kennedy.jpg\n3 FORM jpg\n1 OBJE\n0 TRLR\n");
  // This test opens a real file through store::open_document, since what happens to inline photos
  // on opening is the point. The result must be checked before it is used.
  auto project = store::open_document(tree);
  ASSERT_TRUE(project.has_value()) << project.error();
  EXPECT_FALSE(project->dirty);
  const std::optional<PersonDetail> detail = person_detail(*project, "@I105@");
  ASSERT_TRUE(detail.has_value());
  // The tree has two OBJE lines; the bare one adds no entry here, nor to the media count in the
  // status below.
  ASSERT_EQ(detail->media.size(), 1u);
  const MediaItem& photo = detail->media.front();
  EXPECT_EQ(photo.file, "photos/Joseph_Patrick_Kennedy.jpg");
  EXPECT_EQ(photo.title, "Joseph KENNEDY");
  EXPECT_TRUE(photo.exists);
  EXPECT_TRUE(photo.image);
  EXPECT_TRUE(photo.primary);
  EXPECT_EQ(store::build_status(*project).media, 1u);
}

TEST(SpouseFamilies, ThePartnerIsTheOtherSpouse) {
  struct Case {
    const char* family;
    const char* spouse;  // xref, or "" for null
  };
  // If the person is the HUSB the partner is the WIFE; otherwise it is the HUSB, even when the
  // person is not the WIFE either. With "1 HUSB\n1 WIFE @I2@" the valueless HUSB is not @I1@, so
  // it is taken as the partner, and @I2@ does not show.
  const Case cases[] = {
      {"1 HUSB @I1@", ""},
      {"1 HUSB @I1@\n1 WIFE @I2@", "@I2@"},
      {"1 WIFE @I1@\n1 HUSB @I2@", "@I2@"},
      {"1 HUSB @I2@\n1 WIFE @I3@", "@I2@"},  // the person is neither: the husband shows
      {"1 HUSB @I1@\n1 WIFE @I404@", ""},    // the partner is no person
      {"1 HUSB\n1 WIFE @I2@", ""},           // a HUSB without value is someone else, who is nobody
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.family);
    // FAMS @I2@ points at a person, so it must not count as a family; that is why one family is
    // expected below.
    const store::Project project = project_of(
        "0 @I1@ INDI\n1 FAMS @F1@\n1 FAMS @I2@\n0 @I2@ INDI\n0 @I3@ INDI\n"
        "0 @F1@ FAM\n" +
        std::string(c.family));
    const std::optional<PersonDetail> detail = person_detail(project, "@I1@");
    ASSERT_TRUE(detail.has_value());
    ASSERT_EQ(detail->families.size(), 1u);
    const std::optional<PersonRow>& spouse = detail->families[0].spouse;
    // The conditional yields a std::string, so the texts are compared and not the pointers.
    EXPECT_EQ(spouse ? spouse->xref : "", c.spouse);
  }
}

}  // namespace
}  // namespace virelda::app
