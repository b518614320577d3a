// A GEDCOM 7 file read by `from_gedcom7` and written again by `to_gedcom7`
// must come out as a sound GEDCOM 7 file, and what the two directions agree on
// must survive the way out and back.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "gedcom/validation.hpp"
#include "gedcom/writer.hpp"
#include "store/gedcom551_form.hpp"
#include "store/gedcom7_in.hpp"
#include "store/gedcom7_media.hpp"
#include "store/gedcom7_out.hpp"
#include "store/gedcom_text.hpp"

namespace virelda::store {
namespace {

namespace fs = std::filesystem;
using gedcom::Document;
using gedcom::Node;
using testing::document_from;
using testing::text_of;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool declares_gedcom7(const Document& doc) {
  if (doc.records.empty() || doc.records.front()->tag != "HEAD") return false;
  const Node* gedc = doc.records.front()->child("GEDC");
  return gedc != nullptr && gedc->child_value("VERS").starts_with('7');
}

void collect_pointers(const Node& line, std::vector<std::string>& pointers) {
  for (const Node& child : line.children) {
    if (is_pointer(child.value.view()) && child.value != "@VOID@") pointers.push_back(child.value.str());
    collect_pointers(child, pointers);
  }
}

std::size_t count_tag(const Node& line, std::string_view tag) {
  std::size_t count = line.tag == tag ? 1 : 0;
  for (const Node& child : line.children) count += count_tag(child, tag);
  return count;
}

using TextSet = std::set<std::string, std::less<>>;

TextSet record_xrefs(const Document& doc) {
  TextSet xrefs;
  for (const gedcom::Record& record : doc.records)
    if (record->xref.has_value()) xrefs.insert(record->xref.str());
  return xrefs;
}

// Pointers that name no record. A file may come with some (extensions.ged
// does, on purpose); the conversion must not add any.
TextSet dangling_pointers(const Document& doc) {
  const TextSet xrefs = record_xrefs(doc);
  std::vector<std::string> pointers;
  for (const gedcom::Record& record : doc.records) collect_pointers(*record, pointers);
  TextSet dangling;
  for (std::string& pointer : pointers)
    if (!xrefs.contains(pointer)) dangling.insert(std::move(pointer));
  return dangling;
}

// What a GEDCOM 7 reader relies on: a header that says 7.0 and names us, no
// 5.5.1 leftovers, and no pointer to a record that is not there.
void expect_sound_gedcom7(const Document& doc, const TextSet& dangling_before) {
  ASSERT_FALSE(doc.records.empty());
  const Node& head = *doc.records.front();
  ASSERT_EQ(head.tag.view(), "HEAD");
  ASSERT_FALSE(head.children.empty());
  const Node& gedc = head.children.front();
  EXPECT_EQ(gedc.tag.view(), "GEDC");
  ASSERT_EQ(gedc.children.size(), 1u);
  EXPECT_EQ(gedc.children.front(), Node(2, "VERS", "7.0"));
  EXPECT_EQ(head.child_value("SOUR"), "Virelda");
  for (const char* gone : {"CHAR", "FILE", "SUBN"}) EXPECT_EQ(head.child(gone), nullptr) << gone;
  EXPECT_EQ(doc.records.back()->tag.view(), "TRLR");

  for (const gedcom::Record& record : doc.records) EXPECT_EQ(count_tag(*record, "CONC"), 0u) << record->xref.view();
  for (const std::string& pointer : dangling_pointers(doc))
    EXPECT_TRUE(dangling_before.contains(pointer)) << pointer << " names no record";
}

TEST(Gedcom7RoundTrip, EveryPublicGedcom7FileComesOutSound) {
  const fs::path corpus = fs::path(VIRELDA_TESTDATA) / "gedcom";
  if (!fs::is_directory(corpus)) GTEST_SKIP() << "public test files not present at " << corpus;
  std::size_t tried = 0;
  for (const auto& entry : fs::recursive_directory_iterator(corpus)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".ged") continue;
    auto parsed = gedcom::parse_gedcom(read_file(entry.path()));
    if (!parsed || !declares_gedcom7(*parsed)) continue;
    SCOPED_TRACE(entry.path().string());
    ++tried;
    const TextSet dangling_before = dangling_pointers(*parsed);
    const Document saved = to_gedcom7(from_gedcom7(std::move(*parsed)));
    auto reread = gedcom::parse_gedcom(gedcom::write_gedcom(saved));
    ASSERT_TRUE(reread.has_value()) << gedcom::parse_error_message(reread.error());
    expect_sound_gedcom7(*reread, dangling_before);
  }
  EXPECT_GT(tried, 0u) << "no GEDCOM 7 file found under " << corpus;
}

// Saving passes over the records that no conversion rule would touch. Every
// record of every public file, as the open tree holds it, must be one the full
// conversion leaves alone when it is passed over; a rule added to the
// conversion but not to that test fails here.
TEST(Gedcom7RoundTrip, RecordsPassedOverAreLeftAsTheFullConversionWouldLeaveThem) {
  const fs::path corpus = fs::path(VIRELDA_TESTDATA) / "gedcom";
  if (!fs::is_directory(corpus)) GTEST_SKIP() << "public test files not present at " << corpus;
  std::size_t passed_over = 0;
  for (const auto& entry : fs::recursive_directory_iterator(corpus)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".ged") continue;
    auto parsed = gedcom::parse_gedcom(read_file(entry.path()));
    if (!parsed) continue;
    SCOPED_TRACE(entry.path().string());
    Document tree = declares_gedcom7(*parsed) ? from_gedcom7(std::move(*parsed)) : std::move(*parsed);
    extract_inline_media(tree);
    for (const gedcom::Record& record : tree.records) {
      if (record_may_change(*record)) continue;
      ++passed_over;
      gedcom::Node converted = *record;
      TextSet tags;
      record_to_gedcom7(converted, tags);
      EXPECT_TRUE(converted == *record) << record->tag.view() << " " << record->xref.view();
    }
  }
  EXPECT_GT(passed_over, 0u);
}

