#include "gedcom/reader.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/utf8.hpp"
#include "gedcom/writer.hpp"
#include "support/language.hpp"

namespace virelda::gedcom {
namespace {

using namespace std::string_literals;

std::string error_text(std::string_view bytes) {
  auto document = parse_gedcom(bytes);
  return document ? std::string("(read)") : parse_error_message(document.error());
}

Document read(std::string_view bytes) {
  auto document = parse_gedcom(bytes);
  EXPECT_TRUE(document.has_value()) << parse_error_message(document.error());
  return document ? std::move(*document) : Document{};
}

// UTF-8 text as UTF-16 in the given byte order.
std::string utf16(std::string_view utf8, bool big_endian) {
  std::string out;
  auto unit = [&](char32_t u) {
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    out += big_endian ? hi : lo;
    out += big_endian ? lo : hi;
  };
  for (std::size_t pos = 0; pos < utf8.size();) {
    const char32_t cp = base::next_code_point(utf8, pos);
    if (cp < 0x10000) {
      unit(cp);
    } else {
      unit(0xD800 + ((cp - 0x10000) >> 10));
      unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
    }
  }
  return out;
}

TEST(ParseGedcom, RefusesWithTheErrorText) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  struct Case {
    std::string bytes;
    const char* expected;
  };
  const std::string header_up_to_2048 = "0 HEAD\n1 NOTE " + std::string(2048 - 14 - 11, 'x') + "\n1 CHAR ANSEL\n";
  const Case cases[] = {
      {"", "regel 1: eerste regel is geen geldige GEDCOM-regel"},
      {"\xEF\xBB\xBF", "regel 1: eerste regel is geen geldige GEDCOM-regel"},
      {"\xFF\xFE", "regel 1: eerste regel is geen geldige GEDCOM-regel"},
      {"\n \n\t\n", "regel 1: eerste regel is geen geldige GEDCOM-regel"},
      // Blank lines before it are passed over: the first line is the first
      // that holds anything.
      {"\n\nfree text\n0 HEAD\n", "regel 3: eerste regel is geen geldige GEDCOM-regel"},
      {"0\tHEAD\n", "regel 1: eerste regel is geen geldige GEDCOM-regel"},
      {"0 @I1@\n", "regel 1: eerste regel is geen geldige GEDCOM-regel"},
      {"1 HEAD\n", "regel 1: niveau 1 volgt op niveau 0, sprong te groot"},
      {"0 HEAD\n2 DATE x\n", "regel 2: niveau 2 volgt op niveau 0, sprong te groot"},
      {"0 HEAD\n1 A\n2 B\n1 C\n3 D\n", "regel 5: niveau 3 volgt op niveau 1, sprong te groot"},
      // Joined lines count as lines.
      {"0 HEAD\nfree text\n2 X\n", "regel 3: niveau 2 volgt op niveau 0, sprong te groot"},
      {"0 HEAD\n1 CHAR MACINTOSH\n", "codering MACINTOSH wordt nog niet ondersteund"},
      {"0 HEAD\n1 CHAR UTF 8\n", "codering UTF 8 wordt nog niet ondersteund"},
      {"0 HEAD\n1 CHAR \t\n", "codering  wordt nog niet ondersteund"},
      {"0 HEAD\n1 CHAR ansel-x \n", "codering ANSEL-X wordt nog niet ondersteund"},
      // The scan sees only the first 2048 bytes; the cut line is judged as cut.
      {header_up_to_2048, "codering ANS wordt nog niet ondersteund"},
      // A byte that does not decode is named by its line and its byte in
      // that line, lines counted as the reader counts them.
      {"0 HEAD\n1 CHAR UTF-8\n1 NOTE \xFF\n", "regel 3, byte 8: bestand kan niet in codering UTF-8 worden gedecodeerd"},
      {"0 HEAD\r\n1 CHAR UTF-8\r\n1 NOTE a\rb \xFF\r\n",
       "regel 4, byte 3: bestand kan niet in codering UTF-8 worden gedecodeerd"},
      {"\xEF\xBB\xBF"
       "0 HEAD\n1 NOTE \xC3\n",
       "regel 2, byte 8: bestand kan niet in codering UTF-8 worden gedecodeerd"},
      {"0 HEAD\n1 GEDC\n2 VERS 7.0\n1 NOTE \xED\xA0\x80\n",
       "regel 4, byte 8: bestand kan niet in codering UTF-8 worden gedecodeerd"},
      {"\xFF\xFE"
       "0\0 \0H\0E\0A\0D\0\n"s,
       "regel 1, byte 13: bestand kan niet in codering UTF-16LE worden gedecodeerd"},
      {"\xFF\xFE"
       "0\0 \0\x00\xD8"s,
       "regel 1, byte 5: bestand kan niet in codering UTF-16LE worden gedecodeerd"},
      {"\xFF\xFE"s + utf16("0 HEAD\r\n1 NOTE ", false) + "\x00\xDC"s,
       "regel 2, byte 15: bestand kan niet in codering UTF-16LE worden gedecodeerd"},
      {"\xFE\xFF\xDC\x00\0 "s, "regel 1, byte 1: bestand kan niet in codering UTF-16BE worden gedecodeerd"},
      {utf16("0 HEAD\n1 NOTE ", true) + "\xD8\x00"s,
       "regel 2, byte 15: bestand kan niet in codering UTF-16BE worden gedecodeerd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.substr(0, 40));
    EXPECT_EQ(error_text(c.bytes), c.expected);
  }
}

// The error reads in the user's language, with its values in place.
TEST(ParseGedcom, WordsTheErrorInTheUsersLanguage) {
  EXPECT_EQ(error_text("0 HEAD\n1 A\n3 B"), "line 3: level 3 follows level 1, too large a step");
  EXPECT_EQ(error_text("x"), "line 1: the first line is not a valid GEDCOM line");
  EXPECT_EQ(error_text("0 HEAD\n1 CHAR mac\n"), "the character set MAC is not supported yet");
  EXPECT_EQ(error_text("0 HEAD\n1 CHAR UTF-8\n1 NOTE \xFF\n"), "line 3, byte 8: the file cannot be decoded as UTF-8");
}

TEST(ParseGedcom, ReportsErrorsAsTypedValues) {
  EXPECT_EQ(parse_gedcom("0 HEAD\n1 A\n3 B").error(), ParseError(LevelJump{3, 3, 1}));
  EXPECT_EQ(parse_gedcom("x").error(), ParseError(BadFirstLine{1}));
  EXPECT_EQ(parse_gedcom("0 HEAD\n1 CHAR mac\n").error(), ParseError(UnsupportedEncoding{"MAC"}));
  EXPECT_EQ(parse_gedcom("0 HEAD\n1 CHAR UTF-8\n1 NOTE \xFF\n").error(),
            ParseError(Undecodable{TextEncoding::Utf8, 3, 8}));
}

// The note's bytes A9 C3 are no UTF-8, so the reader keeps to the character
// set it chose: they read as ©Ã in windows-1252, as ♭© in ANSEL and as ⌐├ in
// code page 437, and a file read as UTF-8 is refused.
TEST(ParseGedcom, ChoosesTheEncodingFromTheHeader) {
  struct Case {
    const char* header;
    TextEncoding encoding;
    const char* note;  // nullptr: refused as malformed UTF-8
  };
  const Case cases[] = {
      {"0 HEAD\n1 CHAR utf-8 \n", TextEncoding::Utf8, nullptr},
      {"0 HEAD\n1 CHAR UTF8\n", TextEncoding::Utf8, nullptr},
      {"0 HEAD\n", TextEncoding::Windows1252, "©Ã"},
      {"0 HEAD\n1 CHAR IBM WINDOWS\n", TextEncoding::Windows1252, "©Ã"},
      {"0 HEAD\n1 CHAR ANSEL\n", TextEncoding::Utf8, "♭©"},
      {"0 HEAD\n1 CHAR IBMPC\n", TextEncoding::Utf8, "⌐├"},
      // The first decision in file order wins.
      {"0 HEAD\n1 GEDC\n2 VERS 7.0\n1 CHAR ANSEL\n", TextEncoding::Utf8, nullptr},
      {"0 HEAD\n1 CHAR ANSEL\n1 GEDC\n2 VERS 7.0\n", TextEncoding::Utf8, "♭©"},
      {"0 HEAD\n1 GEDC\n2 FORM LINEAGE-LINKED\n2 VERS 7.0.1\n", TextEncoding::Utf8, nullptr},
      {"0 HEAD\r\n1 GEDC\r\n2 VERS 7.0\r\n", TextEncoding::Utf8, nullptr},
      // "1 GEDC " is not "1 GEDC"; a later level-1 line clears the flag.
      {"0 HEAD\n1 GEDC \n2 VERS 7.0\n", TextEncoding::Windows1252, "©Ã"},
      {"0 HEAD\n1 GEDC\n1 SOUR X\n2 VERS 7.0\n", TextEncoding::Windows1252, "©Ã"},
      // A CHAR line without a name is passed over.
      {"0 HEAD\n1 CHAR\n1 CHAR UTF-8\n", TextEncoding::Utf8, nullptr},
      // The scan ends at the first record after HEAD.
      {"0 HEAD\n0 @I1@ INDI\n1 CHAR UTF-8\n", TextEncoding::Windows1252, "©Ã"},
      // Indented header lines count as they are read.
      {"0 HEAD\n  1 CHAR ANSEL\n", TextEncoding::Utf8, "♭©"},
      {"0 HEAD\n\t1 GEDC\n\t\t2 VERS 7.0\n", TextEncoding::Utf8, nullptr},
      // A byte-order mark decides before any header line.
      {"\xEF\xBB\xBF"
       "0 HEAD\n1 CHAR ANSEL\n",
       TextEncoding::Utf8, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    auto document = parse_gedcom(std::string(c.header) + "0 @N1@ NOTE \xA9\xC3\n0 TRLR\n");
    if (c.note == nullptr) {
      ASSERT_FALSE(document.has_value());
      EXPECT_EQ(std::get<Undecodable>(document.error()).encoding, c.encoding);
      continue;
    }
    ASSERT_TRUE(document.has_value()) << parse_error_message(document.error());
    EXPECT_EQ(document->encoding, c.encoding);
    const Record* note = find_record(document->records, "@N1@");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ((*note)->value.view(), c.note);
  }
}

// Programs that moved to UTF-8 leave an old CHAR line, or none: bytes that are
// UTF-8 with letters beyond ASCII are read as UTF-8, and the report names
// what the header said. Otherwise the declared set stays.
TEST(ParseGedcom, ReadsUtf8WhereAnEightBitSetOrNoneIsDeclared) {
  struct Case {
    const char* header;
    std::string name;  // the person's name as read
    TextEncoding encoding;
    std::optional<std::string> not_declared;
  };
  const Case cases[] = {
      {"0 HEAD\n1 GEDC\n2 VERS 5.5.1\n", "Céline /Dubois/", TextEncoding::Utf8, ""},
      {"0 HEAD\n1 CHAR ANSEL\n", "Jiří /Dvořák/", TextEncoding::Utf8, "ANSEL"},
      {"0 HEAD\n1 CHAR ansi\n", "Jiří /Dvořák/", TextEncoding::Utf8, "ANSI"},
      {"0 HEAD\n1 CHAR IBMPC\n", "Jiří /Dvořák/", TextEncoding::Utf8, "IBMPC"},
      {"0 HEAD\n1 CHAR UTF-8\n", "Jiří /Dvořák/", TextEncoding::Utf8, std::nullopt},
      {"0 HEAD\n1 GEDC\n2 VERS 7.0\n", "Jiří /Dvořák/", TextEncoding::Utf8, std::nullopt},
      // ASCII alone is the same in every set: the declared one stays.
      {"0 HEAD\n1 CHAR ANSI\n", "Jan /Smit/", TextEncoding::Windows1252, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    ReadReport report;
    auto document = parse_gedcom(std::string(c.header) + "0 @I1@ INDI\n1 NAME " + c.name + "\n0 TRLR\n", report);
    ASSERT_TRUE(document.has_value()) << parse_error_message(document.error());
    EXPECT_EQ(document->encoding, c.encoding);
    EXPECT_EQ(document->records[1]->child_value("NAME"), c.name);
    EXPECT_EQ(report.utf8_not_declared, c.not_declared);
  }
  // Bytes that are no UTF-8 keep to the declared set.
  ReadReport report;
  const auto ansel = parse_gedcom(
      "0 HEAD\n1 CHAR ANSEL\n0 @I1@ INDI\n1 NAME Ren\xE2"
      "e\n0 TRLR\n",
      report);
  ASSERT_TRUE(ansel.has_value());
  EXPECT_EQ(ansel->records[1]->child_value("NAME"), "René");
  EXPECT_FALSE(report.utf8_not_declared.has_value());
}

// DOS programs wrote CHAR IBMPC in code page 437, where 0x82 is é.
TEST(ParseGedcom, ReadsIbmpcAsCodePage437) {
  const Document document = read(
      "0 HEAD\r\n1 CHAR IBMPC\r\n0 @I1@ INDI\r\n1 NAME John Charles /Fr\x82mont/\r\n"
      "1 NOTE \x80\x81\x9B\xA8\xE1\xFF\r\n0 TRLR\r\n");
  EXPECT_EQ(document.encoding, TextEncoding::Utf8);
  EXPECT_EQ(document.records[1]->child_value("NAME"), "John Charles /Frémont/");
  EXPECT_EQ(document.records[1]->child_value("NOTE"), "Çü¢¿ß\u00A0");
  EXPECT_FALSE(document.lf_only);
}

TEST(ParseGedcom, DecodesUtf16WithAMark) {
  const std::string text = "0 HEAD\r\n1 CHAR UNICODE\r\n0 @I1@ INDI\r\n1 NAME Łukasz 𝄞 /Źdźbło/\r\n0 TRLR\r\n";
  for (bool big_endian : {false, true}) {
    SCOPED_TRACE(big_endian);
    const Document document = read((big_endian ? "\xFE\xFF"s : "\xFF\xFE"s) + utf16(text, big_endian));
    EXPECT_EQ(document.encoding, big_endian ? TextEncoding::Utf16Be : TextEncoding::Utf16Le);
    EXPECT_TRUE(document.bom);
    EXPECT_FALSE(document.lf_only);
    ASSERT_EQ(document.records.size(), 3u);
    EXPECT_EQ(document.records[1]->child_value("NAME"), "Łukasz 𝄞 /Źdźbło/");
    EXPECT_EQ(write_gedcom(document), "\xEF\xBB\xBF" + text);
  }
}

// A widely used desktop program writes UTF-16 without a byte-order mark; the
// file's first characters "0 " tell the byte order.
TEST(ParseGedcom, DecodesUtf16WithoutAMark) {
  const std::string text = "0 HEAD\r\n1 CHAR UNICODE\r\n0 @I1@ INDI\r\n1 NAME Łukasz 𝄞 /Źdźbło/\r\n0 TRLR\r\n";
  for (bool big_endian : {false, true}) {
    SCOPED_TRACE(big_endian);
    const Document document = read(utf16(text, big_endian));
    EXPECT_EQ(document.encoding, big_endian ? TextEncoding::Utf16Be : TextEncoding::Utf16Le);
    EXPECT_FALSE(document.bom);
    ASSERT_EQ(document.records.size(), 3u);
    EXPECT_EQ(document.records[1]->child_value("NAME"), "Łukasz 𝄞 /Źdźbło/");
    EXPECT_EQ(write_gedcom(document), text);
  }
}

TEST(ParseGedcom, DropsASecondByteOrderMark) {
  const Document document = read(
      "\xEF\xBB\xBF\xEF\xBB\xBF"
      "0 HEAD\n0 TRLR\n");
  EXPECT_TRUE(document.bom);
  EXPECT_EQ(document.records[0]->tag, "HEAD");
}

// Each line after "0 HEAD" is either one GEDCOM line under it, or no GEDCOM
// line and then joined to the HEAD value after a line end.
TEST(ParseGedcom, SplitsALineIntoLevelXrefTagAndValue) {
  struct Case {
    const char* line;
    bool gedcom;
    std::uint8_t level = 0;
    const char* xref = nullptr;
    const char* tag = "";
    const char* value = nullptr;  // nullptr: absent
  };
  const Case cases[] = {
      {"1 NAME  Jan", true, 1, nullptr, "NAME", " Jan"},
      {"1 BIRT ", true, 1, nullptr, "BIRT", ""},
      {"1 BIRT", true, 1, nullptr, "BIRT", nullptr},
      {"1 NOTE a  b ", true, 1, nullptr, "NOTE", "a  b "},
      {"+1 BIRT", true, 1, nullptr, "BIRT", nullptr},
      {"0001 BIRT", true, 1, nullptr, "BIRT", nullptr},
      {"1 _kind_2 x", true, 1, nullptr, "_kind_2", "x"},
      {"1 @I 1@ X @Y@", true, 1, "@I 1@", "X", "@Y@"},
      {"1 @@ X", true, 1, "@@", "X", nullptr},
      {"1 @I1@BIRT", true, 1, "@I1@", "BIRT", nullptr},
      {"1 @I1@  BIRT  x", true, 1, "@I1@", "BIRT", " x"},
      {"256 BIRT", false},
      {"-1 BIRT", false},
      {"+ BIRT", false},
      {"1 X-Y", false},
      {"1\tBIRT", false},
      {"1 BIRT\tx", false},
      // Leading blanks and tabs are indentation, where the line reads as a
      // line of the tree: a tag in capitals, at most one level deeper.
      {" 1 BIRT", true, 1, nullptr, "BIRT", nullptr},
      {"\t 1 @I1@ NOTE  x ", true, 1, "@I1@", "NOTE", " x "},
      {"  1 birt x", false},
      {"  2 BIRT", false},
      {"  1 X-Y", false},
      {"1  BIRT", false},
      {"1 ", false},
      {"1", false},
      {"1 @@X", false},
      {"1 @@  X", false},
      {"1 @I1@", false},
      {"1 @I1 BIRT", false},
      {"1 @I1@ ", false},
      {"1 NAMÉ x", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const Document document = read(
        "\xEF\xBB\xBF"
        "0 HEAD\n"s +
        c.line + "\n0 TRLR\n");
    ASSERT_EQ(document.records.size(), 2u);
    const Node& head = *document.records[0];
    if (!c.gedcom) {
      EXPECT_TRUE(head.children.empty());
      EXPECT_EQ(head.value, "\n"s + c.line);
      continue;
    }
    ASSERT_EQ(head.children.size(), 1u);
    const Node& node = head.children[0];
    EXPECT_EQ(node.level, c.level);
    EXPECT_EQ(node.xref, c.xref ? CompactString(c.xref) : CompactString());
    EXPECT_EQ(node.tag, c.tag);
    EXPECT_EQ(node.value, c.value ? CompactString(c.value) : CompactString());
  }
}

TEST(ParseGedcom, BuildsTheTreeFromTheLevels) {
  const Document document = read(
      "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
      "0 @I1@ INDI\n1 NAME Jan /Smit/\n2 GIVN Jan\n1 BIRT\n2 DATE 1 JAN 1900\n3 TIME 12:00\n1 SEX M\n"
      "0 @F1@ FAM\n1 HUSB @I1@\n0 TRLR");
  ASSERT_EQ(document.records.size(), 4u);
  const Node& person = *document.records[1];
  EXPECT_EQ(person.xref, "@I1@");
  ASSERT_EQ(person.children.size(), 3u);
  EXPECT_EQ(person.children[0].child_value("GIVN"), "Jan");
  EXPECT_EQ(person.children[1].children[0].children[0].value, "12:00");
  EXPECT_EQ(person.children[1].children[0].children[0].level, 3);
  EXPECT_EQ(person.children[2].value, "M");
  EXPECT_EQ(document.records[2]->child_value("HUSB"), "@I1@");
  EXPECT_EQ(document.records[3]->tag, "TRLR");
  EXPECT_EQ(document.count(), 14u);
}

// An export of a family-tree site indents every line by its level, with
// empty lines between the records.
TEST(ParseGedcom, ReadsAnIndentedExportAsItsTree) {
  const std::string bytes =
      "\n0 HEAD\n 1 GEDC\n  2 VERS 5.5.1\n 1 CHAR UTF-8\n\n"
      "0 @I1@ INDI\n 1 NAME Harald /Unander/\n  2 GIVN Harald\n 1 SEX M\n 1 BIRT\n  2 DATE 12 MAR 1861\n"
      " 1 FAMS @F1@\n \n"
      "0 @F1@ FAM\n\t1 HUSB @I1@\n\t1 NOTE Kinderen:\n\t\t2 CONT   2 zonen\n\n0 TRLR\n";
  ReadReport report;
  auto document = parse_gedcom(bytes, report);
  ASSERT_TRUE(document.has_value()) << parse_error_message(document.error());
  EXPECT_EQ(document->encoding, TextEncoding::Utf8);
  EXPECT_EQ(report.indented_lines, 12u);
  EXPECT_EQ(report.first_indented_line, 3u);
  EXPECT_TRUE(report.joined_lines.empty());
  ASSERT_EQ(document->records.size(), 4u);
  const Node& person = *document->records[1];
  EXPECT_EQ(person.child_value("NAME"), "Harald /Unander/");
  EXPECT_EQ(person.child("NAME")->child_value("GIVN"), "Harald");
  EXPECT_EQ(person.child_value("SEX"), "M");
  EXPECT_EQ(person.child("BIRT")->child_value("DATE"), "12 MAR 1861");
  EXPECT_EQ(person.child_value("FAMS"), "@F1@");
  const Node& family = *document->records[2];
  EXPECT_EQ(family.child_value("HUSB"), "@I1@");
  EXPECT_EQ(family.child("NOTE")->full_text(), "Kinderen:\n  2 zonen");
  EXPECT_EQ(write_gedcom(*document),
            "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
            "0 @I1@ INDI\n1 NAME Harald /Unander/\n2 GIVN Harald\n1 SEX M\n1 BIRT\n2 DATE 12 MAR 1861\n"
            "1 FAMS @F1@\n"
            "0 @F1@ FAM\n1 HUSB @I1@\n1 NOTE Kinderen:\n2 CONT   2 zonen\n0 TRLR\n");
}

TEST(ParseGedcom, JoinsLinesThatAreNoGedcomLinesToTheLastNode) {
  const Document document = read("0 HEAD\n1 NOTE first\nsecond\n\n  fourth\n1 BIRT\nloose\n0 TRLR\n");
  const Node& head = *document.records[0];
  ASSERT_EQ(head.children.size(), 2u);
  EXPECT_EQ(head.children[0].value, "first\nsecond\n\n  fourth");
  EXPECT_EQ(head.children[1].value, "\nloose");  // an absent value becomes empty first
}

// A record line that lost its blank before the tag is still the record: it is
// not glued into the person before it, who keeps one name and no death.
TEST(ParseGedcom, ARecordLineWithoutItsBlankIsARecord) {
  const Document document =
      read("0 HEAD\n0 @I2@ INDI\n1 NAME Jan\n0 @I3@INDI\n1 NAME Piet\n1 DEAT\n2 DATE 1700\n0 TRLR\n");
  ASSERT_EQ(document.records.size(), 4u);
  EXPECT_EQ(document.records[1]->children, std::vector<Node>{Node(1, "NAME", "Jan")});
  const Node& piet = *document.records[2];
  EXPECT_EQ(piet.xref, "@I3@");
  EXPECT_EQ(piet.tag, "INDI");
  EXPECT_EQ(piet.child_value("NAME"), "Piet");
  EXPECT_EQ(write_gedcom(document),
            "0 HEAD\n0 @I2@ INDI\n1 NAME Jan\n0 @I3@ INDI\n1 NAME Piet\n1 DEAT\n2 DATE 1700\n0 TRLR\n");
}

// Every line joined to the one before it is told, by its number.
TEST(ParseGedcom, TellsWhichLinesItJoined) {
  struct Case {
    const char* bytes;
    std::vector<std::size_t> joined;
  };
  const Case cases[] = {
      {"0 HEAD\n1 NOTE first\nsecond\n\n  fourth\n1 BIRT\nloose\n0 TRLR\n", {3, 4, 5, 7}},
      {"0 HEAD\r\n1 NOTE a\r\nb\r\n0 TRLR\r\n\r\n", {3, 5}},
      {"0 HEAD\n0 @I3@INDI\n0 @I4@  INDI x\n0 @@ INDI\n0 TRLR\n", {}},
      {"0 HEAD\n0 @I3@\n0 @I4@ \n1 @@me\n1 @@  x\n2 @I1@@I2@\n0 TRLR\n", {2, 3, 4, 5, 6}},
      // Blank lines are joined only where the next line does not start a
      // record: before one they are spacing and dropped.
      {"0 HEAD\n1 NOTE a\n\n \n0 TRLR\n", {}},
      {"0 HEAD\n1 NOTE a\n\n1 NOTE b\n\nc\n0 TRLR\n\n", {3, 5, 6, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    ReadReport report;
    auto document = parse_gedcom(c.bytes, report);
    ASSERT_TRUE(document.has_value()) << parse_error_message(document.error());
    EXPECT_EQ(report.joined_lines, c.joined);
  }
}

bool has_line_break_in_a_value(const Node& node) {
  if (node.value.view().find_first_of("\r\n") != std::string_view::npos) return true;
  for (const Node& child : node.children)
    if (has_line_break_in_a_value(child)) return true;
  return false;
}

TEST(ParseGedcom, RecordsTheLineEndStyle) {
  struct Case {
    std::string bytes;
    bool lf_only;
    bool final_newline;
    std::size_t lines;
  };
  const Case cases[] = {
      {"0 HEAD\n0 TRLR\n", true, true, 2},
      {"0 HEAD\r\n0 TRLR\r\n", false, true, 2},
      {"0 HEAD\r\n0 TRLR", false, false, 2},
      {"0 HEAD\r0 TRLR\r", true, true, 2},  // CR only: written with LF
      {"0 HEAD", true, false, 1},
      // Every line ends at CR LF, LF or a lone CR, so one odd line end neither
      // glues lines together nor sets the style.
      {"0 HEAD\n1 CHAR UTF-8\r\n1 NOTE x\n0 TRLR\n", true, true, 4},
      {"0 HEAD\r\n1 CHAR UTF-8\n1 NOTE x\r\n0 TRLR\r\n", false, true, 4},
      {"0 HEAD\r\n1 NOTE x\r1 NOTE y\r\n0 TRLR\r\n", false, true, 4},
      {"0 HEAD\n1 NOTE x\r1 NOTE y\n0 TRLR\n", true, true, 4},
      {"0 HEAD\r\n0 TRLR\n", false, true, 2},  // a tie keeps CR LF
      {"0 HEAD\r\n0 TRLR\r0 X\n", true, true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    const Document document = read(c.bytes);
    EXPECT_EQ(document.lf_only, c.lf_only);
    EXPECT_EQ(document.final_newline, c.final_newline);
    EXPECT_EQ(document.count(), c.lines);
    for (const Record& record : document.records) EXPECT_FALSE(has_line_break_in_a_value(*record));
  }
}

TEST(ParseGedcom, JoinsWithTheDocumentsLineEnd) {
  // CR LF file: a joined line keeps CR LF inside the value.
  Document document = read("0 HEAD\r\n1 NOTE a\r\nb\r\n0 TRLR\r\n");
  EXPECT_EQ(document.records[0]->children[0].value, "a\r\nb");
  // CR-only file: it reads as LF throughout.
  document = read("0 HEAD\r1 NOTE a\rb\r0 TRLR\r");
  EXPECT_EQ(document.records[0]->children[0].value, "a\nb");
  // Two line ends at the end: the last one ends the text, the other is an
  // empty line joined to the last node.
  document = read("0 HEAD\r\n0 TRLR\r\n\r\n");
  EXPECT_TRUE(document.final_newline);
  EXPECT_EQ(document.records[1]->value, "\r\n");
}

TEST(ParseGedcom, DecodesAnselWhenTheHeaderSaysSo) {
  const Document document = read(
      "0 HEAD\r1 CHAR ANSEL\r0 @I1@ INDI\r1 NAME Ren\xE2"
      "e /M\xE8uller/\r0 TRLR\r");
  EXPECT_EQ(document.encoding, TextEncoding::Utf8);
  EXPECT_FALSE(document.bom);
  EXPECT_EQ(document.records[1]->child_value("NAME"), "René /Müller/");
}

TEST(ParseGedcom, LongRunsOfJoinedLinesStayWhole) {
  std::string bytes = "0 HEAD\n1 NOTE start\n";
  std::string expected = "start";
  for (int i = 0; i < 20000; ++i) {
    bytes += "line " + std::to_string(i) + "\n";
    expected += "\nline " + std::to_string(i);
  }
  const Document document = read(bytes + "0 TRLR\n");
  EXPECT_EQ(document.records[0]->children[0].value, expected);
  EXPECT_EQ(write_gedcom(document), bytes + "0 TRLR\n");
}

}  // namespace
}  // namespace virelda::gedcom
