#include "app/app_state.hpp"

namespace virelda::app {

std::expected<ProjectLock, std::string> lock_project(AppState& state) {
  std::unique_lock lock(state.open_project_mutex);
  if (!state.open_project) return std::unexpected(std::string(kNoTreeOpen));
  return ProjectLock(std::move(lock), *state.open_project);
}

void replace_project(AppState& state, store::Project project) {
  std::optional<store::Project> old;
  {
    std::lock_guard lock(state.open_project_mutex);
    old = std::move(state.open_project);
    state.open_project = std::move(project);
  }
  // The old tree and its history are freed after the lock is released.
}

}  // namespace virelda::app
