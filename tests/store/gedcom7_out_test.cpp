/*
 * Checks the conversion of GEDCOM 5.5.1 trees to GEDCOM 7 by comparing its results with literal
 * text. Most cases go through `converted()`, which parses a text, runs `to_gedcom7` on it and
 * prints the records again; cases about encoding, shared records or odd line breaks call
 * `to_gedcom7` directly. The clock stands still during the fixture's tests, because the header
 * written carries the date and time. The helpers for paths, MIME types and media kinds need no
 * clock and are tested without the fixture. The last test compares a run in one piece with a run
 * in several.
 */
#include "store/gedcom7_out.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

#include "base/parallel_ranges.hpp"
#include "gedcom/writer.hpp"
#include "store/clock.hpp"
#include "store/gedcom_text.hpp"

namespace virelda::store {
namespace {

using gedcom::Document;
using gedcom::Node;
using testing::document_from;
using testing::record_from;
using testing::text_of;

// The count is 19848 whole days after 1 January 1970, so it falls on midnight UTC. The headers
// below therefore show "5 MAY 2024" with the time 00:00:00.
std::chrono::system_clock::time_point may_5_2024() {
  return std::chrono::system_clock::time_point(std::chrono::seconds(1714867200));
}

class ToGedcom7 : public ::testing::Test {
 protected:
  // `set_clock` gives back the clock it replaces. That one is kept and restored in `TearDown`,
  // which GoogleTest also runs after a failed ASSERT, so the fixed time does not leak into later
  // tests.
  void SetUp() override { previous_ = set_clock(may_5_2024); }
  void TearDown() override { set_clock(previous_); }

  // The records a text becomes. Records given without a header get one
  // (WithoutAHeaderOneIsMade); the cases that give none are about the records.
  static std::string converted(std::string_view text) {
    const Document doc = document_from(text);
    Document out = to_gedcom7(doc);
    // The question is put to the input, not to the output, where a made header and a converted one
    // look alike. A case that gives its own HEAD thus sees the converted header in the result, and
    // other cases can leave it out of their expected text.
    if (std::ranges::none_of(doc.records, [](const gedcom::Record& r) { return r->tag == "HEAD"; }))
      out.records.erase(out.records.begin());
    return text_of(out);
  }

