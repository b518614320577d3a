// The merge commands compare and write the merge on a copy of the tree: the
// tree's lock is free meanwhile, so the window's own calls are answered, and
// what happens to the tree in the meantime is noticed before a merge is kept
// or put in place. The progress events of the long steps are where the test
// steps in: they come on the command's own thread, in the middle of its work.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_commands.hpp"
#include "app/app_state.hpp"
#include "base/texts.hpp"
#include "gedcom/person.hpp"
#include "gedcom/records.hpp"
#include "merge/merge_commands.hpp"
#include "merge/merge_session.hpp"
#include "merge/preview_selection.hpp"
#include "support/command_calls.hpp"
#include "support/progress_recorder.hpp"
#include "support/temp_dir.hpp"

namespace virelda::merge {
namespace {

using virelda::testing::TempDir;

constexpr std::string_view kMine =
    "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Jan /Jansen/\n1 SEX M\n1 BIRT\n2 DATE 3 MAY 1850\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Maria /Pieters/\n1 SEX F\n1 FAMS @F1@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n"
    "0 TRLR\n";

// Jan died; Piet is a son of Jan and Maria the tree lacks.
constexpr std::string_view kTheirs =
    "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Jan /Jansen/\n1 SEX M\n1 BIRT\n2 DATE 3 MAY 1850\n1 DEAT\n2 DATE 1920\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Maria /Pieters/\n1 SEX F\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Piet /Jansen/\n1 SEX M\n1 BIRT\n2 DATE 1876\n1 FAMC @F1@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n"
    "0 TRLR\n";

// The steps as the events name them, in the language of the program.
const std::string kComparing = base::tr("Personen vergelijken…");
const std::string kWriting = base::tr("Wijzigingen toepassen…");

class MergeTreeLock : public ::testing::Test {
 protected:
  MergeTreeLock() {
    dir.write("mijn.ged", kMine);
    dir.write("ander.ged", kTheirs);
    EXPECT_TRUE(call("open_gedcom", path_args("mijn.ged")).starts_with("ok:"));
  }
  ~MergeTreeLock() override { recorder.set_hook({}); }

  std::string call(const std::string& name, const std::string& args = "{}") { return calls(state, name, args); }

  [[nodiscard]] std::string path_args(std::string_view name) const {
    return app::json{{"path", (dir / std::string(name)).string()}}.dump();
  }

  std::string preview() { return call("merge_preview", path_args("ander.ged")); }

  // The ids the merge view ticks of the merge in the slot before the user
  // touches anything.
  std::string default_selection(const std::string& preview_answer) {
    return app::json{{"selected", testing::default_selection(app::json::parse(preview_answer.substr(3)))}}.dump();
  }

  // Whether the tree's lock is free now; asked on the thread that may hold it.
  bool tree_free() {
    std::unique_lock probe(state.open_project_mutex, std::try_to_lock);
    return probe.owns_lock();
  }

  // Calls `act` at the first event of a step named `label` that finds the
  // tree's lock free, and never again.
  void once_at(std::string_view label, std::function<void()> act) {
    recorder.set_hook(
        [this, label = std::string(label), act = std::move(act), done = false](const std::string& event) mutable {
          if (done || !event.starts_with(label) || !tree_free()) return;
          done = true;
          act();
        });
  }

  [[nodiscard]] std::size_t undo_steps() {
    std::lock_guard lock(state.open_project_mutex);
    return state.open_project->undo.size();
  }

