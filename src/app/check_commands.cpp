// The commands of the checks view and of the tools beside the editors: the
// validation of the whole tree, scopes of persons, residences, the clean-ups
// and a test whether files exist.

#include <cstdint>
#include <filesystem>
#include <system_error>

#include "app/command_families.hpp"
#include "app/person_scope.hpp"
#include "app/residence_edits.hpp"
#include "app/validation_rows.hpp"
#include "gedcom/cleanup.hpp"
#include "gedcom/media_links.hpp"

namespace virelda::app {

namespace {

// A task: on a large tree the checks take a while. The lock is held while the
// rows are built, file look-ups included; the JSON is made after it is freed.
Result validate(AppState& state) {
  std::vector<IssueRow> rows;
  {
    auto project = lock_project(state);
    if (!project) return std::unexpected(project.error());
    rows = validation_rows(**project);
  }
  return json(rows);
}

Result scope_persons(AppState& state, std::string mode, std::string xref, std::uint64_t gens) {
  auto rows = scope_rows(state, mode, xref, gens);
  if (!rows) return std::unexpected(rows.error());
  return json(*rows);
}

Result set_residence(AppState& state, std::string xref, std::string phase, std::string place, std::string date) {
  if (auto done = set_person_residence(state, xref, phase, place, date); !done) return std::unexpected(done.error());
  return nullptr;
}

// A null or missing date keeps each person's own residence date.
Result set_residences(AppState& state, std::vector<std::string> xrefs, std::string phase, std::string place,
                      std::optional<std::string> date) {
  auto count =
      set_residence_of_all(state, xrefs, phase, place, date ? std::optional<std::string_view>(*date) : std::nullopt);
  if (!count) return std::unexpected(count.error());
  return *count;
}

// The leftover count of the status drops to 0 at once, so the page stops
// offering the clean-up, even when the leftovers had already gone by hand.
Result strip_ages(AppState& state) {
  auto project = lock_project(state);
  if (!project) return std::unexpected(project.error());
  EditStep step(**project);
  if (gedcom::strip_ages_remnants((*project)->doc) > 0) step.commit();
  (*project)->ages = 0;
  return store::serialize_status(store::build_status(**project));
}

// Records that are in use again by now are left alone; the count says how
// many went.
Result remove_unused(AppState& state, std::vector<std::string> xrefs) {
  auto project = lock_project(state);
  if (!project) return std::unexpected(project.error());
  std::size_t count = 0;
  {
    EditStep step(**project);
    count = gedcom::remove_unused_records((*project)->doc, xrefs);
    if (count > 0) step.commit();
  }
  return json::array({count, store::serialize_status(store::build_status(**project))});
}

Result unlink_media(AppState& state, std::string owner, std::string obje) {
  auto project = lock_project(state);
  if (!project) return std::unexpected(project.error());
  EditStep step(**project);
  // Records are shared with the step's copy, so comparing the trees compares
  // pointers, and only the records detach_media touched line by line.
  const gedcom::Document before = (*project)->doc;
  gedcom::detach_media((*project)->doc, owner, obje);
  if ((*project)->doc != before) step.commit();
  return nullptr;
}

// Paths from the page, used as they are: only their existence is asked.
Result paths_exist(AppState&, std::vector<std::string> paths) {
  json answer = json::array();
  for (const std::string& path : paths) {
    std::error_code ignored;
    answer.push_back(std::filesystem::is_regular_file(path, ignored));
  }
  return answer;
}

}  // namespace

std::vector<Command> check_commands() {
  // clang-format off
  return {
      task_command("validate", {}, validate),
      main_command("scope_persons", {"mode", "xref", "gens"}, scope_persons),
      main_command("strip_ages", {}, strip_ages),
      main_command("paths_exist", {"paths"}, paths_exist),
      main_command("set_residences", {"xrefs", "phase", "place", "date"}, set_residences),
      main_command("set_residence", {"xref", "phase", "place", "date"}, set_residence),
      main_command("remove_unused", {"xrefs"}, remove_unused),
      main_command("unlink_media", {"owner", "obje"}, unlink_media),
  };
  // clang-format on
}

}  // namespace virelda::app