 private:
  SystemNow previous_ = nullptr;
};

// Binary mode keeps the line ends as they are in the file. A file that cannot be opened gives an
// empty string and no error, so a caller has to check for that.
std::string read_fixture(const std::string& name) {
  std::ifstream in(std::string(VIRELDA_FIXTURES) + "/gedcom7/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// One small 5.5.1 tree with a case of every conversion, against the file a
// GEDCOM 7 reader should get.
TEST_F(ToGedcom7, ConvertsASmall551Tree) {
  const std::string expected = read_fixture("small551_as7.ged");
  // Stops when the expected file could not be read, so that an empty text is not taken for the
  // right answer.
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(converted(read_fixture("small551.ged")), expected);
}

TEST_F(ToGedcom7, WorksOnACopy) {
  // The first person is already as GEDCOM 7 wants it and the second is not ("m" must become "M").
  // The pair shows which records are shared and which are copied.
  Document doc = document_from("0 HEAD\n1 CHAR ANSI\n0 @I1@ INDI\n1 NAME Jan\n1 SEX M\n0 @I2@ INDI\n1 SEX m\n0 TRLR\n");
  // None of these four settings may change in `doc`. In the result the encoding becomes UTF-8 and
  // the byte order mark goes, while the line end and final newline settings come out as they went
  // in.
  doc.encoding = gedcom::TextEncoding::Windows1252;
  doc.bom = true;
  doc.lf_only = false;
  doc.final_newline = false;
  const Document before = doc;

  const Document out = to_gedcom7(doc);
  EXPECT_EQ(text_of(doc), text_of(before));
  // Equal text would not reveal a record that was copied and put back with the same content.
  // `shares_with` does, because `before` holds the very same records as `doc`.
  for (std::size_t i = 0; i < doc.records.size(); ++i) EXPECT_TRUE(doc.records[i].shares_with(before.records[i]));
  EXPECT_EQ(out.encoding, gedcom::TextEncoding::Utf8);
  EXPECT_FALSE(out.bom);
  EXPECT_FALSE(out.lf_only);
  EXPECT_FALSE(out.final_newline);
  // A record the conversion leaves alone is not copied.
  EXPECT_TRUE(out.records[1].shares_with(doc.records[1]));
  // The changed "SEX" line needs a record of its own; writing to the shared one would change the
  // caller's tree.
  EXPECT_FALSE(out.records[2].shares_with(doc.records[2]));
}

TEST_F(ToGedcom7, ConvertsEachLine) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Some cases depend on order. Blank lines below an event go first, and an event left with
  // nothing then gets "Y": "2 DATE" with blanks vanishes and BIRT becomes "BIRT Y". A bare EVEN is
  // dropped instead. `_RECT 1,2,3,4` is read as left, top, width, height, hence LEFT 1, TOP 2,
  // WIDTH 3, HEIGHT 4; with two numbers it is no rectangle and stays as it was. A date in brackets
  // becomes the PHRASE and replaces one already there.
  const Case cases[] = {
      {"1 SEX m", "1 SEX M"},
      {"1 SEX  x ", "1 SEX X"},
      {"1 SEX onbekend", "1 SEX U"},
      {"1 SEX", "1 SEX U"},
      {"1 _UID 12AB", "1 UID 12AB"},
      {"1 NOTE @N3@", "1 SNOTE @N3@"},
      {"1 NOTE Zie @@N3", "1 NOTE Zie @N3"},
      {"1 NOTE @@ teken", "1 NOTE @@ teken"},  // one "@" left, doubled because it leads
      {"1 RESN confidential, locked", "1 RESN CONFIDENTIAL,LOCKED"},
      {"1 FAMC @F1@\n2 PEDI adopted", "1 FAMC @F1@\n2 PEDI ADOPTED"},
      {"1 BIRT\n2 DATE 12 mar 1890", "1 BIRT\n2 DATE 12 MAR 1890"},
      {"1 BIRT\n2 DATE (na de oorlog)\n3 PHRASE oud", "1 BIRT\n2 DATE\n3 PHRASE na de oorlog"},
      {"1 BIRT\n2 DATE 1890\n3 PHRASE eigen", "1 BIRT\n2 DATE 1890\n3 PHRASE eigen"},
      {"1 SOUR Kerkboek Leiden\n2 CONT deel 2\n2 PAGE 12",
       "1 SOUR @VOID@\n2 NOTE Kerkboek Leiden\n3 CONT deel 2\n2 PAGE 12"},
      {"1 SOUR\n2 PAGE 12", "1 SOUR @VOID@\n2 PAGE 12"},
      {"1 SOUR @S1@\n2 PAGE 12", "1 SOUR @S1@\n2 PAGE 12"},
      {"1 OBJE @O1@\n2 _PRIM Y\n2 _RECT 1,2,3,4", "1 OBJE @O1@\n2 CROP\n3 TOP 2\n3 LEFT 1\n3 HEIGHT 4\n3 WIDTH 3"},
      {"1 OBJE @O1@\n2 _RECT 1,2", "1 OBJE @O1@\n2 _RECT 1,2"},
      {"1 BIRT", "1 BIRT Y"},
      {"1 MARR\n2 PLAC ", "1 MARR Y"},
      {"1 BIRT\n2 DATE  ", "1 BIRT Y"},
      {"1 EVEN\n1 NAME n", "1 NAME n"},
      {"1 _X", "1 _X"},
      {"1 NOTE \t  ingesprongen", "1 NOTE ingesprongen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    // Both sides get the same person around them, so the table holds just the lines that matter.
    // The records that @F1@, @S1@ and @N3@ name are absent here, and the pointers are still kept.
    const std::string record = "0 @I1@ INDI\n" + std::string(c.in) + "\n";
    const std::string expected = "0 @I1@ INDI\n" + std::string(c.out) + "\n";
    EXPECT_EQ(converted(record), expected);
  }
}

TEST_F(ToGedcom7, LineBreaksBecomeContLines) {
  // Built by hand, because parsed text is split at its line breaks and could not give a value that
  // holds one.
  Document doc;
  // CR LF counts as one break and a lone CR as one too. Blanks at the start of a continued line
  // go, and so do the empty lines at the end, which leaves three lines.
  Node note(0, "NOTE", "Regel 1\r\nRegel 2\r   Regel 3\n\n \n");
  note.xref = "@N1@";
  doc.records.emplace_back(std::move(note));
  Node person(0, "INDI");
  person.xref = "@I1@";
  // Written as it stands, the second half would read as the start of a new record. As a CONT line
  // it remains part of the name.
  person.add_child(Node(1, "NAME", "Jan\n0 @I9@ INDI"));
  person.add_child(Node(1, "FAMS", "@F1\n0\n@"));  // shaped like a pointer, but no pointer holds a break
  doc.records.emplace_back(std::move(person));
  Document out = to_gedcom7(doc);
  out.records.erase(out.records.begin());  // the header it was given
  EXPECT_EQ(text_of(out),
            "0 @N1@ SNOTE Regel 1\n1 CONT Regel 2\n1 CONT Regel 3\n"
            "0 @I1@ INDI\n1 NAME Jan\n2 CONT 0 @I9@ INDI\n1 FAMS @F1\n2 CONT 0\n2 CONT @\n");
}

TEST_F(ToGedcom7, MediaRecords) {
  struct Case {
    const char* name;
    const char* in;
    const char* out;
  };
  // The record's own format, title and kind move below FILE, and `_KIND` stays as well. What FILE
  // already has wins for the format and title: "gif" beats the record's "png", and "eigen" beats
  // "T". For MEDI it is the other way round, as MEMORIAL_CARD turns PHOTO into CARD and keeps the
  // note below it. An empty `_KIND` gives PHOTO, but a record without that line gets no MEDI. The
  // record's title does not go to a second file.
  const Case cases[] = {
      {"path, format, title, kind",
       "0 @O1@ OBJE\n1 _KIND GRAVESTONE\n1 TITL Oma\n1 FORM jpg\n1 FILE C:\\Fotos\\foto 1.jpg\n",
       "0 @O1@ OBJE\n1 FILE file:///C:/Fotos/foto%201.jpg\n2 FORM image/jpeg\n3 MEDI TOMBSTONE\n2 TITL Oma\n"
       "1 _KIND GRAVESTONE\n"},
      {"old document kind", "0 @O1@ OBJE\n1 FILE a#b.pdf\n1 _KIND DOCUMENT\n",
       "0 @O1@ OBJE\n1 FILE a%23b.pdf\n2 FORM application/pdf\n3 MEDI OTHER\n4 PHRASE Historical document\n"
       "1 _KIND DOCUMENT\n"},
      {"memorial card, own FORM and MEDI",
       "0 @O1@ OBJE\n1 FILE k.png\n2 FORM gif\n3 MEDI PHOTO\n3 NOTE n\n1 FORM png\n1 _KIND MEMORIAL_CARD\n",
       "0 @O1@ OBJE\n1 FILE k.png\n2 FORM image/gif\n3 MEDI CARD\n3 NOTE n\n1 _KIND MEMORIAL_CARD\n"},
      {"empty kind is a portrait", "0 @O1@ OBJE\n1 FILE p.webp\n1 _KIND \n",
       "0 @O1@ OBJE\n1 FILE p.webp\n2 FORM image/webp\n3 MEDI PHOTO\n1 _KIND\n"},
      {"rectangle on the record itself stays", "0 @O1@ OBJE\n1 _RECT 1,2,3,4\n1 FILE a.gif\n",
       "0 @O1@ OBJE\n1 FILE a.gif\n2 FORM image/gif\n1 _RECT 1,2,3,4\n"},
      {"title only on the first file", "0 @O1@ OBJE\n1 TITL T\n1 FILE a.txt\n2 TITL eigen\n1 FILE b.htm\n",
       "0 @O1@ OBJE\n1 FILE a.txt\n2 FORM text/plain\n2 TITL eigen\n1 FILE b.htm\n2 FORM text/html\n"},
      // Where the record's title goes when the file is read back and saved.
      {"first file's own title last",
       "0 @O1@ OBJE\n1 FILE a.jpg\n2 TITL eigen\n2 _DATE d\n1 FILE b.jpg\n2 TITL b\n2 _X\n",
       "0 @O1@ OBJE\n1 FILE a.jpg\n2 FORM image/jpeg\n2 _DATE d\n2 TITL eigen\n1 FILE b.jpg\n2 FORM image/jpeg\n2 TITL "
       "b\n2 _X\n"},
      // GEDCOM 5.5 kept the picture itself in the record (torture test
      // TGC551, @M1@): the title and format find their GEDCOM 7 places under
      // a FILE without a value, and the encoded picture stays as it was.
      {"picture held in the record",
       "0 @M1@ OBJE\n1 TITL Dummy Multimedia Object\n1 FORM PICT\n1 BLOB\n2 CONT .HM.......k.1..F.jwA\n"
       "2 CONT /.Tx/.20.jg2/jo2..9u/.0U.6A.zk\n1 NOTE Here are some notes on this multimedia object.\n1 RIN 1\n",
       "0 @M1@ OBJE\n1 FILE\n2 FORM image/x-pict\n2 TITL Dummy Multimedia Object\n1 _BLOB\n2 CONT "
       ".HM.......k.1..F.jwA\n"
       "2 CONT /.Tx/.20.jg2/jo2..9u/.0U.6A.zk\n1 NOTE Here are some notes on this multimedia object.\n1 RIN 1\n"},
      {"title alone", "0 @O1@ OBJE\n1 TITL T\n", "0 @O1@ OBJE\n1 FILE\n2 FORM application/octet-stream\n2 TITL T\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(converted(c.in), c.out);
  }
}

TEST(PathToUri, EscapesWhatAUriCannotHold) {
  struct Case {
    const char* path;
    const char* uri;
  };
  const Case cases[] = {
      {"images/\u00e9.png", "images/%C3%A9.png"},
      {"images/a#b.jpg", "images/a%23b.jpg"},
      {"C:\\Fotos\\foto 1.jpg", "file:///C:/Fotos/foto%201.jpg"},
      {"d:/x", "file:///d:/x"},
      {"C:", "C:"},
      {"1:/x", "1:/x"},
      {"a%b?c", "a%25b%3Fc"},
      {"!$&'()*+,-.:;=@_~", "!$&'()*+,-.:;=@_~"},
      // Every absolute path is a file URI, so that it reads back as that path.
      {"/path/to/file1", "file:///path/to/file1"},
      {"//server/share/a b.jpg", "file://server/share/a%20b.jpg"},
      {"\\\\server\\share\\a.jpg", "file://server/share/a.jpg"},
      // A web address is a URI already: only what no URI holds is escaped.
      {"https://host.example.com?with=args#and-frags", "https://host.example.com?with=args#and-frags"},
      {"http://host.example.com/a%20b[1].jpg", "http://host.example.com/a%20b[1].jpg"},
      {"https://example.org/Bront\u00eb 2.jpg", "https://example.org/Bront%C3%AB%202.jpg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(path_to_uri(c.path), c.uri);
  }
}

TEST(MimeType, FromTheFormatOrTheExtension) {
  struct Case {
    const char* format;
    const char* path;
    const char* mime;
  };
  // The extension counts only when the format is empty. An unknown format does not fall back on
  // it: "doc" with "a.jpg" gives application/octet-stream, not image/jpeg. A format that is a MIME
  // type already is kept, even beside another extension. Upper and lower case are treated alike.
  const Case cases[] = {
      {"jpg", "x", "image/jpeg"},
      {"JPEG", "x", "image/jpeg"},
      {"", "scan.TIF", "image/tiff"},
      {"", "scan", "application/octet-stream"},
      {"", "scan.xyz", "application/octet-stream"},
      {"", "scan.", "application/octet-stream"},
      {"image/svg+xml", "a.png", "image/svg+xml"},
      {"mp3", "", "audio/mpeg"},
      {"Mp4", "", "video/mp4"},
      {"bmp", "", "image/bmp"},
      {"tif", "", "image/tiff"},
      {"html", "", "text/html"},
      {"doc", "a.jpg", "application/octet-stream"},
      {"PICT", "", "image/x-pict"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " / " + c.path);
    EXPECT_EQ(mime_type(c.format, c.path), c.mime);
  }
}

TEST_F(ToGedcom7, InlineMediaBecomeRecordsBeforeTheTrailer) {
  // The new record is @O8@, one past the @O7@ that comes later in the file, so the numbers in use
  // must be known before the first one is given out. An OBJE with no lines below it has nothing to
  // put in a record and points to @VOID@. The new record goes before TRLR, which has to close the
  // file.
  EXPECT_EQ(converted("0 @I1@ INDI\n1 OBJE\n2 FILE foto.jpg\n2 FORM jpg\n"
                      "0 @O7@ OBJE\n1 FILE o.png\n"
                      "0 @S1@ SOUR\n1 OBJE\n"
                      "0 TRLR\n"),
            "0 @I1@ INDI\n1 OBJE @O8@\n"
            "0 @O7@ OBJE\n1 FILE o.png\n2 FORM image/png\n"
            "0 @S1@ SOUR\n1 OBJE @VOID@\n"
            "0 @O8@ OBJE\n1 FILE foto.jpg\n2 FORM image/jpeg\n"
            "0 TRLR\n");
}

// "DIV N" (royal92.ged has nine) is no valid GEDCOM 7 line; the statement
// that the couple never divorced is written as GEDCOM 7 writes it.
TEST_F(ToGedcom7, AnEventThatDidNotHappenIsWrittenAsNo) {
  EXPECT_EQ(converted("0 @F1@ FAM\n1 HUSB @I1@\n1 DIV N\n1 MARR\n2 DATE 20 NOV 1947\n"),
            "0 @F1@ FAM\n1 HUSB @I1@\n1 NO DIV\n1 MARR\n2 DATE 20 NOV 1947\n");
  // Lines below the event move along under NO. A "DIV Y" beside it is left alone, as each line is
  // judged by its own value.
  EXPECT_EQ(converted("0 @F1@ FAM\n1 DIV N\n2 NOTE never\n1 DIV Y\n"), "0 @F1@ FAM\n1 NO DIV\n2 NOTE never\n1 DIV Y\n");
  // For an occupation "N" is simply the text, and a general EVEN does not say which event did not
  // happen, so neither becomes a NO line.
  EXPECT_EQ(converted("0 @I1@ INDI\n1 OCCU N\n1 EVEN N\n"), "0 @I1@ INDI\n1 OCCU N\n1 EVEN N\n");
}

TEST_F(ToGedcom7, PrimaryPhotoComesFirst) {
  // Two photos are marked "Y" here and the photos keep their places; just the `_PRIM` lines go.
  EXPECT_EQ(converted("0 @I1@ INDI\n1 NAME n\n1 OBJE @O1@\n2 _PRIM N\n1 BIRT Y\n1 OBJE @O2@\n2 _PRIM Y\n"
                      "1 OBJE @O3@\n2 _PRIM Y\n"),
            "0 @I1@ INDI\n1 NAME n\n1 OBJE @O1@\n1 BIRT Y\n1 OBJE @O2@\n1 OBJE @O3@\n");
  // With a single photo marked, it moves ahead of the other. Its place then says what `_PRIM`
  // said, since that line is not written.
  EXPECT_EQ(converted("0 @I1@ INDI\n1 OBJE @O1@\n1 OBJE @O2@\n2 _PRIM Y\n"), "0 @I1@ INDI\n1 OBJE @O2@\n1 OBJE @O1@\n");
}

TEST_F(ToGedcom7, EmptySubmittersGoWithTheLinksToThem) {
  // @U1@ has no lines, so the record goes together with the SUBM links to it in the header and in
  // the person. The NOTE value ends in a blank, which makes it text and not a pointer, so it
  // stays. As this input has a HEAD, the expected text shows the whole new header.
  EXPECT_EQ(converted("0 HEAD\n1 SUBM @U1@\n0 @U1@ SUBM\n0 @U2@ SUBM\n1 NAME n\n"
                      "0 @I1@ INDI\n1 SUBM @U1@\n1 SUBM @U2@\n1 NOTE @U1@ \n0 TRLR\n"),
            "0 HEAD\n1 GEDC\n2 VERS 7.0\n1 SOUR Virelda\n2 VERS 1.0.2\n2 NAME Quillmar Virelda\n2 CORP Quillmar\n"
            "3 WWW https://virelda.example\n1 DEST Virelda\n1 DATE 5 MAY 2024\n2 TIME 00:00:00\n1 PLAC\n"
            "2 FORM Place, Region, Country\n1 NOTE Gemaakt met Quillmar Virelda - https://virelda.example\n"
            "0 @U2@ SUBM\n1 NAME n\n"
            "0 @I1@ INDI\n1 SUBM @U2@\n1 NOTE @U1@ \n0 TRLR\n");
}

// A record without lines goes only when nothing points at it; a person
// always stays.
TEST_F(ToGedcom7, EmptyRecordsStayWhenALinePointsAtThem) {
  struct Case {
    const char* in;
    const char* out;  // nullptr: as `in`
  };
  // A SUBM link by itself does not keep an empty submitter, as the test above shows. An ASSO line
  // does, and then the SUBM link stays too. A SUBM line that points to an empty family does keep
  // that family. In the last case nothing points to @F1@ or @S1@, so both go.
  const Case cases[] = {
      {"0 @I9@ INDI\n0 TRLR\n", nullptr},
      {"0 @F1@ FAM\n1 WIFE @I9@\n0 @I9@ INDI\n0 TRLR\n", nullptr},
      {"0 @F1@ FAM\n1 WIFE @I9@\n0 @I9@ INDI\n0 @I10@ INDI\n1 FAMC @F1@\n0 TRLR\n", nullptr},
      {"0 @S1@ SOUR\n0 @I1@ INDI\n1 BIRT\n2 SOUR @S1@\n0 TRLR\n", nullptr},
      {"0 @U1@ SUBM\n0 @I1@ INDI\n1 SUBM @U1@\n1 ASSO @U1@\n2 RELA r\n0 TRLR\n", nullptr},
      {"0 @F1@ FAM\n0 @I1@ INDI\n1 SUBM @F1@\n0 TRLR\n", nullptr},
      {"0 @F1@ FAM\n0 @S1@ SOUR\n0 @I1@ INDI\n1 NAME n\n0 TRLR\n", "0 @I1@ INDI\n1 NAME n\n0 TRLR\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(converted(c.in), c.out != nullptr ? c.out : c.in);
  }
}

// The tree may keep an xref with a blank or a control character as it was
// read; the GEDCOM 7 file gets a valid one, and every pointer follows it.
TEST_F(ToGedcom7, XrefsWithBlanksOrControlCharactersGetValidOnes) {
  // @I 5@ becomes @I8@ because @I7@ is taken; the other kinds have no valid xref to avoid and
  // start at 1. The pointer to the family comes before the family itself, so all new names must be
  // settled before pointers are rewritten. C2 A0 is a no-break space in UTF-8, and it counts as a
  // blank too.
  const Document tree = document_from(
      "0 HEAD\n1 SUBM @U 1@\n"
      "0 @I 5@ INDI\n1 NAME a\n1 FAMS @F\t1@\n1 NOTE @N\x01@\n"
      "0 @I7@ INDI\n1 ASSO @I 5@\n2 RELA r\n"
      "0 @F\t1@ FAM\n1 HUSB @I 5@\n1 WIFE @I7@\n"
      "0 @U 1@ SUBM\n1 NAME n\n"
      "0 @N\x01@ NOTE tekst\n"
      "0 @R\xC2\xA0x@ REPO\n1 NAME r\n"
      "0 TRLR\n");
  Document out = to_gedcom7(tree);
  // The pointer in the header must follow as well. It is checked alone, so that the rest of the
  // header can be left out of the comparison.
  EXPECT_EQ(out.records.front()->child_value("SUBM"), "@U1@");
  out.records.erase(out.records.begin());
  EXPECT_EQ(text_of(out),
            "0 @I8@ INDI\n1 NAME a\n1 FAMS @F1@\n1 SNOTE @N1@\n"
            "0 @I7@ INDI\n1 ASSO @I8@\n2 RELA r\n"
            "0 @F1@ FAM\n1 HUSB @I8@\n1 WIFE @I7@\n"
            "0 @U1@ SUBM\n1 NAME n\n"
            "0 @N1@ SNOTE tekst\n"
            "0 @R1@ REPO\n1 NAME r\n"
            "0 TRLR\n");
  // The new names exist in the result only; the open tree keeps the xref it was read with.
  EXPECT_EQ(tree.records[1]->xref, "@I 5@");
}

TEST_F(ToGedcom7, HeaderLanguage) {
  struct Case {
    const char* lang;
    const char* out;  // nullptr: no LANG line
  };
  // Known language names are matched without regard to case or outer blanks. A value shaped like a
  // language code is kept as written, so "NLD" is not shortened to "nl". "Nederlands" is neither,
  // and its line is dropped.
  const Case cases[] = {
      {"Dutch", "nl"},    {" FLEMISH ", "nl"}, {"english", "en"},       {"French", "fr"}, {"German", "de"},
      {"nl-BE", "nl-BE"}, {"NLD", "NLD"},      {"Nederlands", nullptr}, {"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    // The second LANG line shows that dropping or changing the first one leaves the others in
    // place.
    Document out = to_gedcom7(document_from("0 HEAD\n1 LANG " + std::string(c.lang) + "\n1 LANG en\n"));
    const Node& head = *out.records.front();
    if (c.out == nullptr) {
      EXPECT_EQ(head.child_values("LANG"), std::vector<std::string>{"en"});
    } else {
      EXPECT_EQ(head.child_values("LANG"), (std::vector<std::string>{c.out, "en"}));
    }
  }
}

TEST_F(ToGedcom7, SchemaDeclaresOnlyWhatIsMissing) {
  Document out =
      to_gedcom7(document_from("0 HEAD\n1 SCHMA\n2 TAG _KIND http://elders.example/kind\n2 TAG _OLD http://x\n"
                               "0 @O1@ OBJE\n1 FILE a.jpg\n1 _KIND PORTRAIT\n1 _ORIG b.jpg\n1 _RECT 1,2,3,4\n"
                               "0 @I1@ INDI\n1 RESI\n2 _DATE x\n2 _FROM y\n1 _TYPE t\n"));
  const Node* schema = out.records.front()->child("SCHMA");
  ASSERT_NE(schema, nullptr);
  // The declarations from the input come first and keep their own URIs, even `_OLD`, which no
  // record uses. The added ones follow in alphabetical order, not in the order of use: `_ORIG` is
  // met first but comes last. `_RECT` and `_TYPE` occur in the input too and get no declaration
  // here.
  EXPECT_EQ(schema->child_values("TAG"), (std::vector<std::string>{
                                             "_KIND http://elders.example/kind",
                                             "_OLD http://x",
                                             "_DATE https://virelda.example/gedcom.html#date",
                                             "_FROM https://virelda.example/gedcom.html#from",
                                             "_ORIG https://virelda.example/gedcom.html#orig",
                                         }));
  // GEDC is put first although the input header had none, and the existing SCHMA moves behind it.
  EXPECT_EQ(out.records.front()->children.front().tag.view(), "GEDC");
  EXPECT_EQ(out.records.front()->children[1].tag.view(), "SCHMA");
}

// A GEDCOM 7 file must open with its header, and without one a reader takes
// the text for windows-1252: records that come without a header get one.
TEST_F(ToGedcom7, WithoutAHeaderOneIsMade) {
  // Calls `to_gedcom7` directly, because `converted()` would take off the very header this test is
  // about. The SUBN record disappears, and `_KIND` gets a declaration because its line stays in
  // the record.
  EXPECT_EQ(text_of(to_gedcom7(document_from("0 @O1@ OBJE\n1 FILE a.jpg\n1 _KIND PORTRAIT\n0 @N1@ SUBN\n0 TRLR\n"))),
            "0 HEAD\n1 GEDC\n2 VERS 7.0\n1 SCHMA\n2 TAG _KIND https://virelda.example/gedcom.html#kind\n"
            "1 SOUR Virelda\n2 VERS 1.0.2\n2 NAME Quillmar Virelda\n2 CORP Quillmar\n3 WWW https://virelda.example\n"
            "1 DEST Virelda\n1 DATE 5 MAY 2024\n2 TIME 00:00:00\n1 PLAC\n2 FORM Place, Region, Country\n"
            "1 NOTE Gemaakt met Quillmar Virelda - https://virelda.example\n"
            "0 @O1@ OBJE\n1 FILE a.jpg\n2 FORM image/jpeg\n3 MEDI PHOTO\n1 _KIND PORTRAIT\n0 TRLR\n");
}

TEST(MediaKind, ReadsTheKindLine) {
  struct Case {
    const char* record;
    const char* kind;
  };
  // A missing line and an empty one both mean PORTRAIT, and the first of several lines counts. The
  // old word DOCUMENT is translated, while an unknown word such as "iets" comes back unchanged.
  const Case cases[] = {
      {"0 @O1@ OBJE\n1 FILE a\n", "PORTRAIT"},
      {"0 @O1@ OBJE\n1 _KIND\n", "PORTRAIT"},
      {"0 @O1@ OBJE\n1 _KIND DOCUMENT\n", "HISTORICAL_DOCUMENT"},
      {"0 @O1@ OBJE\n1 _KIND FAMILY_PHOTO\n1 _KIND GRAVESTONE\n", "FAMILY_PHOTO"},
      {"0 @O1@ OBJE\n1 _KIND iets\n", "iets"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    EXPECT_EQ(media_kind(record_from(c.record)), c.kind);
  }
}

// A large tree converts and is written in pieces on several processors; the
// file is the one the work in one piece gives. Many copies of the fixture
// tree, each copy with xrefs of its own.
TEST_F(ToGedcom7, ALargeTreeInPiecesGivesTheFileOfOnePiece) {
  const std::string sources = read_fixture("small551.ged");
  // One header for the whole text; the header and trailer of the fixture are skipped in each copy
  // below.
  std::string text = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR ANSEL\n";
  static const std::regex kXref("@([A-Za-z0-9_]+)@");
  for (int copy = 0; copy < 3000; ++copy) {
    bool in_header = false;
    for (std::string_view rest = sources; !rest.empty();) {
      // Takes the line with its newline. Without a newline `find` gives npos and the minimum falls
      // back on the last character: a final "0 TRLR" has 6 characters, so min(npos, 5) + 1 = 6
      // takes it all. `rest` must not be empty here, or `size() - 1` would wrap around.
      const std::size_t end = std::min(rest.find('\n'), rest.size() - 1) + 1;
      const std::string line(rest.substr(0, end));
      rest.remove_prefix(end);
      // Only a line at level 0 changes the flag, so the lines below HEAD are skipped along with
      // it.
      if (line.starts_with("0 ")) in_header = line.starts_with("0 HEAD") || line.starts_with("0 TRLR");
      // Records and the pointers to them change in the same way, so each copy stays whole: in copy
      // 12, @I1@ becomes @C12_I1@ everywhere.
      if (!in_header) text += std::regex_replace(line, kXref, "@C" + std::to_string(copy) + "_$1@");
    }
  }
  text += "0 TRLR\n";
  const Document doc = document_from(text);
  // The limit outlasts this call. It has to be set back to 0 before the second run, or both
  // results would come from one piece and the comparison would prove nothing.
  base::set_piece_limit(1);
  const std::string one_piece = gedcom::write_gedcom(to_gedcom7(doc));
  base::set_piece_limit(0);
  const std::string pieces = gedcom::write_gedcom(to_gedcom7(doc));
  // Guards the size of the test itself: 3000 copies pass 20000 records only if the fixture gives
  // at least 7 records a copy.
  EXPECT_GT(doc.records.size(), 20000U);
  EXPECT_EQ(pieces.size(), one_piece.size());
  // Compared inside EXPECT_TRUE, so that a difference does not print both huge texts; the sizes
  // above give a short first hint.
  EXPECT_TRUE(pieces == one_piece);
}

}  // namespace
}  // namespace virelda::store
