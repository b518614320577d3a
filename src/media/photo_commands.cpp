// The photo editor's commands. Decoding, scaling and writing take long, so
// every one runs on a worker thread. load_photo and crop_preview need no tree
// and take no lock; get_thumbnail holds the tree only to read its folder.
// save_portrait and link_existing_image do their work on a reading of the
// tree and write their files under names of their own; under the lock they
// only give the files their free names and add the record, so that the name
// search and the new record never race another edit. Their edit step leaves
// no undo step when they fail.

#include "media/photo_commands.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "app/media_edits.hpp"
#include "app/read_snapshot.hpp"
#include "app/single_line.hpp"
#include "base/texts.hpp"
#include "gedcom/media_links.hpp"
#include "media/media_naming.hpp"
#include "media/model_files.hpp"
#include "media/photo_preview.hpp"
#include "media/photo_records.hpp"
#include "media/portraits.hpp"
#include "media/thumbnails.hpp"
#include "store/media_paths.hpp"

namespace virelda::media {

namespace {

namespace fs = std::filesystem;
using app::AppState;
using app::Result;

Result load_photo(AppState&, fs::path path) {
  auto photo = open_photo(path, kEditorPreviewSize);
  if (!photo) return std::unexpected(std::move(photo.error()));
  return json(*photo);
}

Result crop_preview(AppState& state, fs::path path, Rect rect, bool remove_bg) {
  const auto model = modnet_model_path(state.resource_dir);
  auto preview = make_crop_preview(path, rect, remove_bg, model);
  if (!preview) return std::unexpected(std::move(preview.error()));
  return json(*preview);
}

// The whole act of saving a portrait, its life phase included, as one undo
// step: cut, cleared of its background and written without the lock, named
// and recorded under it.
Result save_portrait(AppState& state, std::string owner, fs::path path, Rect rect, std::string kind, bool remove_bg,
                     std::optional<std::string> from, std::optional<std::string> phase) {
  if (phase && !gedcom::is_media_phase(*phase))
    return std::unexpected(base::tr_args(app::kUnknownPhase, {{"fase", *phase}}));
  const auto model = modnet_model_path(state.resource_dir);
  auto reading = app::read_snapshot(state);
  if (!reading) return std::unexpected(std::move(reading.error()));
  const store::Project& tree = (*reading)->tree;
  // The owner's name makes the file names: refused before the work, not after.
  if (auto stem = person_file_stem(tree.doc, owner); !stem) return std::unexpected(std::move(stem.error()));
  auto picture = cut_portrait(path, rect, remove_bg, kPortraitSize, model);
  if (!picture) return std::unexpected(std::move(picture.error()));
  auto staged = stage_portrait(tree, owner, kind, *picture);
  if (!staged) return std::unexpected(std::move(staged.error()));
  auto project = app::lock_project_again(state, app::tree_mark(tree));
  if (!project) return std::unexpected(std::move(project.error()));
  app::EditStep step(**project);
  auto saved = add_portrait(**project, owner, kind, *staged, {.from = std::move(from), .phase = std::move(phase)});
  if (!saved) return std::unexpected(std::move(saved.error()));
  step.commit();
  return json(*saved);
}

Result get_thumbnail(AppState& state, fs::path path, std::uint32_t max) {
  fs::path folder;
  {
    auto project = app::lock_project(state);
    if (!project) return std::unexpected(project.error());
    folder = store::media_base_folder(**project);
  }
  auto thumbnail = make_thumbnail(folder, path, max);
  if (!thumbnail) return std::unexpected(std::move(thumbnail.error()));
  return *thumbnail;
}

Result link_existing_image(AppState& state, std::string owner, fs::path source, std::string kind,
                           std::optional<std::string> title) {
  if (title) {
    if (auto checked = app::require_single_line("title", *title); !checked)
      return std::unexpected(std::move(checked.error()));
  }
  auto reading = app::read_snapshot(state);
  if (!reading) return std::unexpected(std::move(reading.error()));
  const store::Project& tree = (*reading)->tree;
  auto staged = stage_person_media(tree, owner, source, kind);
  if (!staged) return std::unexpected(std::move(staged.error()));
  auto project = app::lock_project_again(state, app::tree_mark(tree));
  if (!project) return std::unexpected(std::move(project.error()));
  app::EditStep step(**project);
  auto copied = add_person_media(**project, owner, kind, title, *staged);
  if (!copied) return std::unexpected(std::move(copied.error()));
  step.commit();
  return copied->xref;
}

}  // namespace

std::vector<app::Command> photo_commands() {
  using app::task_command;
  // clang-format off
  return {
      task_command("load_photo", {"path"}, load_photo),
      task_command("crop_preview", {"path", "rect", "removeBg"}, crop_preview),
      task_command("save_portrait", {"owner", "path", "rect", "kind", "removeBg", "from", "phase"}, save_portrait),
      task_command("get_thumbnail", {"path", "max"}, get_thumbnail),
      task_command("link_existing_image", {"owner", "source", "kind", "title"}, link_existing_image),
  };
  // clang-format on
}

}  // namespace virelda::media