  TempDir dir;
  app::AppState state;
  const virelda::testing::CommandCalls calls{app::app_commands, merge_commands};
  virelda::testing::ProgressRecorder& recorder = virelda::testing::progress_recorder();
};

TEST_F(MergeTreeLock, IsFreeWhileAMergeIsComparedOrWritten) {
  const std::string first = preview();
  ASSERT_TRUE(first.starts_with("ok:")) << first;
  const std::string piet = app::json::parse(first.substr(3))["persons"][1]["id"];
  struct Case {
    const char* command;
    std::string args;
    std::string_view step;
  };
  const Case cases[] = {
      {"merge_preview", path_args("ander.ged"), kComparing},
      {"merge_resolve", app::json{{"person", piet}, {"choice", nullptr}}.dump(), kComparing},
      {"merge_apply", default_selection(first), kWriting},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    std::size_t free = 0;
    std::size_t held = 0;
    recorder.set_hook([&](const std::string& event) {
      if (event.starts_with(c.step)) ++(tree_free() ? free : held);
    });
    EXPECT_TRUE(call(c.command, c.args).starts_with("ok:"));
    EXPECT_GT(free, 0u);
    EXPECT_EQ(held, 0u);
  }
}

TEST_F(MergeTreeLock, AnEditWhileComparingIsComparedWith) {
  bool edited = false;
  once_at(kComparing,
          [&] { edited = call("set_note", R"({"owner":"@I2@","index":0,"text":"Vroedvrouw"})") == "ok:null"; });
  const std::string answer = preview();
  ASSERT_TRUE(answer.starts_with("ok:")) << answer;
  ASSERT_TRUE(edited);
  recorder.set_hook({});
  // The merge kept is the one for the tree with the note: it is applied.
  ASSERT_TRUE(call("merge_apply", default_selection(answer)).starts_with("ok:"));
  std::lock_guard lock(state.open_project_mutex);
  const gedcom::Record* maria = gedcom::find_record(state.open_project->doc.records, "@I2@");
  ASSERT_NE(maria, nullptr);
  const gedcom::Node* note = (*maria)->child("NOTE");
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(gedcom::note_text(state.open_project->doc, *note), "Vroedvrouw");
  EXPECT_EQ(state.open_project->undo.size(), 2u);  // the note, then the merge
}

TEST_F(MergeTreeLock, AnApplyHeedsWhatHappenedToTheTreeMeanwhile) {
  struct Case {
    const char* name;
    const char* command;  // called while the merge is written
    const char* args;
    std::string answer;  // of the apply; "ok" for any result
    std::size_t undo_steps;
    bool merged;  // whether the tree then holds Piet
  };
  const Case cases[] = {
      {"nothing", nullptr, "", "ok", 1, true},
      {"an edit", "set_note", R"({"owner":"@I2@","index":0,"text":"x"})", "err:" + base::tr(kMergeOutdated), 1, false},
      {"a refused edit", "set_note", R"({"owner":"@I9@","index":0,"text":"x"})", "ok", 1, true},
      {"a cancel", "merge_cancel", "{}", "err:" + base::tr(app::kNoMergePrepared), 0, false},
      // A save stamps the header: the merge is written again into the saved tree.
      {"a save", "save_gedcom", "{}", "ok", 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(call("open_gedcom", path_args("mijn.ged")).starts_with("ok:"));
    const std::string answer = preview();
    ASSERT_TRUE(answer.starts_with("ok:")) << answer;
    std::string meanwhile;
    gedcom::Record head;  // the tree's header after the call
    if (c.command != nullptr)
      once_at(kWriting, [&] {
        meanwhile = call(c.command, c.args);
        std::lock_guard lock(state.open_project_mutex);
        head = state.open_project->doc.records.front();
      });
    const std::string applied = call("merge_apply", default_selection(answer));
    recorder.set_hook({});
    if (c.command != nullptr) {
      EXPECT_FALSE(meanwhile.empty()) << "not called while the merge was written";
    }
    EXPECT_EQ(c.answer == "ok" ? applied.substr(0, 2) : applied, c.answer);
    EXPECT_EQ(undo_steps(), c.undo_steps);
    std::lock_guard lock(state.open_project_mutex);
    const std::vector<gedcom::Record>& records = state.open_project->doc.records;
    const bool has_piet = std::ranges::any_of(
        records, [](const gedcom::Record& r) { return r->tag == "INDI" && r->child_value("NAME") == "Piet /Jansen/"; });
    EXPECT_EQ(has_piet, c.merged);
    // The merge went into the tree as it was then, not into the copy.
    if (c.command != nullptr) {
      EXPECT_EQ(records.front(), head);
    }
    // A refused merge stays prepared, unless it was cancelled.
    EXPECT_EQ(state.pending_merge != nullptr, !c.merged && std::string_view(c.name) != "a cancel");
  }
}

}  // namespace
}  // namespace virelda::merge
