// Reading the questions view's request: every record as an object or an
// array, the first problem in the order the keys are visited, and the texts of
// the JSON reader.

#include "letters/ask_request.hpp"

#include <gtest/gtest.h>

#include <string>

namespace virelda::letters {
namespace {

using app::json;

// A request that reads, as an object; each case changes one part of it.
json full_request() {
  // Kin leaves out svg, w and h here, so an "ok" for this object also shows that those three may
  // be absent.
  return json::parse(R"({
    "lang": "nl", "folder": "brieven", "file_stem": "2024-05-01 Anna", "title": "Jan Smit", "subtitle": "1850",
    "persons": [{"title": "Jan", "portrait": null, "facts": [{"label": "Geboren", "value": ""}], "questions": ["Waar?"]}],
    "kin": {"top": {"name": "Piet", "note": ""}, "left": [], "right": [{"name": "Anna", "note": "nicht"}], "caption": ""},
    "photos": [{"path": "/p.jpg", "caption": "Wie?"}],
    "labels": {"facts": "Bekend", "extra": "x"}, "contact": "", "letter": null,
    "mail": {"to_name": "Anna", "to_email": "a@example.org", "subject": "Vraag", "body": ""}
  })");
}

// Folds both outcomes into one string, so that a table row needs a single expected text. The
// request and the error are new on every call, so nothing read for one case reaches the next.
std::string reading_of(const json& value) {
  AskRequest request;
  std::string error;
  return from_json(value, request, error) ? "ok" : error;
}

// A JSON merge patch goes into objects key by key, replaces arrays and plain values whole, and
// takes null as "remove this key". So {"kin": {"w": 480}} keeps the top box, while a patch for
// "persons" drops Jan. A null inside an array survives, but a key cannot be set to null this way;
// a case that needs that must assign it.
json with(const json& patch) {
  json request = full_request();
  request.merge_patch(patch);
  return request;
}

// The expected texts rest on two stages: values are checked as their keys are visited, and absent
// fields come up after that, in declaration order. With just lang and title given, folder is
// reported, though file_stem sorts before it.
TEST(AskRequestReading, FirstProblemAsTheReaderWordsIt) {
  // The array form takes the fields in declaration order, not key order.
  json in_order = json::array(
      {"nl", "brieven", "s", "t", "", json::array(), nullptr, json::array(), json::object(), "", nullptr, nullptr});
  // Dropping the last element leaves out mail. An object reads without mail, but an array needs
  // its twelve places, with null for no value.
  json eleven = in_order;
  eleven.erase(eleven.size() - 1);
  json thirteen = in_order;
  thirteen.push_back(1);

  struct Case {
    const char* name;
    json value;
    const char* expected;
  };
  // The Kin arrays show how defaults count. Four elements are enough, since svg, w and h may be
  // left off the end; three are too few, and the text then gives the full number of fields, 7, not
  // the 4 required. Of the eight, the last is the one too many.
  const Case cases[] = {
      {"the full object", full_request(), "ok"},
      {"all twelve in order", in_order, "ok"},
      {"an empty object fails on the first field", json::object(), "missing field `lang`"},
      {"missing fields in declaration order", json({{"lang", "nl"}, {"title", "t"}}), "missing field `folder`"},
      {"kin, letter and mail may be left out", [] {
         // Takes the keys out entirely; the row of twelve gives the same three as null, and both
         // forms must read.
         json r = full_request();
         r.erase("kin");
         r.erase("letter");
         r.erase("mail");
         return r;
       }(),
       "ok"},
      {"unknown keys are skipped, whatever their value", with({{"zzz", json::array({1, 2})}}), "ok"},
      {"keys are visited in byte order: folder before lang", with({{"folder", 5}, {"lang", 6}}),
       "invalid type: integer `5`, expected a string"},
      {"a bad value comes before a missing field", [] {
         // Two problems at once: if presence were checked first, the missing lang would be
         // reported instead of the title.
         json r = with({{"title", true}});
         r.erase("lang");
         return r;
       }(),
       "invalid type: boolean `true`, expected a string"},
      {"lang as a number", with({{"lang", 5}}), "invalid type: integer `5`, expected a string"},
      {"a float", with({{"subtitle", 2.5}}), "invalid type: floating point `2.5`, expected a string"},
      {"a string where a list goes", with({{"photos", "p"}}), "invalid type: string \"p\", expected a sequence"},
      {"a person given as null", with({{"persons", json::array({nullptr})}}),
       "invalid type: null, expected struct Person"},
      {"the request itself as a string", json("x"), "invalid type: string \"x\", expected struct AskRequest"},
      {"kin as true", with({{"kin", true}}), "invalid type: boolean `true`, expected struct Kin"},
      {"mail as a list of three", with({{"mail", json::array({"a", "b", "c"})}}),
       "invalid length 3, expected struct Mail with 4 elements"},
      {"a missing value deep inside", with({{"persons", json::array({{{"title", ""}, {"facts", json::array({{{"label", "x"}}})}, {"questions", json::array()}}})}}),
       "missing field `value`"},
      {"portrait left out", with({{"persons", json::array({{{"title", ""}, {"facts", json::array()}, {"questions", json::array()}}})}}),
       "ok"},
      {"portrait as false", with({{"persons", json::array({{{"title", ""}, {"portrait", false}, {"facts", json::array()}, {"questions", json::array()}}})}}),
       "invalid type: boolean `false`, expected a string"},
      {"a question that is no text", with({{"persons", json::array({{{"title", ""}, {"facts", json::array()}, {"questions", json::array({1})}}})}}),
       "invalid type: integer `1`, expected a string"},
      {"labels as an empty map", with({{"labels", json::object()}}), "ok"},
      {"a label that is no text", json([] {
         json r = full_request();
         r["labels"] = {{"facts", 1}};
         return r;
       }()),
       "invalid type: integer `1`, expected a string"},
      {"labels as a list", with({{"labels", json::array()}}), "invalid type: sequence, expected a map"},
      {"svg given as null", [] {
         // Assigned directly, because a null in a patch would remove svg, and an absent svg is
         // accepted. The default covers absence, not null.
         json r = full_request();
         r["kin"]["svg"] = nullptr;
         return r;
       }(),
       "invalid type: null, expected a string"},
      {"kin as an array of four", with({{"kin", json::array({{{"name", "a"}, {"note", ""}}, json::array(), json::array(), ""})}}),
       "ok"},
      {"kin as an array of three", with({{"kin", json::array({{{"name", "a"}, {"note", ""}}, json::array(), json::array()})}}),
       "invalid length 3, expected struct Kin with 7 elements"},
      {"kin as an array of eight", with({{"kin", json::array({json::array({"a", ""}), json::array(), json::array(), "", "", 1, 2, 3})}}),
       "invalid length 8, expected fewer elements in array"},
      {"w as an integer", with({{"kin", {{"w", 480}}}}), "ok"},
      {"w as true", with({{"kin", {{"w", true}}}}), "invalid type: boolean `true`, expected f64"},
      {"a top box of one element", with({{"kin", {{"top", json::array({"a"})}}}}),
       "invalid length 1, expected struct KinBox with 2 elements"},
      {"a letter without its body", with({{"letter", {{"sender", json::array()}, {"recipient", json::array()}, {"date", ""}}}}),
       "missing field `body`"},
      {"eleven elements", eleven, "invalid length 11, expected struct AskRequest with 12 elements"},
      {"thirteen elements", thirteen, "invalid length 13, expected fewer elements in array"},
  };
  for (const Case& c : cases) {
    // Names the row when it fails; EXPECT then lets the remaining rows run.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(reading_of(c.value), c.expected);
  }
}

TEST(AskRequestReading, TextsAndDefaultsAsSent) {
  AskRequest request;
  std::string error;
  json value = full_request();
  // Two spaces must come back as two spaces: the reader does not trim.
  value["title"] = "  ";
  value["kin"]["w"] = 480;
  // The ASSERT here, like those on kin, mail and the number of persons, stops the test before a
  // later line reads a value that is not there.
  ASSERT_TRUE(from_json(value, request, error)) << error;
  EXPECT_EQ(request.title, "  ");
  ASSERT_TRUE(request.kin);
  EXPECT_EQ(request.kin->svg, "");
  EXPECT_EQ(request.kin->w, 480.0);
  // Only w was set, so h shows its default, independent of w.
  EXPECT_EQ(request.kin->h, 0.0);
  EXPECT_FALSE(request.letter);
  ASSERT_TRUE(request.mail);
  EXPECT_EQ(request.mail->to_email, "a@example.org");
  EXPECT_EQ(request.labels, (std::map<std::string, std::string>{{"extra", "x"}, {"facts", "Bekend"}}));
  ASSERT_EQ(request.persons.size(), 1U);
  EXPECT_FALSE(request.persons[0].portrait);
  EXPECT_EQ(request.persons[0].facts[0].label, "Geboren");
}

}  // namespace
}  // namespace virelda::letters
