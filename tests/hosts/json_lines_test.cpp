// virelda-cmd as a user drives it: JSON lines in, JSON lines out, run as the
// real program with small trees in a temporary folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "child_process.hpp"
#include "host_fixtures.hpp"
#include "support/temp_dir.hpp"

namespace virelda::hosts::testing {
namespace {

using virelda::testing::TempDir;

// One request line and the reply it must get ("<any>" for values that vary).
struct Exchange {
  // `$DIR` in either text is replaced by the path of the test's folder before use. The request is
  // sent as it stands and may be broken JSON; the reply is parsed and must be valid.
  std::string request;
  std::string reply;
};

// The status object as the host should report it. The counts of media, migrated and ages are fixed
// at 0 and the findings are empty, so it fits only trees that have none of these. `revision`
// varies and is matched by "<any>". An empty path gives null for both the path and the file name,
// as for a new tree that has no file yet.
std::string status_json(std::string_view path, bool dirty, bool can_undo, bool can_redo, int individuals, int families,
                        bool v551) {
  const json file = path.empty() ? json(nullptr) : json(std::string(path));
  // The name starts one past the last slash: "/tmp/t/family.ged" gives "family.ged". Without a
  // slash rfind returns npos, and npos + 1 wraps to 0, so the whole path is the name.
  const json name = path.empty() ? json(nullptr) : json(std::string(path.substr(path.rfind('/') + 1)));
  return json{{"path", file},
              {"file_name", name},
              {"dirty", dirty},
              {"can_undo", can_undo},
              {"can_redo", can_redo},
              {"individuals", individuals},
              {"families", families},
              {"media", 0},
              {"encoding", "UTF-8"},
              {"migrated", 0},
              {"ages", 0},
              {"revision", "<any>"},
              {"v551", v551},
              {"findings", json::array()}}
      .dump();
}

// Keeps the lines that answer a request, in the order they arrived. Progress events have no `id`
// key and drop out. A reply with `"id":null` stays in, since contains() asks for the key and not
// for its value; the replies to unreadable lines depend on that.
std::vector<json> replies_of(const std::vector<json>& lines) {
  std::vector<json> replies;
  std::ranges::copy_if(lines, std::back_inserter(replies), [](const json& line) { return line.contains("id"); });
  return replies;
}

// Sends every request at once and expects the replies in the same order, as
// short commands give them. Returns the transcript for further checks.
Transcript expect_replies(const TempDir& dir, const std::vector<Exchange>& exchanges,
                          const EnvChanges& env = {{"WERVLAAN_OPEN", std::nullopt}},
                          const std::vector<std::string>& options = {}) {
  std::string input;
  // Each request ends with a line feed, the last one too; the input without a final line end has a
  // test of its own below.
  for (const Exchange& e : exchanges) input += fill_dir(e.request, dir.path().string()) + "\n";
  Transcript transcript = run_cmd(input, env, options);
  EXPECT_EQ(transcript.exit_code, 0) << transcript.err;
  const std::vector<json> replies = replies_of(json_lines(transcript.out));
  EXPECT_EQ(replies.size(), exchanges.size()) << transcript.out;
  // EXPECT does not stop on a wrong count, so the loop runs to the shorter of the two lists.
  // Replies are paired with requests by position, so one that is missing makes the pairs after it
  // fail as well.
  for (std::size_t i = 0; i < std::min(replies.size(), exchanges.size()); ++i) {
    SCOPED_TRACE(exchanges[i].request);
    const json expected = json::parse(fill_dir(exchanges[i].reply, dir.path().string()));
    EXPECT_TRUE(json_matches(expected, replies[i])) << "expected " << expected.dump() << "\n     got " << replies[i];
  }
  return transcript;
}

TEST(JsonLines, DocumentCommandsOpenEditStepBackSaveAndStartAgain) {
  TempDir dir;
  dir.write("family.ged", kCoupleTree);
  const std::string family = dir.path().string() + "/family.ged";
  const std::string saved = dir.path().string() + "/saved.ged";
  // One process gets all the requests, so each status depends on the steps before it. Undo takes
  // the tree from 3 people back to 2 and leaves it dirty; redo brings back the third. Saving
  // clears `dirty`, keeps the undo step, makes saved.ged the current file and turns `v551` to
  // false. After the failed open, new_gedcom starts an empty tree that is dirty and has no path.
  // Along the way `args` is left out, empty or null, all of which are accepted, and a text id
  // comes back as text.
  expect_replies(dir, {
                          {R"({"id":1,"cmd":"get_status"})", R"({"id":1,"err":"no file open"})"},
                          {R"({"id":2,"cmd":"open_gedcom","args":{"path":"$DIR/family.ged"}})",
                           R"({"id":2,"ok":)" + status_json(family, false, false, false, 2, 1, true) + "}"},
                          {R"({"id":3,"cmd":"create_person","args":{"given":"Piet","surname":"Visser","sex":"M"}})",
                           R"({"id":3,"ok":"@I3@"})"},
                          {R"({"id":4,"cmd":"undo"})",
                           R"({"id":4,"ok":)" + status_json(family, true, false, true, 2, 1, true) + "}"},
                          {R"({"id":5,"cmd":"redo","args":{}})",
                           R"({"id":5,"ok":)" + status_json(family, true, true, false, 3, 1, true) + "}"},
                          {R"({"id":6,"cmd":"save_gedcom","args":{"path":"$DIR/saved.ged"}})",
                           R"({"id":6,"ok":{"path":"$DIR/saved.ged","bytes":"<any>","backup":null,"converted":null}})"},
                          {R"({"id":"seven","cmd":"get_status","args":null})",
                           R"({"id":"seven","ok":)" + status_json(saved, false, true, false, 3, 1, false) + "}"},
                          {R"({"id":8,"cmd":"open_gedcom","args":{"path":"$DIR/missing.ged"}})",
                           R"({"id":8,"err":"$DIR/missing.ged: No such file or directory"})"},
                          {R"({"id":9,"cmd":"new_gedcom"})",
                           R"({"id":9,"ok":)" + status_json("", true, false, false, 0, 0, false) + "}"},
                      });
  // Looks into the file itself, as the reply to a save only gives its path and size. The redo
  // before the save is what puts Piet back in the tree.
  EXPECT_NE(virelda::testing::read_file(dir / "saved.ged").find("Piet"), std::string::npos);
}

TEST(JsonLines, BadArgumentsAreAnsweredBeforeTheCommandRuns) {
  TempDir dir;
  dir.write("family.ged", kCoupleTree);
  // An array as `args` gives the same error as an object without the key. 2.5 is refused for its
  // type but -1 for its value, as it is an integer out of range. In update_family the error names
  // `fam` alone, although `patch` is a number too. The closing status must show a tree that is not
  // dirty and has nothing to undo, which an edit that slipped through would change.
  expect_replies(
      dir,
      {
          {R"({"id":0,"cmd":"open_gedcom","args":{"path":"$DIR/family.ged"}})", R"({"id":0,"ok":"<any>"})"},
          {R"({"id":1,"cmd":"get_person","args":{}})",
           R"({"id":1,"err":"invalid args `xref` for command `get_person`: command get_person missing required key xref"})"},
          {R"({"id":2,"cmd":"get_person","args":{"xref":null}})",
           R"({"id":2,"err":"invalid args `xref` for command `get_person`: invalid type: null, expected a string"})"},
          {R"({"id":3,"cmd":"get_person","args":[1]})",
           R"({"id":3,"err":"invalid args `xref` for command `get_person`: command get_person missing required key xref"})"},
          {R"({"id":4,"cmd":"get_tree","args":{"xref":"@I1@","up":2.5,"down":1}})",
           R"({"id":4,"err":"invalid args `up` for command `get_tree`: invalid type: floating point `2.5`, expected usize"})"},
          {R"({"id":5,"cmd":"get_tree","args":{"xref":"@I1@","up":-1,"down":1}})",
           R"({"id":5,"err":"invalid args `up` for command `get_tree`: invalid value: integer `-1`, expected usize"})"},
          {R"({"id":6,"cmd":"set_note","args":{"owner":"@I1@","index":"3","text":"x"}})",
           R"({"id":6,"err":"invalid args `index` for command `set_note`: invalid type: string \"3\", expected usize"})"},
          {R"({"id":7,"cmd":"update_family","args":{"fam":5,"patch":7}})",
           R"({"id":7,"err":"invalid args `fam` for command `update_family`: invalid type: integer `5`, expected a string"})"},
          // Keys no parameter asks for are passed over.
          {R"({"id":8,"cmd":"get_status","args":{"extra":true}})", R"({"id":8,"ok":"<any>"})"},
          // Nothing above changed the tree.
          {R"({"id":9,"cmd":"get_status"})",
           R"({"id":9,"ok":)" + status_json(dir.path().string() + "/family.ged", false, false, false, 2, 1, true) +
               "}"},
      });
}

TEST(JsonLines, TheResourcesOptionNamesTheFolderOfTheModels) {
  TempDir dir;
  // The files hold a single letter, so the answer true can only come from their being in the right
  // place, not from loading a model. Two belong in the `models` subfolder and one directly in the
  // resources folder.
  dir.write("stand-ins/models/modnet.onnx", "x");
  dir.write("stand-ins/models/yunet.onnx", "x");
  dir.write("stand-ins/arcface_mbf.onnx", "x");
  expect_replies(dir,
                 {
                     {R"({"id":1,"cmd":"bg_model_available"})", R"({"id":1,"ok":true})"},
                     {R"({"id":2,"cmd":"face_models_available"})", R"({"id":2,"ok":true})"},
                 },
                 {{"WERVLAAN_OPEN", std::nullopt}}, {"--resources", (dir / "stand-ins").string()});
  // Without it the program looks in the resources beside it, where the
  // sources keep no models.
  expect_replies(dir, {
                          {R"({"id":1,"cmd":"bg_model_available"})", R"({"id":1,"ok":false})"},
                          {R"({"id":2,"cmd":"face_models_available"})", R"({"id":2,"ok":false})"},
                      });
}

TEST(JsonLines, UnknownCommandsAndMalformedLinesGetAnErrorAndTheHostGoesOn) {
  TempDir dir;
  // Command names are compared exactly: a capital or a trailing blank makes another name, and the
  // blank is kept in the message, hence the two spaces there. A line that is no JSON object is
  // answered with a null id, even where an id can be read in it, as in the truncated fourth line.
  // Once the line is an object its id is returned unchanged, even an array such as [6]. The last
  // request shows that the host still works after the errors.
  expect_replies(dir,
                 {
                     {R"({"id":1,"cmd":"Get_status"})", R"({"id":1,"err":"Command Get_status not found"})"},
                     {R"({"id":2,"cmd":"get_status "})", R"({"id":2,"err":"Command get_status  not found"})"},
                     {R"({"id":3,"cmd":"getStatus"})", R"({"id":3,"err":"Command getStatus not found"})"},
                     {R"({"id":4,"cmd":"get_status")", R"({"id":null,"err":"invalid request: the line is no JSON"})"},
                     {R"([4,"get_status"])", R"({"id":null,"err":"invalid request: the line is no JSON object"})"},
                     {R"({"id":5})", R"({"id":5,"err":"invalid request: \"cmd\" is missing"})"},
                     {R"({"id":[6],"cmd":7})", R"({"id":[6],"err":"invalid request: \"cmd\" is no string"})"},
                     {R"({"id":8,"cmd":"about","args":{"lang":"nl"}})", R"({"id":8,"ok":"<any>"})"},
                 });
}

