#include "merge/merge_apply_command.hpp"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/tree_copy.hpp"
#include "merge/merge_apply.hpp"
#include "merge/merge_report.hpp"
#include "merge/merge_session.hpp"

namespace virelda::merge {

namespace {

// The merge in the slot and the tree as it is now, when the merge was
// prepared for it; both locks are held.
std::expected<std::shared_ptr<const MergeSession>, std::string> merge_for(app::AppState& state,
                                                                          const store::Project& tree) {
  std::shared_ptr<const MergeSession> session = as_merge_session(state.pending_merge);
  if (!session) return std::unexpected(std::string(app::kNoMergePrepared));
  if (!session->prepared_for(tree)) return std::unexpected(std::string(kMergeOutdated));
  return session;
}

// The merge is written into a copy of the tree's records without the tree's
// lock; the lock is taken again to put them in place. Only when the tree
// changed meanwhile without an edit (a save stamps its header) is the merge
// written again, under the lock, into the tree as it is then.
app::Result merge_apply(app::AppState& state, std::vector<std::string> selected) {
  const ChangeIds ids(std::make_move_iterator(selected.begin()), std::make_move_iterator(selected.end()));
  // Declared first so that the merge is freed after both locks are let go.
  std::shared_ptr<const app::PreparedMerge> applied;
  std::shared_ptr<const MergeSession> session;
  store::Project copy;
  {
    auto project = app::lock_project(state);
    if (!project) return std::unexpected(project.error());
    std::lock_guard merge_lock(state.pending_merge_mutex);
    auto current = merge_for(state, **project);
    if (!current) return std::unexpected(std::move(current.error()));
    session = std::move(*current);
    copy = app::copy_of_tree(**project);
  }

  MergeWork work = start_merge(*session, ids);
  write_copy_before_merge(copy, work);
  draft_merge(copy, *session, work);

  {
    auto project = app::lock_project(state);
    if (!project) return std::unexpected(project.error());
    std::lock_guard merge_lock(state.pending_merge_mutex);
    // A merge cancelled, replaced or applied meanwhile is not applied.
    auto current = merge_for(state, **project);
    if (!current) return std::unexpected(std::move(current.error()));
    if (*current != session) return std::unexpected(std::string(app::kNoMergePrepared));
    if (!app::still_as_copied(**project, copy)) {
      MergeWork again = start_merge(*session, ids);
      again.result.snapshot = std::move(work.result.snapshot);
      draft_merge(**project, *session, again);
      work = std::move(again);
    }
    commit_merge(**project, *session, work);
    copy.path = (*project)->path;  // where the report goes
    applied.swap(state.pending_merge);
  }

  name_changes_left(*session, work);
  write_merge_report(copy, *session, work.taken, work.result);
  return app::json(work.result);
}

}  // namespace

app::Command merge_apply_command() { return app::task_command("merge_apply", {"selected"}, merge_apply); }

}  // namespace virelda::merge
