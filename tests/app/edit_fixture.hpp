#pragma once
// Small trees for the editing commands: a tree opened from GEDCOM text, the
// tree read back as text, and the history that an edit may or may not leave.

#include <cstddef>
#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "app/app_state.hpp"
#include "app_test_support.hpp"
#include "gedcom/tree_text.hpp"

namespace virelda::app::testing {

// Opens the tree written as indented GEDCOM lines, clean and without history.
inline void open_tree(AppState& state, std::string_view text) {
  store::Project project;
  project.doc = gedcom::testing::document_from_text(text);
  replace_project(state, std::move(project));
}

inline std::string tree_of(const AppState& state) { return gedcom::testing::tree_text(state.open_project->doc); }

// The lines of one record, or "" when no record carries the xref.
inline std::string record_of(const AppState& state, std::string_view xref) {
  const gedcom::Record* record = gedcom::find_record(state.open_project->doc.records, xref);
  return record != nullptr ? gedcom::testing::tree_text(**record) : std::string();
}

struct History {
  std::size_t undo = 0;
  std::size_t redo = 0;
  bool dirty = false;

  friend bool operator==(const History&, const History&) = default;
  friend std::ostream& operator<<(std::ostream& out, const History& h) {
    return out << "undo " << h.undo << ", redo " << h.redo << (h.dirty ? ", changed" : ", unchanged");
  }
};

inline History history_of(const AppState& state) {
  const store::Project& project = *state.open_project;
  return {project.undo.size(), project.redo.size(), project.dirty};
}

// One call and its answer; a null answer stands for any "ok:" answer.
struct Transcript {
  const char* command;
  const char* args;
  const char* answer;
};

// Runs each call on a fresh copy of the tree, which has an undone edit on its
// redo stack and counts as saved, and expects the answer with the tree, both
// stacks and the changed flag left as they were.
inline void expect_tree_and_history_kept(std::string_view tree, std::span<const Transcript> calls) {
  for (const Transcript& c : calls) {
    SCOPED_TRACE(std::string(c.command) + " " + c.args);
    AppState state;
    open_tree(state, tree);
    state.open_project->redo.push_back(store::Snapshot{state.open_project->doc, std::nullopt});
    const History before = history_of(state);
    const std::string answer = call(state, c.command, c.args);
    if (c.answer != nullptr) {
      EXPECT_EQ(answer, c.answer);
    } else {
      EXPECT_TRUE(answer.starts_with("ok:")) << answer;
    }
    EXPECT_EQ(tree_of(state), tree);
    EXPECT_EQ(history_of(state), before);
  }
}

// A record as it was, the patch sent for it, and the record as it should be.
struct RecordEdit {
  const char* before;
  const char* patch;
  const char* after;
};

// Opens a tree holding only `xref`'s record as it was, sends `command` with
// the xref under `key` and the patch under "patch", and expects the record as
// it should be after one undo step, and the answer `answer` gives.
inline void expect_record_edits(const char* command, const char* key, const char* xref,
                                std::span<const RecordEdit> edits,
                                const std::function<std::string(const AppState&)>& answer) {
  for (const RecordEdit& e : edits) {
    SCOPED_TRACE(std::string(e.before) + e.patch);
    AppState state;
    open_tree(state, "0 HEAD\n" + std::string(e.before) + "0 TRLR\n");
    const std::string args = json{{key, xref}, {"patch", json::parse(e.patch)}}.dump();
    const std::string answered = call(state, command, args);
    EXPECT_EQ(record_of(state, xref), e.after);
    EXPECT_EQ(answered, answer(state));
    EXPECT_EQ(history_of(state), (History{1, 0, true}));
  }
}

}  // namespace virelda::app::testing