TEST(Gedcom7RoundTrip, WhatBothDirectionsAgreeOnComesBack) {
  const Document tree = document_from(
      "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n"
      "0 @I1@ INDI\n1 SEX f\n1 _UID A1\n1 NOTE @N1@\n1 RESN locked\n1 FAMC @F1@\n2 PEDI birth\n"
      "1 OBJE @O1@\n2 _RECT  10, 20 ,30,40\n"
      "0 @F1@ FAM\n1 CHIL @I1@\n"
      "0 @O1@ OBJE\n1 FILE fotos\\oma.jpg\n1 FORM jpg\n1 TITL Oma\n1 _KIND PORTRAIT\n"
      "0 @N1@ NOTE Lange\n1 CONC  tekst\n1 CONT regel 2\n"
      "0 TRLR\n");
  const Document back = from_gedcom7(to_gedcom7(tree));
  std::string text = text_of(back);
  text.erase(0, text.find("0 @I1@"));
  EXPECT_EQ(text,
            "0 @I1@ INDI\n1 SEX F\n1 _UID A1\n1 NOTE @N1@\n1 RESN LOCKED\n1 FAMC @F1@\n2 PEDI BIRTH\n"
            "1 OBJE @O1@\n2 _RECT 10,20,30,40\n"
            "0 @F1@ FAM\n1 CHIL @I1@\n"
            "0 @O1@ OBJE\n1 FILE fotos/oma.jpg\n2 FORM image/jpeg\n3 MEDI PHOTO\n1 FORM JPEG\n1 TITL Oma\n"
            "1 _KIND PORTRAIT\n"
            "0 @N1@ NOTE Lange tekst\n1 CONT regel 2\n"
            "0 TRLR\n");
  const Node& head = *back.records.front();
  EXPECT_EQ(text_of(*head.child("GEDC")), "1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n");
}

std::vector<std::string> finding_messages(const Document& doc) {
  std::vector<std::string> messages;
  for (const gedcom::Issue& issue : gedcom::check_document(doc)) messages.push_back(issue.xref + " " + issue.message);
  return messages;
}

