// The commands of the open tree as a whole: its status, opening and creating a
// tree, saving (and whether its file changed on disk meanwhile), stepping
// through the history, backups, whether files exist
// (the recent files of the start page), and dropping a prepared merge.

#include <filesystem>
#include <optional>
#include <system_error>

#include "app/command_families.hpp"
#include "base/texts.hpp"
#include "gedcom/writer.hpp"
#include "store/backup.hpp"
#include "store/file_fingerprint.hpp"
#include "store/gedcom7_out.hpp"
#include "store/save.hpp"

namespace virelda::app {

namespace {

Result get_status(AppState& state) {
  auto project = lock_project(state);
  if (!project) return std::unexpected(project.error());
  const store::Project& tree = **project;
  if (!state.status_counts || state.status_counts->revision != tree.revision)
    state.status_counts = AppState::CountedRecords{tree.revision, store::count_records(tree.doc)};
  return store::serialize_status(store::build_status(tree, state.status_counts->counts));
}

// The file is read and converted before the lock is taken, so a slow open
// never blocks the other commands, and a failed one leaves the open tree alone.
Result open_gedcom(AppState& state, std::filesystem::path path) {
  auto project = store::open_document(path);
  if (!project) return std::unexpected(project.error());
  json status = store::serialize_status(store::build_status(*project));
  replace_project(state, std::move(*project));
  return status;
}

Result new_gedcom(AppState& state) {
  store::Project project = store::new_project();
  json status = store::serialize_status(store::build_status(project));
  replace_project(state, std::move(project));
  return status;
}

Result undo(AppState& state) {
  auto project = lock_project(state);
  if (!project) return std::unexpected(project.error());
  store::undo_step(**project);
  return store::serialize_status(store::build_status(**project));
}

Result redo(AppState& state) {
  auto project = lock_project(state);
  if (!project) return std::unexpected(project.error());
  store::redo_step(**project);
  return store::serialize_status(store::build_status(**project));
}

Result save_gedcom(AppState& state, std::optional<std::filesystem::path> path) {
  auto project = lock_project(state);
  if (!project) return std::unexpected(project.error());
  auto saved = store::save_document(**project, path);
  if (!saved) return std::unexpected(saved.error());
  return json(*saved);
}

// Whether the tree's file now holds what another window or program wrote
// since this tree was read from it or saved to it: the page asks after a save
// was refused, to offer what can be done. The file is read without the lock.
Result tree_changed_on_disk(AppState& state) {
  std::optional<std::filesystem::path> path;
  std::optional<store::FileFingerprint> read;
  {
    auto project = lock_project(state);
    if (!project) return std::unexpected(project.error());
    path = (*project)->path;
    read = (*project)->on_disk;
  }
  if (!path || !read) return false;
  auto found = store::compare_on_disk(*path, *read);
  if (!found) return std::unexpected(base::io_error_text(*path, found.error()));
  return *found == store::OnDisk::Changed;
}

// The lock is held only to take a copy of the tree, which shares its records
// with the open tree, so the conversion and the archive are made while the
// page goes on editing.
Result backup(AppState& state, std::string date) {
  if (auto checked = store::check_backup_date(date); !checked) return std::unexpected(checked.error());
  gedcom::Document doc;
  std::optional<std::filesystem::path> path;
  {
    auto project = lock_project(state);
    if (!project) return std::unexpected(project.error());
    doc = (*project)->doc;
    path = (*project)->path;
  }
  if (!path) return std::unexpected(base::tr("Sla het bestand eerst op; de back-up komt ernaast."));
  const std::vector<std::string> values = store::backup_media_values(doc);
  auto collected = store::collect_backup(path, date, gedcom::write_gedcom(store::to_gedcom7(doc)), values);
  if (!collected) return std::unexpected(collected.error());
  auto written = store::write_backup(*collected);
  if (!written) return std::unexpected(written.error());
  return json(*written);
}

// Paths from the page, used as they are: only their existence is asked.
Result paths_exist(AppState&, std::vector<std::filesystem::path> paths) {
  json answer = json::array();
  for (const std::filesystem::path& path : paths) {
    std::error_code ignored;
    answer.push_back(std::filesystem::is_regular_file(path, ignored));
  }
  return answer;
}

Result merge_cancel(AppState& state) {
  std::shared_ptr<const PreparedMerge> dropped;
  {
    std::lock_guard lock(state.pending_merge_mutex);
    dropped.swap(state.pending_merge);
  }
  return nullptr;  // the session is freed here, after the lock is released
}

}  // namespace

std::vector<Command> document_commands() {
  // clang-format off
  return {
      main_command("get_status", {}, get_status),
      main_command("open_gedcom", {"path"}, open_gedcom),
      main_command("new_gedcom", {}, new_gedcom),
      main_command("undo", {}, undo),
      main_command("redo", {}, redo),
      main_command("save_gedcom", {"path"}, save_gedcom),
      task_command("tree_changed_on_disk", {}, tree_changed_on_disk),
      task_command("backup", {"date"}, backup),
      main_command("paths_exist", {"paths"}, paths_exist),
      main_command("merge_cancel", {}, merge_cancel),
  };
  // clang-format on
}

}  // namespace virelda::app
