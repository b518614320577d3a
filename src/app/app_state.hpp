#pragma once
// The state every command shares: the open tree and the prepared merge, each
// behind its own mutex. A command that needs both takes `open_project` first.
//
// A command that fails, even by an exception, leaves the tree reachable and as
// it was before the command: there is no poisoned state. Edits go through an
// EditStep, which puts the tree back unless the edit is committed.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "app/prepared_merge.hpp"
#include "store/project.hpp"

namespace virelda::app {

inline constexpr std::string_view kNoTreeOpen = "geen bestand geopend";
inline constexpr std::string_view kNoMergePrepared = "geen samenvoeging voorbereid";
inline constexpr std::string_view kTreeReplaced =
    "De stamboom is intussen vervangen of in een andere map bewaard; er is niets veranderd.";

struct ReadSnapshot;

struct AppState {
  std::mutex open_project_mutex;
  std::optional<store::Project> open_project;
  // The last reading of the open tree (app/read_snapshot.hpp), kept until the
  // tree changes; guarded by open_project_mutex.
  std::shared_ptr<const ReadSnapshot> read_cache;
  // The record counts of the open tree's status with the revision they were
  // counted at: the window asks for the status all the time, also while long
  // commands keep every processor busy, and a large tree is counted only once
  // per change. Guarded by open_project_mutex.
  struct CountedRecords {
    std::uint64_t revision = 0;
    store::RecordCounts counts;
  };
  std::optional<CountedRecords> status_counts;
  std::mutex pending_merge_mutex;
  // Shared, so a command can read a prepared merge after letting go of the
  // lock, and can tell whether the slot still holds the one it started from.
  std::shared_ptr<const PreparedMerge> pending_merge;
  // The folder that holds the program's `models` and `data` folders.
  std::filesystem::path resource_dir;
};

// The shell's resource folder; none when it named none.
[[nodiscard]] inline std::optional<std::filesystem::path> resource_folder(const AppState& state) {
  if (state.resource_dir.empty()) return std::nullopt;
  return state.resource_dir;
}

// The open tree, held locked for as long as this lives.
class ProjectLock {
 public:
  store::Project& operator*() const { return *project_; }
  store::Project* operator->() const { return project_; }

 private:
  friend std::expected<ProjectLock, std::string> lock_project(AppState& state);
  ProjectLock(std::unique_lock<std::mutex> lock, store::Project& project)
      : lock_(std::move(lock)), project_(&project) {}
  std::unique_lock<std::mutex> lock_;
  store::Project* project_;
};

// Locks the open tree; "geen bestand geopend" when there is none.
[[nodiscard]] std::expected<ProjectLock, std::string> lock_project(AppState& state);

// The open tree as a long command found it before it let go of the lock to
// work on a reading of it: which tree it was (a new one at every open and new)
// and the folder its files go into (beside its file).
struct TreeMark {
  std::uint64_t identity = 0;
  std::filesystem::path folder;
};

[[nodiscard]] TreeMark tree_mark(const store::Project& project);

// Locks the open tree again to commit what a long command made from the tree
// `mark` names. Edits made meanwhile are no reason to refuse: the work adds to
// the tree as it is now. Another tree opened or made since, or this one saved
// into another folder, is: what was made belongs to that tree, or into that
// folder. "geen bestand geopend" when no tree is open, else the text of
// `kTreeReplaced`.
[[nodiscard]] std::expected<ProjectLock, std::string> lock_project_again(AppState& state, const TreeMark& mark);

// Puts a finished tree in place of the open one (or of none), dropping the old
// tree with its history.
void replace_project(AppState& state, store::Project project);

// One undoable edit of the open tree. The tree as it was is remembered (a
// cheap copy: records are shared); `commit` makes it the undo step. Without a
// commit, because the command refused or threw, the tree is put back and the
// undo and redo stacks and the changed flag stay as they were.
class EditStep {
 public:
  // The tree counts as changed from the first edit on, and again when the
  // step ends: an edit that is put back changed it too, for a moment.
  explicit EditStep(store::Project& project) : project_(project), before_(project.doc) { store::touch(project); }
  EditStep(const EditStep&) = delete;
  EditStep& operator=(const EditStep&) = delete;
  ~EditStep() {
    if (!committed_) project_.doc = std::move(before_);
    store::touch(project_);
  }
  void commit() {
    committed_ = true;
    store::push_undo_snapshot(project_, std::move(before_));
  }
  // True when the tree differs from the one remembered. Cheap: records that
  // were not edited still share their lines and compare by pointer.
  [[nodiscard]] bool changed() const { return !(project_.doc == before_); }
  // An edit that found nothing to do leaves the history alone.
  void commit_if_changed() {
    if (changed()) commit();
  }

 private:
  store::Project& project_;
  gedcom::Document before_;
  bool committed_ = false;
};

}  // namespace virelda::app