// Dates padded with blanks as other programs write them, and dates in other
// calendars: saved as GEDCOM 7 they stay dates, the checks find the same
// after reading the file back, and the 5.5.1 form writes the escapes again.
TEST(Gedcom7RoundTrip, DatesStayDatesThroughASave) {
  const Document tree = document_from(
      "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n"
      "0 @I1@ INDI\n1 SEX M\n1 BIRT\n2 DATE ABT     975\n1 DEAT\n2 DATE BEF  8 JUL 1337\n"
      "0 @I2@ INDI\n1 SEX F\n1 BIRT\n2 DATE 2 APR  742\n1 DEAT\n2 DATE @#DJULIAN@ 12 MAR 1638\n"
      "0 @I3@ INDI\n1 SEX F\n1 BIRT\n2 DATE @#DHEBREW@ 1 TSH 5780\n1 DEAT\n2 DATE @#DFRENCH R@ 2 PLUV 1\n"
      "0 @I4@ INDI\n1 SEX M\n1 BIRT\n2 DATE BET @#DJULIAN@ 1600 AND @#DJULIAN@ 1610\n"
      "1 DEAT\n2 DATE ABT @#DJULIAN@ 1600\n"
      "0 TRLR\n");
  const Document saved = to_gedcom7(tree);
  const Document back = from_gedcom7(gedcom::parse_gedcom(gedcom::write_gedcom(saved)).value());
  EXPECT_EQ(finding_messages(back), finding_messages(tree));
  EXPECT_EQ(finding_messages(tree).size(), 2u);  // two impossible lives, no unreadable date

  std::string text = text_of(back);
  text.erase(0, text.find("0 @I1@"));
  EXPECT_EQ(text,
            "0 @I1@ INDI\n1 SEX M\n1 BIRT\n2 DATE ABT 975\n1 DEAT\n2 DATE BEF 8 JUL 1337\n"
            "0 @I2@ INDI\n1 SEX F\n1 BIRT\n2 DATE 2 APR 742\n1 DEAT\n2 DATE JULIAN 12 MAR 1638\n"
            "0 @I3@ INDI\n1 SEX F\n1 BIRT\n2 DATE HEBREW 1 TSH 5780\n1 DEAT\n2 DATE FRENCH_R 2 PLUV 1\n"
            "0 @I4@ INDI\n1 SEX M\n1 BIRT\n2 DATE BET JULIAN 1600 AND JULIAN 1610\n"
            "1 DEAT\n2 DATE ABT JULIAN 1600\n"
            "0 TRLR\n");

  std::string exported;
  for (const gedcom::Record& record : back.records) {
    if (record->tag != "INDI") continue;
    Node line = *record;
    node_to_551(line);
    for (const Node& event : line.children)
      if (const Node* date = event.child("DATE")) exported += std::string(date->value.view()) + "\n";
  }
  EXPECT_EQ(exported,
            "ABT 975\nBEF 8 JUL 1337\n2 APR 742\n@#DJULIAN@ 12 MAR 1638\n@#DHEBREW@ 1 TSH 5780\n"
            "@#DFRENCH R@ 2 PLUV 1\nBET @#DJULIAN@ 1600 AND @#DJULIAN@ 1610\nABT @#DJULIAN@ 1600\n");
}

// A 5.5 record that held its picture itself: saved and read back, the title
// and the format are where they were, and the next save writes the same file.
TEST(Gedcom7RoundTrip, ARecordWithoutFileKeepsItsTitleAndFormat) {
  const Document tree = document_from(
      "0 @M1@ OBJE\n1 TITL Dummy Multimedia Object\n1 FORM PICT\n1 BLOB\n2 CONT .HM.......k.1..F.jwA\n"
      "1 NOTE n\n");
  const Document saved = to_gedcom7(tree);
  const Document back = from_gedcom7(saved);
  const gedcom::Record* found = gedcom::find_record(back.records, "@M1@");
  ASSERT_NE(found, nullptr);
  const Node& record = **found;
  EXPECT_EQ(record.child_value("TITL"), "Dummy Multimedia Object");
  EXPECT_EQ(record.child_value("FORM"), "PICT");
  EXPECT_EQ(text_of(to_gedcom7(back)), text_of(saved));
}

// A FILE read from a GEDCOM 7 file is written back as the URI it was: a file
// URI stays one, and a web address keeps its query, fragment and escapes.
TEST(Gedcom7RoundTrip, FileUrisComeBackAsTheyWere) {
  for (const char* uri : {"file:///path/to/file1", "file:///c:/windows/absolute", "file://host.example.com/server",
                          "http://host.example.com/path/to/file2", "https://host.example.com?with=args#and-frags",
                          "https://upload.example.org/Charlotte_Bront%C3%AB_2.jpg",
                          "most/paths%3Fget%23escaped%5Blike%5Dthis", "media/CharlotteBront%C3%AB.jpg"}) {
    SCOPED_TRACE(uri);
    const Document back = to_gedcom7(from_gedcom7(document_from("0 HEAD\n1 GEDC\n2 VERS 7.0\n0 @O1@ OBJE\n1 FILE " +
                                                                std::string(uri) + "\n2 FORM image/jpeg\n0 TRLR\n")));
    const gedcom::Record* record = gedcom::find_record(back.records, "@O1@");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ((*record)->child_value("FILE"), uri);
  }
}

TEST(Gedcom7RoundTrip, FormatWordsComeBackThroughBothTables) {
  struct Case {
    const char* form;
    const char* back;
  };
  const Case cases[] = {
      {"jpg", "JPEG"}, {"JPEG", "JPEG"}, {"png", "PNG"}, {"tif", "TIFF"},         {"pdf", "PDF"},   {"htm", "HTML"},
      {"txt", "TXT"},  {"mp3", "MPEG"},  {"mp4", "MP4"}, {"doc", "OCTET-STREAM"}, {"PICT", "PICT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    const Document back =
        from_gedcom7(to_gedcom7(document_from("0 @O1@ OBJE\n1 FILE a\n1 FORM " + std::string(c.form) + "\n")));
    const gedcom::Record* record = gedcom::find_record(back.records, "@O1@");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ((*record)->child_value("FORM"), c.back);
  }
}

}  // namespace
}  // namespace virelda::store
