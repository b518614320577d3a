#include "app/app_state.hpp"

#include "app/read_snapshot.hpp"
#include "base/texts.hpp"
#include "store/media_paths.hpp"

namespace virelda::app {

std::expected<ProjectLock, std::string> lock_project(AppState& state) {
  std::unique_lock lock(state.open_project_mutex);
  if (!state.open_project) return std::unexpected(std::string(kNoTreeOpen));
  return ProjectLock(std::move(lock), *state.open_project);
}

TreeMark tree_mark(const store::Project& project) { return {project.identity, store::media_base_folder(project)}; }

std::expected<ProjectLock, std::string> lock_project_again(AppState& state, const TreeMark& mark) {
  auto project = lock_project(state);
  if (!project) return project;
  if ((*project)->identity != mark.identity || store::media_base_folder(**project) != mark.folder)
    return std::unexpected(base::tr(kTreeReplaced));
  return project;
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
