// The commands on a person's or family's photos: a photo's life phase, the
// primary photo and a link taken away.

#include <string>

#include "app/command_families.hpp"
#include "app/media_edits.hpp"
#include "gedcom/media_links.hpp"

namespace virelda::app {
namespace {

Result set_media_phase(AppState& state, std::string obje, std::string phase) {
  auto project = lock_project(state);
  if (!project) return std::unexpected(project.error());
  if (auto changed = change_media_phase(**project, obje, phase); !changed) return std::unexpected(changed.error());
  return nullptr;
}

Result set_primary_media(AppState& state, std::string owner, std::string obje) {
  auto project = lock_project(state);
  if (!project) return std::unexpected(project.error());
  choose_primary_media(**project, owner, obje);
  return nullptr;
}

Result unlink_media(AppState& state, std::string owner, std::string obje) {
  auto project = lock_project(state);
  if (!project) return std::unexpected(project.error());
  EditStep step(**project);
  gedcom::detach_media((*project)->doc, owner, obje);
  step.commit_if_changed();
  return nullptr;
}

}  // namespace

std::vector<Command> media_commands() {
  // clang-format off
  return {
      main_command("set_media_phase", {"obje", "phase"}, set_media_phase),
      main_command("set_primary_media", {"owner", "obje"}, set_primary_media),
      main_command("unlink_media", {"owner", "obje"}, unlink_media),
  };
  // clang-format on
}

}  // namespace virelda::app