TEST(JsonLines, EndOfInputWaitsForTheLastTasksReply) {
  TempDir dir;
  dir.write("family.ged", kCoupleTree);
  // The task is the last line: the host has read all input long before the
  // task answers, and must not leave before it has.
  const Transcript transcript =
      run_cmd(fill_dir(R"({"id":1,"cmd":"open_gedcom","args":{"path":"$DIR/family.ged"}})"
                       "\n"
                       R"({"id":2,"cmd":"validate"})"
                       "\n"
                       R"({"id":3,"cmd":"list_persons","args":{"query":"anna"}})",  // no line end at all
                       dir.path().string()));
  EXPECT_EQ(transcript.exit_code, 0);
  std::vector<json> replies = replies_of(json_lines(transcript.out));
  ASSERT_EQ(replies.size(), 3u) << transcript.out;
  // Tasks may answer in another order than they were asked, so the replies are sorted by id before
  // they are picked by index. This needs numeric ids, as get<int>() throws on anything else.
  std::ranges::sort(replies, {}, [](const json& r) { return r["id"].get<int>(); });
  EXPECT_TRUE(replies[1].contains("ok")) << replies[1];
  EXPECT_EQ(replies[2]["ok"].size(), 1u) << replies[2];
  // The query "anna" in lower case must find one person of the couple, the second.
  EXPECT_EQ(replies[2]["ok"][0]["xref"], "@I2@");
}

