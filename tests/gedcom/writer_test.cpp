/*
 * Checks the exact bytes that write_gedcom and write_node produce. The first tests build a
 * Document by hand, so that line ends, mark and encoding can be set one by one. The later ones
 * pass text through parse_gedcom first and compare the result with the input itself or with the
 * form the reader gave it.
 */
#include "gedcom/writer.hpp"

#include <gtest/gtest.h>

#include <string>

#include "gedcom/reader.hpp"

namespace virelda::gedcom {
namespace {

using namespace std::string_literals;

// Leaves every field but the records at its default, which the expected texts count on: LF line
// ends, a final newline and no mark.
Document document_of(std::initializer_list<Node> records) {
  Document document;
  for (const Node& node : records) document.records.emplace_back(node);
  return document;
}

TEST(WriteGedcom, WritesEachLineFromItsStoredFields) {
  Node person(0, "INDI");
  person.xref = "@I1@";
  Node name(1, "NAME", "Jan /Smit/");
  // GIVN is made with level 0 but comes out as 2, since add_child puts a child one level below its
  // parent: 1 + 1.
  name.add_child(Node(0, "GIVN", "Jan"));
  person.add_child(name);
  // BIRT has no value and DEAT an empty one; only the latter is written with a blank after its
  // tag.
  person.add_child(Node(1, "BIRT"));
  person.add_child(Node(1, "DEAT", ""));
  Node odd(7, "_X", "kept");  // a stored level is written as it stands
  std::string text = "x";
  write_node(person.children[0], "\r\n", text);  // appends
  EXPECT_EQ(text, "x1 NAME Jan /Smit/\r\n2 GIVN Jan\r\n");
  Document document = document_of({Node(0, "HEAD"), person, odd});
  EXPECT_EQ(write_gedcom(document), "0 HEAD\n0 @I1@ INDI\n1 NAME Jan /Smit/\n2 GIVN Jan\n1 BIRT\n1 DEAT \n7 _X kept\n");
  document.lf_only = false;
  document.final_newline = false;
  EXPECT_EQ(write_gedcom(document),
            "0 HEAD\r\n0 @I1@ INDI\r\n1 NAME Jan /Smit/\r\n2 GIVN Jan\r\n1 BIRT\r\n1 DEAT \r\n7 _X kept");
}

TEST(WriteGedcom, AnEmptyDocumentIsAtMostAMark) {
  Document document;
  EXPECT_EQ(write_gedcom(document), "");
  document.final_newline = false;
  document.bom = true;
  EXPECT_EQ(write_gedcom(document), "\xEF\xBB\xBF");
}

TEST(WriteGedcom, EncodesAsTheDocumentSays) {
  Document document = document_of({Node(0, "HEAD"), Node(0, "_PLAC", "Łódź €\u0081\u0080 𝄞")});
  document.encoding = TextEncoding::Windows1252;
  // A character without a windows-1252 byte becomes a decimal reference: Ł, U+0141, gives 321.
  // U+0081 keeps its byte, which the code page leaves unassigned, but U+0080 needs a reference
  // because byte 80 is the euro sign. The literal is split after F3, or the d would be read as one
  // more hex digit.
  EXPECT_EQ(write_gedcom(document),
            "0 HEAD\n0 _PLAC &#321;\xF3"
            "d&#378; \x80\x81&#128; &#119070;\n");
  // Documents marked as UTF-16 are written as UTF-8, so all three give the same bytes.
  for (TextEncoding encoding : {TextEncoding::Utf16Le, TextEncoding::Utf16Be, TextEncoding::Utf8}) {
    document.encoding = encoding;
    document.bom = true;
    EXPECT_EQ(write_gedcom(document),
              "\xEF\xBB\xBF"
              "0 HEAD\n0 _PLAC Łódź €\u0081\u0080 𝄞\n");
  }
}

// Reading a file and writing it unchanged gives the same bytes.
TEST(WriteGedcom, GivesTheBytesThatWereRead) {
  // Includes the five bytes that windows-1252 leaves unassigned; they must survive too.
  std::string every_high_byte;
  for (int byte = 0x80; byte <= 0xFF; ++byte) every_high_byte += static_cast<char>(byte);
  const std::string files[] = {
      "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Jan /Smit/\n1 BIRT\n1 DEAT \n0 TRLR\n",
      "\xEF\xBB\xBF"
      "0 HEAD\r\n1 GEDC\r\n2 VERS 7.0\r\n0 @I1@ INDI\r\n1 NAME Zoë\r\n0 TRLR\r\n",
      "0 HEAD\n0 TRLR",
      "0 HEAD\n0 TRLR \n\n",
      "0 HEAD\r\n1 NOTE a\r\nfree text\r\n\r\n  indented\r\n0 TRLR\r\n",
      "0 HEAD\n1 NOTE @@ not an xref @I1@  two blanks \n0 @@ X\n0 TRLR\n",
      "0 HEAD\n1 CHAR ANSI\n1 NOTE " + every_high_byte + "\n0 TRLR\n",
      "0 HEAD\n0 @N1@ NOTE " + every_high_byte + "\n",  // no CHAR: windows-1252
  };
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    auto document = parse_gedcom(file);
    ASSERT_TRUE(document.has_value()) << parse_error_message(document.error());
    EXPECT_EQ(write_gedcom(*document), file);
  }
}

// Where the reader changed the text, the written file shows the change.
TEST(WriteGedcom, WritesTheFormTheReaderMade) {
  struct Case {
    std::string read;
    std::string written;
  };
  // In the ANSEL row the accent byte E2 precedes its letter; the pair comes back as one é in
  // UTF-8, while the CHAR line stays as read.
  const Case cases[] = {
      {"0 HEAD\r1 NOTE a\rb\r0 TRLR\r", "0 HEAD\n1 NOTE a\nb\n0 TRLR\n"},
      {"0 HEAD\n+1 NOTE a\n01 NOTE b\n0 TRLR\n", "0 HEAD\n1 NOTE a\n1 NOTE b\n0 TRLR\n"},
      {"\xEF\xBB\xBF\xEF\xBB\xBF"
       "0 HEAD\n",
       "\xEF\xBB\xBF"
       "0 HEAD\n"},
      // A joined line makes an absent value present, so a blank comes before it.
      {"0 HEAD\n0 TRLR\n\n", "0 HEAD\n0 TRLR \n\n"},
      {"0 HEAD\n1 CHAR ANSEL\n1 NOTE \xE2"
       "e\n",
       "0 HEAD\n1 CHAR ANSEL\n1 NOTE é\n"},
      // The style of most lines wins; joined lines take it too.
      {"0 HEAD\n1 NOTE a\r\nb\n0 TRLR\n", "0 HEAD\n1 NOTE a\nb\n0 TRLR\n"},
      {"0 HEAD\r\n1 NOTE a\nb\r\n0 TRLR\r\n", "0 HEAD\r\n1 NOTE a\r\nb\r\n0 TRLR\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.read);
    auto document = parse_gedcom(c.read);
    ASSERT_TRUE(document.has_value()) << parse_error_message(document.error());
    EXPECT_EQ(write_gedcom(*document), c.written);
  }
}

}  // namespace
}  // namespace virelda::gedcom
