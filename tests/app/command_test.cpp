/*
 * Tests the layer between a request and the C++ function that serves it. `main_command` wraps a
 * function with plain parameters so that they are filled from JSON by name, `run_guarded` runs a
 * command and turns a failure or an exception into an error text, and `EditStep` undoes an edit
 * that was not committed. The tests build small commands of their own and hand them to
 * `run_guarded` directly, with `call` used just to prepare a tree and look at it afterwards.
 */
#include "app/command.hpp"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "app_test_support.hpp"
#include "gedcom/records.hpp"
#include "support/language.hpp"

namespace virelda::app {
namespace {

using testing::call;

// A record nested in a list, so that the tests reach errors two levels down in an argument.
struct Event {
  std::string tag, date;
};

bool from_json(const json& j, Event& e, std::string& error) {
  // The order of the fields matters: a record may also come as an array, and then ["BIRT","1900"]
  // fills `tag` first and `date` second.
  return read_record(j, "Event", {field("tag", e.tag), field("date", e.date)}, error);
}

struct Person {
  std::string name;
  std::vector<Event> events;
};

// Answers false with the reason in `error`, which the caller puts behind "invalid args `person`
// for command `echo`".
bool from_json(const json& j, Person& p, std::string& error) {
  return read_record(j, "Person", {field("name", p.name), field("events", p.events)}, error);
}

// One parameter of each kind: text, unsigned number, optional and record. It answers what it
// received, with the events as a count, which is enough to see that the nested list was read.
Result echo(AppState&, std::string text, std::uint64_t count, std::optional<std::string> note, Person person) {
  return json{
      {"text", text}, {"count", count}, {"note", note ? json(*note) : json(nullptr)}, {"events", person.events.size()}};
}

TEST(Arguments, AreReadInOrderAndTheFirstBadOneIsReported) {
  // The names are matched by position to the parameters of `echo` after the state, so both lists
  // must keep the same order.
  const Command cmd = main_command("echo", {"text", "count", "note", "person"}, echo);
  AppState state;
  struct Case {
    const char* args;
    const char* answer;
  };
  // An unknown key is ignored and a missing `note` reads as null, being optional. With a `count`
  // of 2.5 and a `person` of 7, only `count` is reported, since reading stops at the first bad
  // argument. In an array the elements are read before a shortage is noticed: [1] fails on its
  // type, ["x"] on its length.
  const Case cases[] = {
      {R"({"text":"a","count":2,"person":{"name":"x","events":[]},"extra":1})",
       R"({"text":"a","count":2,"note":null,"events":0})"},
      {R"({"text":"a","count":2,"note":null,"person":["x",[["BIRT","1900"],{"date":"1","tag":"DEAT"}]]})",
       R"({"text":"a","count":2,"note":null,"events":2})"},
      {R"({})", "invalid args `text` for command `echo`: command echo missing required key text"},
      {R"([])", "invalid args `text` for command `echo`: command echo missing required key text"},
      {R"({"text":null})", "invalid args `text` for command `echo`: invalid type: null, expected a string"},
      {R"({"text":"a","count":2.5,"person":7})",
       "invalid args `count` for command `echo`: invalid type: floating point `2.5`, expected usize"},
      {R"({"text":"a","count":-1})",
       "invalid args `count` for command `echo`: invalid value: integer `-1`, expected usize"},
      {R"({"text":"a","count":"3"})",
       "invalid args `count` for command `echo`: invalid type: string \"3\", expected usize"},
      {R"({"text":"a","count":1,"note":true,"person":{}})",
       "invalid args `note` for command `echo`: invalid type: boolean `true`, expected a string"},
      {R"({"text":"a","count":1,"person":null})",
       "invalid args `person` for command `echo`: invalid type: null, expected struct Person"},
      {R"({"text":"a","count":1,"person":{"Name":"x","events":[]}})",
       "invalid args `person` for command `echo`: missing field `name`"},
      {R"({"text":"a","count":1,"person":{"name":"x"}})",
       "invalid args `person` for command `echo`: missing field `events`"},
      {R"({"text":"a","count":1,"person":{"name":"x","events":{}}})",
       "invalid args `person` for command `echo`: invalid type: map, expected a sequence"},
      {R"({"text":"a","count":1,"person":["x"]})",
       "invalid args `person` for command `echo`: invalid length 1, expected struct Person with 2 elements"},
      {R"({"text":"a","count":1,"person":["x",[],3]})",
       "invalid args `person` for command `echo`: invalid length 3, expected fewer elements in array"},
      {R"({"text":"a","count":1,"person":[1]})",
       "invalid args `person` for command `echo`: invalid type: integer `1`, expected a string"},
      {R"({"text":"a","count":1,"person":["x",[["BIRT",null]]]})",
       "invalid args `person` for command `echo`: invalid type: null, expected a string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    // The second member tells whether the request came as raw bytes; false means JSON.
    Result result = run_guarded(cmd, state, Payload{json::parse(c.args), false});
    EXPECT_EQ(result ? result->dump() : result.error(), c.answer);
  }
  // A bytes payload has no keys at all, so it is refused at the first argument.
  Result bytes = run_guarded(cmd, state, Payload{json(), true});
  EXPECT_EQ(bytes.error(),
            "invalid args `text` for command `echo`: command echo expected a value for key text but the IPC call used "
            "a bytes payload");
}

TEST(Arguments, ObjectKeysAreCheckedInAscendingOrder) {
  const Command cmd = main_command("echo", {"text", "count", "note", "person"}, echo);
  AppState state;
  // "events" sorts before "name": its error wins although "name" is bad too.
  Result result =
      run_guarded(cmd, state, Payload{json::parse(R"({"text":"a","count":1,"person":{"name":1,"events":1}})"), false});
  // In the array form the position decides instead, and there `name` would be read first.
  EXPECT_EQ(result.error(), "invalid args `person` for command `echo`: invalid type: integer `1`, expected a sequence");
}

// A stray exception, or memory that ran out for this request, answers an
// error; the edit is put back and the tree goes on as before.
TEST(Commands, ExceptionsAnswerAnErrorAndLeaveTheTreeUsable) {
  const virelda::testing::InDutch dutch;  // the texts below are the Dutch ones
  struct Case {
    void (*thrower)();
    const char* answer;
  };
  // The plus turns each lambda into the plain function pointer that `Case` holds.
  const Case cases[] = {
      {+[] { throw std::runtime_error("kapot"); }, "interne fout in boom: kapot"},
      {+[] { throw std::bad_alloc(); }, "boom: te weinig geheugen; het verzoek is geweigerd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    AppState state;
    ASSERT_EQ(call(state, "new_gedcom").substr(0, 3), "ok:");
    // The exception comes after the change and before any commit. On the way out `step` is
    // destroyed before `project`, the reverse of their declaration, so the tree is put back while
    // it is still locked.
    const Command throwing{"boom", RunsOn::Main, [&c](AppState& s, const Payload&) -> Result {
                             auto project = lock_project(s);
                             EditStep step(**project);
                             gedcom::add_person((*project)->doc, "Half", "Klaar", "M");
                             c.thrower();
                             return nullptr;
                           }};
    Result result = run_guarded(throwing, state, Payload{});
    EXPECT_EQ(result.error(), c.answer);
    // This call needs the tree too, so it also shows that the lock was let go. No person and no
    // undo step may be left of "Half Klaar".
    const std::string status = call(state, "get_status");
    EXPECT_NE(status.find(R"("can_undo":false)"), std::string::npos) << status;
    EXPECT_NE(status.find(R"("individuals":0)"), std::string::npos) << status;
  }
}

// A command fails with its fixed Dutch text; the answer that leaves the core
// reads in the user's language. A text worded where it was made, or one the
// catalog does not know, passes as it is.
TEST(Commands, AFailureIsWordedWhereTheAnswerLeavesTheCore) {
  // `dutch` is the user's language during the case, not that of the failure text.
  struct Case {
    const char* failure;
    bool dutch;
    const char* answer;
  };
  const Case cases[] = {
      {"geen bestand geopend", false, "no file open"},      {"geen bestand geopend", true, "geen bestand geopend"},
      {"persoon niet gevonden", false, "person not found"}, {"@X@ not found", false, "@X@ not found"},
      {"iets onbekends", false, "iets onbekends"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failure);
    const virelda::testing::Language language(c.dutch);
    const std::string failure = c.failure;
    // The failure is returned untranslated and comes out of `run_guarded` in the user's language,
    // so the wording is done there and not in the command.
    const Command failing{"fails", RunsOn::Main,
                          [failure](AppState&, const Payload&) -> Result { return std::unexpected(failure); }};
    AppState state;
    EXPECT_EQ(run_guarded(failing, state, Payload{}).error(), c.answer);
  }
}

TEST(EditStep, CommitsOrPutsTheTreeBack) {
  store::Project project = store::new_project();
  // Cleared by hand, so that the checks below can tell whether a step set the flag.
  project.dirty = false;
  const gedcom::Document before = project.doc;
  {
    // The block ends without a commit, and the destructor of `refused` puts the document back.
    EditStep refused(project);
    gedcom::add_person(project.doc, "Niet", "Bewaard", "F");
  }
  EXPECT_EQ(project.doc, before);
  EXPECT_TRUE(project.undo.empty());
  EXPECT_FALSE(project.dirty);
  {
    EditStep step(project);
    gedcom::add_person(project.doc, "Wel", "Bewaard", "F");
    step.commit();
  }
  EXPECT_EQ(project.undo.size(), 1u);
  // The undo entry holds the document from before the step, not the changed one.
  EXPECT_EQ(project.undo.back().doc, before);
  EXPECT_TRUE(project.dirty);
}

}  // namespace
}  // namespace virelda::app
