// The commands on the families shown in the person editor: marriage and
// divorce, deleting a family, taking a spouse or a child out of it.

#include <string>

#include "app/command_families.hpp"
#include "app/family_edits.hpp"
#include "app/patches.hpp"

namespace virelda::app {

namespace {

// The single-line check comes before the lock, so a patch it refuses never waits for the tree.
// After that, `project` holds the lock until the function returns, over both the edit and its
// error.
Result update_family(AppState& state, std::string fam, FamilyPatch patch) {
  if (auto checked = require_single_lines(patch); !checked) return std::unexpected(checked.error());
  auto project = lock_project(state);
  if (!project) return std::unexpected(project.error());
  if (auto updated = update_family_events(**project, fam, patch); !updated) return std::unexpected(updated.error());
  return json(nullptr);
}

Result delete_family(AppState& state, std::string fam) {
  auto project = lock_project(state);
  if (!project) return std::unexpected(project.error());
  // The page gets the count as a number; an xref that is no family answers 0, not an error.
  return json(delete_family_record(**project, fam));
}

Result unlink_spouse(AppState& state, std::string fam, std::string person) {
  auto project = lock_project(state);
  if (!project) return std::unexpected(project.error());
  if (auto unlinked = unlink_spouse_from_family(**project, fam, person); !unlinked) {
    return std::unexpected(unlinked.error());
  }
  return json(nullptr);
}

Result unlink_child(AppState& state, std::string fam, std::string child) {
  auto project = lock_project(state);
  if (!project) return std::unexpected(project.error());
  // This edit has no failure to pass on: the page gets null whether or not a link was there to
  // remove.
  unlink_child_from_family(**project, fam, child);
  return json(nullptr);
}

}  // namespace

// The keys stand in the order of each handler's parameters after `state`. In unlink_spouse and
// unlink_child both are strings, so swapped keys would still compile and pass the family's xref as
// the person's.
std::vector<Command> family_commands() {
  // clang-format off
  return {
      main_command("update_family", {"fam", "patch"}, update_family),
      main_command("delete_family", {"fam"}, delete_family),
      main_command("unlink_spouse", {"fam", "person"}, unlink_spouse),
      main_command("unlink_child", {"fam", "child"}, unlink_child),
  };
  // clang-format on
}

}  // namespace virelda::app
