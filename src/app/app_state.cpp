#include "app/app_state.hpp"

#include "app/read_snapshot.hpp"

namespace virelda::app {

std::expected<ProjectLock, std::string> lock_project(AppState& state) {
  std::unique_lock lock(state.open_project_mutex);
  if (!state.open_project) return std::unexpected(std::string(kNoTreeOpen));
  return ProjectLock(std::move(lock), *state.open_project);
}

void replace_project(AppState& state, store::Project project) {
  std::optional<store::Project> old;
  std::shared_ptr<const ReadSnapshot> old_reading;
  std::shared_ptr<const PreparedMerge> old_merge;
  {
    std::lock_guard lock(state.open_project_mutex);
    old = std::move(state.open_project);
    old_reading = std::move(state.read_cache);
    state.open_project = std::move(project);
    // A merge prepared against the old tree means nothing for the new one.
    std::lock_guard merge_lock(state.pending_merge_mutex);
    old_merge = std::move(state.pending_merge);
  }
  // The old tree, its history, the last reading of it and its prepared merge
  // are freed after the locks are released.
}

}  // namespace virelda::app
