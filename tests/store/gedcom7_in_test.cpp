/*
 * Checks how a GEDCOM 7 document is turned into the 5.5.1-like tree the program works on. Most
 * tests parse a short text, run from_gedcom7 and compare the resulting text or a single value. The
 * last two also pass the tree through to_gedcom7, because reading and writing must undo each other
 * or a text would change with every save. A change to the at-sign rules on one side therefore
 * needs its match on the other.
 */
#include "store/gedcom7_in.hpp"

#include <gtest/gtest.h>

#include "store/gedcom7_out.hpp"
#include "store/gedcom_text.hpp"

namespace virelda::store {
namespace {

using testing::document_from;
using testing::text_of;

// Compares as whole text, so the order and the levels of the lines count as much as their values.
std::string converted(std::string_view text) { return text_of(from_gedcom7(document_from(text))); }

// Wraps the value in a media record, since FILE is converted there. The result is a copy because
// the document ends with the function.
std::string file_value_after(std::string_view file) {
  gedcom::Document doc = from_gedcom7(document_from("0 @O1@ OBJE\n1 FILE " + std::string(file) + "\n"));
  return std::string(doc.records.front()->child_value("FILE"));
}

// A file address loses its prefix and its percent escapes. The slash before a drive goes when a
// letter precedes the colon, so "/1:/x" keeps it, and a server name keeps two slashes in front.
// Broken escapes stay as written, and if the decoded bytes are no UTF-8 the value stays undecoded.
TEST(FromGedcom7, FileUrisBecomePaths) {
  struct Case {
    const char* uri;
    const char* path;
  };
  const Case cases[] = {
      {"file:///C:/Foto's/oma%20en%20opa.jpg", "C:/Foto's/oma en opa.jpg"},
      {"file:///d:/x.jpg", "d:/x.jpg"},
      {"file:///path/to/file1", "/path/to/file1"},
      {"file:///1:/x", "/1:/x"},
      {"file://server/share/a.jpg", "//server/share/a.jpg"},
      {"images/a%20b.jpg", "images/a b.jpg"},
      {"FILE:///x%41.jpg", "FILE:///xA.jpg"},  // the prefix test is case-sensitive
      {"100%", "100%"},
      {"a%zzb", "a%zzb"},
      {"a%4", "a%4"},
      {"%C3%A9.jpg", "\u00e9.jpg"},
      {"%c3%a9.jpg", "\u00e9.jpg"},
      {"file:///%FF.jpg", "/%FF.jpg"},  // FF alone is no UTF-8: undecoded, prefix gone
      // A web address is kept as the address it is.
      {"https://host.example.com?with=args#and-frags", "https://host.example.com?with=args#and-frags"},
      {"http://host.example.com/a%20b%3F.jpg", "http://host.example.com/a%20b%3F.jpg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.uri);
    EXPECT_EQ(file_value_after(c.uri), c.path);
  }
  // A FILE line without a value has no address to convert; the line stays and its value equals
  // empty text.
  gedcom::Document doc = from_gedcom7(document_from("0 @O1@ OBJE\n1 FILE\n"));
  EXPECT_EQ(doc.records.front()->child("FILE")->value, "");
}

// The record's FORM comes from the first FILE: image/jpeg gives JPEG, the part after the slash in
// capitals. That file's TITL moves up too, unless it has sub-lines; if the record already has a
// title, the file's is dropped. The record's lines are then put in a fixed order, with FILE, FORM
// and TITL ahead of lines such as _KIND.
TEST(FromGedcom7, MediaRecordGetsItsFormatAndTitleBack) {
  struct Case {
    const char* name;
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"title and format move up",
       "0 @O1@ OBJE\n1 _KIND PORTRAIT\n1 FILE a.jpg\n2 FORM image/jpeg\n3 MEDI PHOTO\n2 TITL Oma\n",
       "0 @O1@ OBJE\n1 FILE a.jpg\n2 FORM image/jpeg\n3 MEDI PHOTO\n1 FORM JPEG\n1 TITL Oma\n1 _KIND PORTRAIT\n"},
      {"record title wins", "0 @O1@ OBJE\n1 TITL Eigen\n1 FILE a.png\n2 FORM IMAGE/PNG\n2 TITL Oma\n",
       "0 @O1@ OBJE\n1 FILE a.png\n2 FORM IMAGE/PNG\n1 FORM PNG\n1 TITL Eigen\n"},
      {"second file untouched",
       "0 @O1@ OBJE\n1 FILE a.mp3\n2 FORM audio/mpeg\n1 FILE b.mp4\n2 FORM video/mp4\n2 TITL B\n",
       "0 @O1@ OBJE\n1 FILE a.mp3\n2 FORM audio/mpeg\n1 FILE b.mp4\n2 FORM video/mp4\n2 TITL B\n1 FORM MPEG\n"},
      {"titl with lines stays", "0 @O1@ OBJE\n1 FILE a\n2 FORM jpeg\n2 TITL Oma\n3 LANG nl\n",
       "0 @O1@ OBJE\n1 FILE a\n2 FORM jpeg\n2 TITL Oma\n3 LANG nl\n1 FORM JPEG\n"},
      {"empty form adds none", "0 @O1@ OBJE\n1 FILE a\n2 FORM \n", "0 @O1@ OBJE\n1 FILE a\n2 FORM \n"},
      {"lines sorted, crop on the record itself kept",
       "0 @O1@ OBJE\n1 _X\n1 CROP\n2 TOP 1\n2 LEFT 2\n2 HEIGHT 3\n2 WIDTH 4\n1 _ORIG o\n1 _PHASE Adult\n1 FILE a\n",
       "0 @O1@ OBJE\n1 FILE a\n1 _PHASE Adult\n1 _ORIG o\n1 _X\n1 CROP\n2 TOP 1\n2 LEFT 2\n2 HEIGHT 3\n2 WIDTH "
       "4\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(converted(c.in), c.out);
  }
}

// Renaming depends on the place: UID and SNOTE change in and under records but stay as they are in
// the header. The first CROP has its four parts and becomes a _RECT; the second has LEFT alone and
// is kept.
TEST(FromGedcom7, RenamesSharedNotesIdentifiersAndCrops) {
  EXPECT_EQ(converted("0 HEAD\n1 GEDC\n2 VERS 7.0\n1 SNOTE @N1@\n1 UID 9\n"
                      "0 @N1@ SNOTE Tekst\n1 UID 5\n"
                      "0 @I1@ INDI\n1 UID 123\n1 SNOTE @N1@\n1 OBJE @O1@\n2 CROP\n3 TOP 20\n3 LEFT 10\n"
                      "3 HEIGHT 40\n3 WIDTH 30\n2 TITL t\n1 OBJE @O1@\n2 CROP\n3 LEFT 1\n"
                      "0 TRLR\n"),
            "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 SNOTE @N1@\n1 UID 9\n"
            "0 @N1@ NOTE Tekst\n1 _UID 5\n"
            "0 @I1@ INDI\n1 _UID 123\n1 NOTE @N1@\n1 OBJE @O1@\n2 _RECT 10,20,30,40\n2 TITL t\n1 OBJE @O1@\n"
            "2 CROP\n3 LEFT 1\n"
            "0 TRLR\n");
}

// Calendar words, phrases and void pointers stay in the tree as GEDCOM 7 writes them. Rewriting
// those for a 5.5.1 file is the work of node_to_551.
TEST(FromGedcom7, KeepsWhatItDoesNotName) {
  const char* text =
      "0 @I1@ INDI\n1 BIRT\n2 DATE JULIAN 1 JAN 1700\n3 PHRASE ergens\n2 SOUR @VOID@\n3 NOTE Kerkboek\n"
      "1 _UID x\n1 NOTE a\n2 CONT b\n0 TRLR\n";
  EXPECT_EQ(converted(text), text);

  // The encoding is set to UTF-8 whatever the document said before.
  gedcom::Document doc = document_from("0 @I1@ INDI\n");
  doc.encoding = gedcom::TextEncoding::Windows1252;
  EXPECT_EQ(from_gedcom7(doc).encoding, gedcom::TextEncoding::Utf8);
}

// The new GEDC goes after the lines the header already has.
TEST(FromGedcom7, HeaderWithoutGedcGetsOne) {
  EXPECT_EQ(converted("0 HEAD\n1 SOUR x\n0 TRLR\n"),
            "0 HEAD\n1 SOUR x\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n0 TRLR\n");
}

}  // namespace
}  // namespace virelda::store

namespace virelda::store {
namespace {

// An at-sign inside a GEDCOM 7 text survives any number of saves.
TEST(FromGedcom7, InnerAtSignsSurviveTheRoundTrip) {
  // In memory an inner pair of at-signs is doubled, because to_gedcom7 halves inner pairs on the
  // way out. Left as it was, "doubled@@internal" would be saved as "doubled@internal". A leading
  // pair and a single at-sign stay as they are, so "@@x@@y" becomes "@@x@@@@y" and then "@@x@@y"
  // again.
  struct Case {
    const char* gedcom7;
    const char* in_memory;
  };
  const Case cases[] = {
      {"doubled@@internal", "doubled@@@@internal"},
      {"@@ leading", "@@ leading"},
      {"@@x@@y", "@@x@@@@y"},
      {"mail@example.com", "mail@example.com"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gedcom7);
    gedcom::Document doc;
    gedcom::Node note(0, "NOTE", c.gedcom7);
    note.xref = "@N1@";
    doc.records.emplace_back(std::move(note));
    gedcom::Document read = from_gedcom7(doc);
    EXPECT_EQ(read.records[0]->value.view(), c.in_memory);
    gedcom::Document written = to_gedcom7(read);
    EXPECT_EQ(find_record(written.records, "@N1@")->get().value.view(), c.gedcom7);
  }
}

// The header's texts take the same way: saved, opened and saved again, its
// note reads as it did, whether it came from a 5.5.1 or a GEDCOM 7 file.
TEST(FromGedcom7, HeaderAtSignsSettleAfterOneSave) {
  // From a 5.5.1 header the inner pair stands for one at-sign, so the first save writes one and
  // later saves leave it. From a GEDCOM 7 header the pair is the text itself and must stay a pair.
  struct Case {
    const char* version;
    const char* note;
    const char* gedcom7;
  };
  const Case cases[] = {
      {"5.5.1", "at <support@@example.com>", "at <support@example.com>"},
      {"5.5.1", "@@ leading", "@@ leading"},
      {"7.0", "doubled@@internal", "doubled@@internal"},
      {"7.0", "@@x@@y", "@@x@@y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    gedcom::Document doc =
        document_from("0 HEAD\n1 GEDC\n2 VERS " + std::string(c.version) + "\n1 NOTE " + c.note + "\n0 TRLR\n");
    // The 5.5.1 text already has the form used in memory. Converting it here as well would double
    // its inner pair, and the save would then write two at-signs where one is expected.
    if (std::string_view(c.version) == "7.0") doc = from_gedcom7(std::move(doc));
    // Each pass starts from what the last one wrote, so a text that grows or shrinks a little per
    // save fails by the second or third.
    for (int save = 1; save <= 3; ++save) {
      SCOPED_TRACE(save);
      gedcom::Document written = to_gedcom7(doc);
      EXPECT_EQ(written.records.front()->child_value("NOTE"), std::string_view(c.gedcom7));
      doc = from_gedcom7(std::move(written));
    }
  }
}

}  // namespace
}  // namespace virelda::store
