// Each command holds the open tree for its whole work, the quality checks of
// the photos included, and answers after letting it go. The two edits make
// one undo step when they changed the tree, and none when they were refused
// or found nothing to do.

#include "media/family_photo_commands.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "gedcom/record_index.hpp"
#include "media/family_hints.hpp"
#include "media/family_photo_info.hpp"
#include "media/family_photo_lists.hpp"
#include "media/family_photo_store.hpp"

namespace virelda::media {

// The `tags` argument: a list of TagIn, read whole or refused at the first bad
// element with the reader's text.
[[nodiscard]] std::expected<std::vector<TagIn>, std::string> read_value(const app::json& value, std::vector<TagIn>*) {
  std::vector<TagIn> tags;
  if (auto failed = app::field("tags", tags).read(value)) return std::unexpected(std::move(*failed));
  return tags;
}

namespace {

using app::AppState;
using app::json;
using app::Result;

Result save_family_photo(AppState& state, std::filesystem::path source, std::optional<std::string> existing,
                         std::vector<TagIn> tags, std::string date) {
  FamilyPhotoInfo saved;
  {
    auto project = app::lock_project(state);
    if (!project) return std::unexpected(project.error());
    app::EditStep step(**project);
    auto photo = store_family_photo(**project, source, existing, tags, date);
    if (!photo) return std::unexpected(std::move(photo.error()));
    step.commit_if_changed();
    const gedcom::RecordIndex records((*project)->doc);
    const gedcom::Node* record = records.find(*photo);
    auto info = record != nullptr ? family_photo_info(**project, records, *record) : std::nullopt;
    if (!info) return std::unexpected(std::string(kFamilyPhotoNotFound));
    saved = std::move(*info);
  }
  return json(saved);
}

Result delete_family_photo_command(AppState& state, std::string obje) {
  auto project = app::lock_project(state);
  if (!project) return std::unexpected(project.error());
  app::EditStep step(**project);
  if (auto deleted = delete_family_photo(**project, obje); !deleted) return std::unexpected(deleted.error());
  step.commit_if_changed();
  return nullptr;
}

Result family_hints(AppState& state, std::vector<std::string> xrefs) {
  YearEstimate estimate;
  std::vector<app::PersonRow> missing;
  {
    auto project = app::lock_project(state);
    if (!project) return std::unexpected(project.error());
    const gedcom::RecordIndex records((*project)->doc);
    estimate = year_estimate((*project)->doc, xrefs);
    missing = missing_family_members(**project, records, xrefs, estimate);
  }
  return json::array({json(estimate), json(missing)});
}

Result family_photos_of(AppState& state, std::string xref) {
  std::vector<FamilyPhotoInfo> photos;
  {
    auto project = app::lock_project(state);
    if (!project) return std::unexpected(project.error());
    photos = family_photos_of_person(**project, xref);
  }
  return json(photos);
}

Result list_family_photos(AppState& state) {
  std::vector<FamilyPhotoInfo> photos;
  {
    auto project = app::lock_project(state);
    if (!project) return std::unexpected(project.error());
    photos = all_family_photos(**project);
  }
  return json(photos);
}

}  // namespace

std::vector<app::Command> family_photo_commands() {
  using app::task_command;
  // clang-format off
  return {
      task_command("family_hints", {"xrefs"}, family_hints),
      task_command("delete_family_photo", {"obje"}, delete_family_photo_command),
      task_command("save_family_photo", {"source", "existing", "tags", "date"}, save_family_photo),
      task_command("family_photos_of", {"xref"}, family_photos_of),
      task_command("list_family_photos", {}, list_family_photos),
  };
  // clang-format on
}

}  // namespace virelda::media
