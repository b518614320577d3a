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
  {
    std::lock_guard lock(state.open_project_mutex);
    old = std::move(state.open_project);
    old_reading = std::move(state.read_cache);
    state.open_project = std::move(project);
  }
  // The old tree, its history and the last reading of it are freed after the
  // lock is released.
}

}  // namespace virelda::app