TEST(JsonLines, ATaskReportsProgressBeforeItsReply) {
  TempDir dir;
  dir.write("family.ged", kCoupleTree);
  const Transcript transcript = expect_replies(
      dir, {
               {R"({"id":1,"cmd":"open_gedcom","args":{"path":"$DIR/family.ged"}})", R"({"id":1,"ok":"<any>"})"},
               {R"({"id":2,"cmd":"backup","args":{"date":"2024_05_01"}})",
                R"({"id":2,"ok":{"path":"$DIR/family_2024_05_01.zip","bytes":"<any>","media":0,"skipped":[]}})"},
           });
  const std::vector<json> lines = json_lines(transcript.out);
  // Finds the task's own reply, so that only events printed before it are collected. Events have
  // no id; value() gives null for them, which is not equal to 2.
  const auto reply = std::ranges::find_if(lines, [](const json& l) { return l.value("id", json()) == 2; });
  std::vector<json> events;
  std::copy_if(lines.begin(), reply, std::back_inserter(events), [](const json& l) { return l.contains("event"); });
  // At least two events are needed: one that shows work under way and the closing one. The ASSERT
  // also keeps front() and back() below from being called on an empty list.
  ASSERT_GE(events.size(), 2u) << transcript.out;
  for (const json& event : events) {
    EXPECT_EQ(event["event"], "progress");
    EXPECT_TRUE(json_matches(json::parse(R"({"label":"<any>","done":"<any>","total":"<any>","finished":"<any>"})"),
                             event["payload"]))
        << event;
  }
  EXPECT_NE(events.front()["payload"]["label"], "");
  // The last event clears the display: an empty label, both counts at 0 and `finished` set. It has
  // to come before the reply.
  EXPECT_EQ(events.back()["payload"], json::parse(R"({"label":"","done":0,"total":0,"finished":true})"));
  EXPECT_TRUE(std::filesystem::exists(dir / "family_2024_05_01.zip"));
}

