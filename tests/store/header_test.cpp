/*
 * Checks how stamp_head rewrites the HEAD record of a document and how gedcom_date turns a count
 * of seconds into a GEDCOM date. Fixtures are line texts that document_from builds into a
 * Document; after stamping, head_text writes the first record back as text, so that order, nesting
 * and values are compared in one string. The HeaderStamp fixture sets a fixed clock before a test
 * and puts the former one back after it, which makes the stamped DATE and TIME constants.
 */
#include "store/header.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "store/clock.hpp"

namespace virelda::store {
namespace {

using gedcom::Document;
using gedcom::Node;

// Builds records from "level tag [value]" lines; enough for header fixtures.
Document document_from(std::string_view text) {
  Document doc;
  // open[n] is the latest node at level n, so a line at level n has its parent at open[n - 1].
  std::vector<Node*> open;
  std::istringstream in{std::string(text)};
  for (std::string line; std::getline(in, line);) {
    const auto first = line.find(' ');
    // std::stoi throws on a line that does not begin with a number, so a fixture may hold no blank
    // lines.
    const auto level = static_cast<std::uint8_t>(std::stoi(line.substr(0, first)));
    const std::string rest = line.substr(first + 1);
    const auto second = rest.find(' ');
    // An xref is not split off: "0 @I1@ INDI" gives the tag "@I1@" and the value "INDI", which is
    // enough for a record that merely has to be something other than HEAD.
    Node node(level, rest.substr(0, second));
    // Without a second space the value stays absent, so "1 NOTE" is a note without a value.
    if (second != std::string::npos) node.value = rest.substr(second + 1);
    if (level == 0) {
      doc.records.emplace_back(std::move(node));
      open.assign(1, &doc.records.back().edit());
    } else {
      // Cuts the path back to the parent: after GEDC and its VERS, a line at level 1 leaves just
      // HEAD open. A fixture may go one level deeper at a time, since a skipped level would put a
      // null parent here.
      open.resize(level);
      open.push_back(&open.back()->add_child(std::move(node)));
    }
  }
  return doc;
}

// Writes the HEAD record back as "level tag value" lines.
void write_lines(const Node& node, std::string& out) {
  out += std::to_string(node.level) + ' ' + node.tag.str();
  if (node.value.has_value()) out += ' ' + node.value.str();
  out += '\n';
  for (const Node& child : node.children) write_lines(child, out);
}

// Needs at least one record, and shows the header only when HEAD comes first.
std::string head_text(const Document& doc) {
  std::string out;
  write_lines(*doc.records.front(), out);
  return out;
}

// 29 February 2000, 21:10:46 UTC.
std::chrono::system_clock::time_point leap_day() {
  // 951'782'400 is midnight UTC of that day, 11,016 days of 86,400 seconds after 1970; the rest
  // adds the time of day, 76,246 seconds.
  return std::chrono::system_clock::time_point(std::chrono::seconds(951'782'400 + 21 * 3600 + 10 * 60 + 46));
}

// What every stamped header begins with (the clock fixed on 29 February 2000).
const std::string kStampedStart =
    "1 SOUR Virelda\n"
    "2 VERS 1.0.2\n"
    "2 NAME Quillmar Virelda\n"
    "2 CORP Quillmar\n"
    "3 WWW https://virelda.example\n"
    "1 DEST Virelda\n"
    "1 DATE 29 FEB 2000\n"
    "2 TIME 21:10:46\n";

class HeaderStamp : public ::testing::Test {
 protected:
  // set_clock hands back the clock it replaces. Keeping that one lets a test set yet another clock
  // and still leave the original in place.
  void SetUp() override { previous_ = set_clock(leap_day); }
  void TearDown() override { set_clock(previous_); }

