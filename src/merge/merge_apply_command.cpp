#include "merge/merge_apply_command.hpp"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "merge/merge_apply.hpp"
#include "merge/merge_session.hpp"

namespace virelda::merge {

namespace {

app::Result merge_apply(app::AppState& state, std::vector<std::string> selected) {
  const ChangeIds ids(std::make_move_iterator(selected.begin()), std::make_move_iterator(selected.end()));
  // Declared first so that the merge is freed after both locks are let go.
  std::shared_ptr<const app::PreparedMerge> applied;
  auto project = app::lock_project(state);
  if (!project) return std::unexpected(project.error());
  std::lock_guard merge_lock(state.pending_merge_mutex);
  const std::shared_ptr<const MergeSession> session = as_merge_session(state.pending_merge);
  if (!session) return std::unexpected(std::string(app::kNoMergePrepared));
  if (!session->prepared_for(**project)) return std::unexpected(std::string(kMergeOutdated));
  const MergeApplyResult result = apply_merge(**project, *session, ids);
  applied.swap(state.pending_merge);
  return app::json(result);
}

}  // namespace

app::Command merge_apply_command() { return app::task_command("merge_apply", {"selected"}, merge_apply); }

}  // namespace virelda::merge