TEST(JsonLines, TheTreeNamedAtStartIsOpenBeforeTheFirstCommand) {
  TempDir dir;
  const std::string family = dir.write("family.ged", kCoupleTree).string();
  const std::string broken = dir.write("broken.ged", "this is no GEDCOM\n").string();
  struct Case {
    // nullopt leaves the variable unset, while "" sets it to an empty value. The two are told
    // apart below: the first is silent, the second is reported.
    std::optional<std::string> open;
    std::string first_reply;
    std::string error_start;  // the start of the one stderr line, or "" for none
  };
  // A tree that cannot be opened does not stop the host. It writes one line to stderr, starts
  // without a file and still ends with exit code 0, which expect_replies checks. The message is
  // compared only by its start, so the wording of a parse error can change; the missing file is
  // the case where the full reason is spelled out.
  const Case cases[] = {
      {std::nullopt, R"({"id":1,"err":"no file open"})", ""},
      {family, R"({"id":1,"ok":)" + status_json(family, false, false, false, 2, 1, true) + "}", ""},
      {"", R"({"id":1,"err":"no file open"})", "WERVLAAN_OPEN: "},
      {dir.path().string() + "/missing.ged", R"({"id":1,"err":"no file open"})",
       "WERVLAAN_OPEN: " + dir.path().string() + "/missing.ged: No such file or directory"},
      {broken, R"({"id":1,"err":"no file open"})", "WERVLAAN_OPEN: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.open.value_or("(not set)"));
    // Each case starts a process of its own, as the variable is read at the start.
    const Transcript transcript =
        expect_replies(dir, {{R"({"id":1,"cmd":"get_status"})", c.first_reply}}, {{"WERVLAAN_OPEN", c.open}});
    if (c.error_start.empty()) {
      EXPECT_EQ(transcript.err, "");
    } else {
      EXPECT_TRUE(transcript.err.starts_with(c.error_start)) << transcript.err;
      // Counting line feeds makes sure that the error is a single, finished line with nothing
      // after it.
      EXPECT_EQ(std::ranges::count(transcript.err, '\n'), 1) << transcript.err;
    }
  }
}

TEST(JsonLines, StartHintsReachThePageThroughInitialView) {
  TempDir dir;
  // No tree is open here, and still `person` is "@I1@": the hint is passed on as given and not
  // looked up. Variables that are not set come back as "". They are cleared by name so that values
  // from the environment of the test run cannot leak into the reply.
  expect_replies(dir,
                 {{R"({"id":1,"cmd":"initial_view"})",
                   R"({"id":1,"ok":{"tab":"tree","person":"@I1@","merge":"","kin":"","ask":"","lang":"nl"}})"}},
                 {{"WERVLAAN_OPEN", std::nullopt},
                  {"WERVLAAN_TAB", "tree"},
                  {"WERVLAAN_SELECT", "@I1@"},
                  {"WERVLAAN_MERGE", std::nullopt},
                  {"WERVLAAN_KIN", std::nullopt},
                  {"WERVLAAN_ASK", std::nullopt},
                  {"WERVLAAN_LANG", "nl"}});
}

// The export view's own preview of a real tree, 40 pages, under a cap of 4 GB
// on the address space. The heaps of the pool's and the image library's
// threads took all of it at 390 MB in use, and the next allocation failed
// where the PDF and image libraries end the program. Now each preview is
// answered (its pages, or a refusal), and the tree is still open after them.
TEST(JsonLines, PreviewsUnderACapOnTheAddressSpaceLeaveTheHostAndTheTree) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers need more address space than the cap leaves";
  const std::filesystem::path royal =
      std::filesystem::path(VIRELDA_TESTDATA) / "gedcom/d-jeffrey-gedcom-samples/royal92.ged";
  if (!std::filesystem::exists(royal)) GTEST_SKIP() << "no public test data at " << royal;
  // The text stops right after `"scope":`. The loop below adds the quoted scope and three closing
  // braces, which end the options, the args and the request in turn.
  const std::string options =
      R"({"xref":"@I1@","generations":5,"pdf":true,"kinds":["PORTRAIT"],"target":"zip","pdf_opts":{"text":true,)"
      R"("chart":true,"photos":true,"radial":true,"map":true,"page_mode":"fit","family_photos":[]},"scope":)";
  std::string input;
  int id = 0;
  for (const char* scope : {"ancestors", "all", "descendants"}) {
    // The ids run from 1 to 3 for the three scopes; the status request after them has 9, which
    // tells it apart when the replies are checked.
    input += R"({"id":)" + std::to_string(++id) + R"(,"cmd":"package_preview","args":{"maxPages":40,"options":)" +
             options + '"' + scope + "\"}}}\n";
  }
  input += R"({"id":9,"cmd":"get_status"})"
           "\n";
  // The cap is put on by the launcher that comes before the program, so it holds for the host from
  // its first moment and not for the test process.
  const Transcript transcript =
      run_cmd(input, {{"WERVLAAN_OPEN", royal.string()}}, {}, address_space_cap(4'000'000'000));
  EXPECT_EQ(transcript.exit_code, 0) << transcript.err;
  const std::vector<json> replies = replies_of(json_lines(transcript.out));
  // Four replies and exit code 0 show that the host lived through all the previews; had it ended
  // early, replies would be missing.
  ASSERT_EQ(replies.size(), 4U) << transcript.err;
  for (const json& reply : replies) {
    SCOPED_TRACE(reply.value("id", 0));
    // Replies are told apart by id and not by position, as a preview may finish after the status.
    // A refused preview is accepted as long as it gives its reason as text, but one that succeeds
    // must hold at least one image.
    if (reply["id"] == 9) {
      EXPECT_EQ(reply["ok"]["path"], royal.string());
    } else if (reply.contains("ok")) {
      EXPECT_FALSE(reply["ok"]["images"].empty());
    } else {
      EXPECT_TRUE(reply["err"].is_string());
    }
  }
}

TEST(JsonLines, ShortCommandsAreAnsweredWhileATaskRuns) {
  TempDir dir;
  // The tree has to be large enough for the listing to be still running when the three short
  // commands are answered. With a small tree the order checked below would depend on chance.
  dir.write("big.ged", generated_tree(20000));
  // Run as a live child and not through run_cmd, so that the replies can be read one by one while
  // stdin stays open.
  ChildProcess child({VIRELDA_CMD}, {{"WERVLAAN_OPEN", (dir / "big.ged").string()}});
  // The task holds the tree for its whole run; the short commands that follow
  // need no tree, and are answered on the main thread meanwhile.
  ASSERT_TRUE(child.write_stdin(R"({"id":"long","cmd":"list_persons","args":{"query":""}})"
                                "\n"
                                R"({"id":1,"cmd":"about"})"
                                "\n"
                                R"({"id":2,"cmd":"paths_exist","args":{"paths":["/"]}})"
                                "\n"
                                R"({"id":3,"cmd":"initial_view"})"
                                "\n"));
  std::vector<json> order;
  for (int i = 0; i < 4; ++i) {
    // The long limit leaves room for opening the large tree and listing all of it. A missing line
    // ends the test here, before the optional is read.
    const auto line = child.read_line(120s);
    ASSERT_TRUE(line.has_value()) << "reply " << i << " missing";
    order.push_back(json::parse(*line)["id"]);
  }
  // End of input is what lets the host finish, so it must come before wait(). It is given only
  // after the fourth reply, so the order seen is not that of a host already shutting down.
  child.close_stdin();
  // The listing was asked for first and must be answered last, with the short commands before it
  // in the order they were sent. The ids are kept as json values because one of them is text and
  // the others are numbers.
  EXPECT_EQ(order, (std::vector<json>{1, 2, 3, "long"}));
  EXPECT_EQ(child.wait(), 0);
}

}  // namespace
}  // namespace virelda::hosts::testing
