// The photo editor's commands. Decoding, scaling and writing take long, so
// every one runs on a worker thread. load_photo and crop_preview need no tree
// and take no lock; get_thumbnail holds the tree only to read its folder;
// save_portrait and link_existing_image hold it for their whole run, so that
// the free-name search, the file writes and the new record can never race
// another edit. Their edit step leaves no undo step when they fail.

#include "media/photo_commands.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "gedcom/node.hpp"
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

Result save_portrait(AppState& state, std::string owner, fs::path path, Rect rect, std::string kind, bool remove_bg,
                     std::optional<std::string> from) {
  const auto model = modnet_model_path(state.resource_dir);
  auto project = app::lock_project(state);
  if (!project) return std::unexpected(project.error());
  app::EditStep step(**project);
  auto saved = store_portrait(**project, owner, path, rect, kind, remove_bg, kPortraitSize, model);
  if (!saved) return std::unexpected(std::move(saved.error()));
  if (from && !from->empty()) {
    if (gedcom::Record* record = gedcom::find_record((*project)->doc.records, saved->obje))
      record->edit().set_child_value("_FROM", *from);
  }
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
  auto project = app::lock_project(state);
  if (!project) return std::unexpected(project.error());
  app::EditStep step(**project);
  auto copied = copy_in_person_media(**project, owner, source, kind, title);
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
      task_command("save_portrait", {"owner", "path", "rect", "kind", "removeBg", "from"}, save_portrait),
      task_command("get_thumbnail", {"path", "max"}, get_thumbnail),
      task_command("link_existing_image", {"owner", "source", "kind", "title"}, link_existing_image),
  };
  // clang-format on
}

}  // namespace virelda::media