 private:
  SystemNow previous_ = nullptr;
};

// SOUR, DEST and DATE are replaced with all that stood under them, so the foreign DATA and its
// nested DATE go. SUBM, GEDC and PLAC keep their content and merely move, and SCHMA, which has no
// place in the order, comes last.
TEST_F(HeaderStamp, RewritesAForeignHeaderInTheFixedOrder) {
  Document doc = document_from(
      "0 HEAD\n"
      "1 NOTE Gemaakt met Quillmar Virelda - https://old.example\n"
      "1 SCHMA\n"
      "1 CHAR ANSEL\n"
      "1 FILE old.ged\n"
      "1 GEDC\n"
      "2 VERS 5.5.1\n"
      "1 SUBM @U1@\n"
      "1 DATE 1 JAN 1999\n"
      "2 TIME 12:00\n"
      "1 PLAC\n"
      "2 FORM Plaats, Regio, Land\n"
      "1 SOUR OtherProgram\n"
      "2 VERS 9\n"
      "2 DATA Something\n"
      "3 DATE 1 JAN 1990\n"
      "1 DEST ANY\n"
      "0 TRLR");
  stamp_head(doc, "tree.ged");
  EXPECT_EQ(head_text(doc), "0 HEAD\n" + kStampedStart +
                                "1 SUBM @U1@\n"
                                "1 FILE tree.ged\n"
                                "1 GEDC\n"
                                "2 VERS 5.5.1\n"
                                "1 CHAR UTF-8\n"
                                "1 PLAC\n"
                                "2 FORM Plaats, Regio, Land\n"
                                "1 NOTE Gemaakt met Quillmar Virelda - https://virelda.example\n"
                                "1 SCHMA\n");
  EXPECT_EQ(doc.records.back()->tag, "TRLR");
}

// An empty file name takes the old FILE line out instead of leaving it or writing an empty one.
// CHAR follows the encoding of the document, here ANSI for Windows1252.
TEST_F(HeaderStamp, CompletesAMinimalHeaderForAnAnsiTreeWithoutFileName) {
  Document doc = document_from("0 HEAD\n1 FILE old.ged\n1 GEDC\n2 VERS 5.5.1");
  doc.encoding = gedcom::TextEncoding::Windows1252;
  stamp_head(doc, "");
  EXPECT_EQ(head_text(doc), "0 HEAD\n" + kStampedStart +
                                "1 GEDC\n"
                                "2 VERS 5.5.1\n"
                                "1 CHAR ANSI\n"
                                "1 PLAC\n"
                                "2 FORM Place, Region, Country\n"
                                "1 NOTE Gemaakt met Quillmar Virelda - https://virelda.example\n");
}

TEST_F(HeaderStamp, RenewsOnlyNotesThisProgramWrote) {
  struct Case {
    const char* note_lines;
    const char* expected_note;
  };
  const std::string ours = "Gemaakt met Quillmar Virelda - https://virelda.example";
  // The words "Gemaakt met" alone do not mark a note as the program's own: the AnderProgramma note
  // stays. A note without a value is filled in.
  const Case cases[] = {
      {"1 NOTE Gemaakt met Virelda 0.9", ours.c_str()},
      {"1 NOTE Gemaakt met Quillmar Virelda - https://old.example", ours.c_str()},
      {"1 NOTE", ours.c_str()},
      {"1 NOTE Mijn eigen stamboom", "Mijn eigen stamboom"},
      {"1 NOTE Gemaakt met AnderProgramma", "Gemaakt met AnderProgramma"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note_lines);
    Document doc = document_from(std::string("0 HEAD\n") + c.note_lines + "\n1 NOTE second");
    stamp_head(doc, "tree.ged");
    const std::vector<std::string> notes = doc.records.front()->child_values("NOTE");
    EXPECT_EQ(notes, (std::vector<std::string>{c.expected_note, "second"}));
  }
}

// The header's place format describes the file's PLAC values: one the file
// states stays, and only a header without one gets the program's own.
TEST_F(HeaderStamp, KeepsThePlaceFormTheFileStates) {
  struct Case {
    const char* plac_lines;
    const char* expected;
  };
  const Case cases[] = {
      {"", "1 PLAC\n2 FORM Place, Region, Country\n"},
      {"1 PLAC\n", "1 PLAC\n2 FORM Place, Region, Country\n"},
      {"1 PLAC\n2 FORM\n", "1 PLAC\n2 FORM Place, Region, Country\n"},
      {"1 PLAC\n2 FORM City, Zip_Code, County, State, Country\n",
       "1 PLAC\n2 FORM City, Zip_Code, County, State, Country\n"},
      {"1 PLAC\n2 FORM City, County, State, Country\n", "1 PLAC\n2 FORM City, County, State, Country\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plac_lines);
    Document doc = document_from(std::string("0 HEAD\n") + c.plac_lines + "1 NOTE mine");
    stamp_head(doc, "tree.ged");
    const std::string text = head_text(doc);
    const std::size_t plac = text.find("1 PLAC\n");
    ASSERT_NE(plac, std::string::npos) << text;
    // Cuts out the PLAC lines up to the note, which relies on stamp_head placing PLAC before NOTE.
    EXPECT_EQ(text.substr(plac, text.find("1 NOTE") - plac), c.expected);
  }
}

// The time of writing goes with the date: a TIME left from an older stamp
// would date the file wrongly.
TEST_F(HeaderStamp, WritesTheTimeWithTheDate) {
  for (const char* date_lines : {"", "1 DATE 18 DEC 2021\n2 TIME 21:10:46\n", "1 DATE 18 DEC 2021\n2 TIME 09:00\n"}) {
    SCOPED_TRACE(date_lines);
    Document doc = document_from(std::string("0 HEAD\n") + date_lines + "1 NOTE mine");
    // The returned clock can be dropped: TearDown restores the one that SetUp kept. The seconds
    // are 20,805 days plus 33,623, which is 09:20:23 on 18 December 2026.
    set_clock([] { return std::chrono::system_clock::time_point(std::chrono::seconds(1'797'585'623)); });
    stamp_head(doc, "tree.ged");
    const Node* date = doc.records.front()->child("DATE");
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->value, "18 DEC 2026");
    // Comparing the whole list also shows that an older TIME is replaced, not joined by a second
    // one.
    EXPECT_EQ(date->child_values("TIME"), (std::vector<std::string>{"09:20:23"}));
  }
}

// stamp_head fills in a header that is there and does not create one.
TEST_F(HeaderStamp, LeavesADocumentWithoutHeadAlone) {
  Document doc = document_from("0 @I1@ INDI\n1 NAME Jan\n0 TRLR");
  const Document before = doc;
  stamp_head(doc, "tree.ged");
  EXPECT_EQ(doc, before);
}

TEST_F(HeaderStamp, StampsTheFirstHeadWhereverItStands) {
  Document doc = document_from("0 @I1@ INDI\n0 HEAD\n0 HEAD");
  stamp_head(doc, "tree.ged");
  EXPECT_EQ(doc.records[1]->child_value("FILE"), "tree.ged");
  EXPECT_TRUE(doc.records[2]->children.empty());
}

TEST(GedcomDate, WritesTheUtcCalendarDate) {
  struct Case {
    std::uint64_t seconds;
    const char* expected;
  };
  // Days carry no leading zero. 86'399 is the last second of the first day, and the two dates in
  // 2100 lie exactly 86,400 seconds apart.
  const Case cases[] = {
      {0, "1 JAN 1970"},
      {86'399, "1 JAN 1970"},
      {951'782'400, "29 FEB 2000"},    // a leap day of a year divisible by 400
      {4'107'456'000, "28 FEB 2100"},  // 2100 is no leap year...
      {4'107'542'400, "1 MAR 2100"},   // ...so March follows February 28
      {1'714'867'200, "5 MAY 2024"},
      {253'402'300'799, "31 DEC 9999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(gedcom_date(c.seconds), c.expected);
  }
}

}  // namespace
}  // namespace virelda::store
