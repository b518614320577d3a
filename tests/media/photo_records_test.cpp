/*
 * Checks the photo records at their edges: rectangles and tags read from JSON as objects or
 * arrays, and rectangles, year estimates and family photos written back as JSON. The parsers and
 * the estimate run over tables that pair an input with its expected answer, and SCOPED_TRACE names
 * the row that fails. Written JSON is compared as dumped text, so a key out of order fails just
 * like a wrong value. The last test covers a text order that ignores case, and its use in a stable
 * sort.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gedcom/tree_text.hpp"
#include "media/photo_records.hpp"

namespace virelda::media {
namespace {

// Object keys may come in any order and unknown ones such as z are ignored, while an array needs
// exactly four elements. When several fields are missing, the first in field order is named:
// {"x":1,"w":3} lacks y and h and answers with y. Each number must fit u32, so 4294967295 reads,
// but 4294967296, -1 and 1.5 are refused.
TEST(PhotoRecords, RectReadsFromAnObjectOrAnArrayWithTheReadersTexts) {
  struct Case {
    const char* input;
    const char* answer;  // "x,y,w,h" or the error text
  };
  const Case cases[] = {
      {R"({"x":1,"y":2,"w":3,"h":4,"z":9})", "1,2,3,4"},
      {R"({"h":4,"w":3,"y":2,"x":1})", "1,2,3,4"},
      {"[1,2,3,4]", "1,2,3,4"},
      {"[0,0,4294967295,4294967295]", "0,0,4294967295,4294967295"},
      {R"({"y":2,"w":3,"h":4})", "missing field `x`"},
      {R"({"x":1,"w":3})", "missing field `y`"},
      {"[1,2,3]", "invalid length 3, expected struct Rect with 4 elements"},
      {"[1,2,3,4,5]", "invalid length 5, expected fewer elements in array"},
      {R"({"x":-1,"y":2,"w":3,"h":4})", "invalid value: integer `-1`, expected u32"},
      {"[4294967296,0,1,1]", "invalid value: integer `4294967296`, expected u32"},
      {"[1.5,0,1,1]", "invalid type: floating point `1.5`, expected u32"},
      {R"("1,2,3,4")", "invalid type: string \"1,2,3,4\", expected struct Rect"},
      {"null", "invalid type: null, expected struct Rect"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const auto rect = deserialize_rect(json::parse(c.input));
    // Success and failure fold into one string, so a single comparison covers both: a rectangle
    // becomes 1,2,3,4 and a refusal its error text.
    const std::string answer = rect ? std::to_string(rect->x) + "," + std::to_string(rect->y) + "," +
                                          std::to_string(rect->w) + "," + std::to_string(rect->h)
                                    : rect.error();
    EXPECT_EQ(answer, c.answer);
  }
}

TEST(PhotoRecords, RectIsWrittenAsAnObjectInFieldOrder) {
  EXPECT_EQ(json(Rect{12, 40, 200, 260}).dump(), R"({"x":12,"y":40,"w":200,"h":260})");
}

// The tag and the rectangle inside it each accept both forms. A fault in the rectangle comes
// through in its own words: [1,2,3] answers with the struct Rect message and nothing added about
// the tag.
TEST(PhotoRecords, TagInReadsAnXrefAndARectInEitherForm) {
  struct Case {
    const char* input;
    const char* error;  // nullptr: reads as @I1@ at 1,2,3,4
  };
  const Case cases[] = {
      {R"({"xref":"@I1@","rect":{"x":1,"y":2,"w":3,"h":4},"extra":true})", nullptr},
      {R"(["@I1@",[1,2,3,4]])", nullptr},
      {R"({"rect":[1,2,3,4]})", "missing field `xref`"},
      {R"({"xref":"@I1@"})", "missing field `rect`"},
      {R"(["@I1@"])", "invalid length 1, expected struct TagIn with 2 elements"},
      {R"({"xref":7,"rect":[1,2,3,4]})", "invalid type: integer `7`, expected a string"},
      {R"({"xref":"@I1@","rect":[1,2,3]})", "invalid length 3, expected struct Rect with 4 elements"},
      {"5", "invalid type: integer `5`, expected struct TagIn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    TagIn tag;
    std::string error;
    const bool read = from_json(json::parse(c.input), tag, error);
    if (c.error == nullptr) {
      EXPECT_TRUE(read) << error;
      EXPECT_EQ(tag, (TagIn{"@I1@", {1, 2, 3, 4}}));
    } else {
      EXPECT_FALSE(read);
      EXPECT_EQ(error, c.error);
    }
  }
}

constexpr const char* kPersons =
    "0 @I1@ INDI\n1 BIRT\n2 DATE 1921\n1 DEAT\n2 DATE 1990\n"
    "0 @I2@ INDI\n1 CHR\n2 DATE ABT 1925\n"
    "0 @I3@ INDI\n1 BIRT\n2 DATE 12 MAY 1950\n"
    "0 @I4@ INDI\n1 BURI\n2 DATE 1940\n"
    "0 @I5@ INDI\n1 BIRT\n2 DATE onbekend\n"
    "0 @F1@ FAM\n1 MARR\n2 DATE 2000\n";

// from is the latest birth year and to the earliest death year, with a christening or burial
// standing in. For @I1@ and @I2@ that gives max(1921, 1925) = 1925 and 1990; for @I3@ and @I4@
// from 1950 lies after to 1940, which sets conflict. A date without a year, a family and an
// unknown xref add nothing and raise no error.
TEST(PhotoRecords, YearEstimateTakesTheLatestBirthAndTheEarliestDeath) {
  const gedcom::Document document = gedcom::testing::document_from_text(kPersons);
  struct Case {
    std::vector<std::string> xrefs;
    const char* json;
  };
  const Case cases[] = {
      {{}, R"({"from":null,"to":null,"conflict":false})"},
      {{"@I5@", "@F1@", "@I9@"}, R"({"from":null,"to":null,"conflict":false})"},
      {{"@I1@", "@I2@"}, R"({"from":1925,"to":1990,"conflict":false})"},
      {{"@I3@", "@I4@"}, R"({"from":1950,"to":1940,"conflict":true})"},
      {{"@I4@"}, R"({"from":null,"to":1940,"conflict":false})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(serialize_year_estimate(year_estimate(document, c.xrefs)).dump(), c.json);
  }
}

TEST(PhotoRecords, FamilyPhotoIsWrittenWithEveryKeyInOrder) {
  // title, date, tags, estimate and missing stay at their defaults, to show that empty members are
  // still written and not left out.
  FamilyPhotoInfo info;
  info.xref = "@O1@";
  info.file = "images/family/FAMILY_JANSEN_Jan_01.jpg";
  info.path = "/tree/images/family/FAMILY_JANSEN_Jan_01.jpg";
  info.exists = true;
  info.width = 800;
  info.height = 600;
  info.quality = {"bestand ontbreekt"};
  EXPECT_EQ(serialize_family_photo(info).dump(),
            R"({"xref":"@O1@","file":"images/family/FAMILY_JANSEN_Jan_01.jpg",)"
            R"("path":"/tree/images/family/FAMILY_JANSEN_Jan_01.jpg","exists":true,"title":"","date":"",)"
            R"("width":800,"height":600,"tags":[],"estimate":{"from":null,"to":null,"conflict":false},)"
            R"("quality":["bestand ontbreekt"],"missing":[]})");

  app::PersonRow jan{.xref = "@I1@",
                     .given = "Jan",
                     .surname = "Jansen",
                     .suffix = "",
                     .sex = "M",
                     .birth = "1921",
                     .death = "",
                     .birth_year = 1921,
                     .photo = std::nullopt};
  info.tags = {{jan, {12, 40, 200, 260}}};
  info.missing = {jan};
  info.quality.clear();
  const json written = json(info);
  // The person's own text comes from json(jan), so this pins only the person and rect keys around
  // it, not the layout of PersonRow.
  EXPECT_EQ(written["tags"].dump(),
            "[{\"person\":" + json(jan).dump() + R"(,"rect":{"x":12,"y":40,"w":200,"h":260}}])");
  EXPECT_EQ(written["missing"].dump(), "[" + json(jan).dump() + "]");
  EXPECT_EQ(written["quality"].dump(), "[]");
}

TEST(PhotoRecords, LowercaseOrderComparesLowerCasedTextsByCodePoint) {
  EXPECT_TRUE(lowercase_less("apple", "Banana"));
  EXPECT_FALSE(lowercase_less("Banana", "apple"));
  EXPECT_FALSE(lowercase_less("Zoë", "zoe"));  // ë comes after e
  EXPECT_TRUE(lowercase_less("zoe", "Zoë"));
  // Neither text is less than the other, which makes them equivalent; a sort needs both directions
  // to agree.
  EXPECT_FALSE(lowercase_less("abc", "ABC"));
  EXPECT_FALSE(lowercase_less("ABC", "abc"));
  EXPECT_TRUE(lowercase_less("Ab", "abc"));                                 // a prefix first
  // The capital sigma at the end of the word must become the final form; mapping letter by letter
  // would give the other small sigma and an unequal text.
  EXPECT_EQ(lowercase_order("ΟΔΟΣ", "οδος"), std::strong_ordering::equal);  // final sigma

  // A stable sort keeps texts that differ only in case in their earlier order.
  std::vector<std::string> files = {"b.jpg", "A.jpg", "a.jpg", "B.jpg"};
  std::ranges::stable_sort(files, lowercase_less);
  EXPECT_EQ(files, (std::vector<std::string>{"A.jpg", "a.jpg", "b.jpg", "B.jpg"}));
}

}  // namespace
}  // namespace virelda::media
