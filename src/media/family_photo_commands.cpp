// The lists and hints read a reading of the open tree, so the quality checks
// of the photos (a decode each, the first time) run without the lock. Saving
// decodes the photo, cuts its portraits and writes every file without the
// lock, and takes it only to name the files and make the records. The two
// edits make one undo step when they changed the tree, and none when they
// were refused or found nothing to do.

#include "media/family_photo_commands.hpp"

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "app/read_snapshot.hpp"
#include "app/single_line.hpp"
#include "app/tree_copy.hpp"
#include "gedcom/record_index.hpp"
#include "media/family_hints.hpp"
#include "media/family_photo_info.hpp"
#include "media/family_photo_lists.hpp"
#include "media/family_photo_store.hpp"
#include "media/media_naming.hpp"
#include "media/model_files.hpp"
#include "media/portraits.hpp"

namespace virelda::media {

// The `tags` argument: a list of TagIn, read whole or refused at the first bad
// element with the reader's text.
[[nodiscard]] std::expected<std::vector<TagIn>, std::string> read_value(const app::json& value, std::vector<TagIn>*) {
  std::vector<TagIn> tags;
  if (auto failed = app::field("tags", tags).read(value)) return std::unexpected(std::move(*failed));
  return tags;
}

// The `portraits` argument: a list of PortraitIn, read as `tags` is.
[[nodiscard]] std::expected<std::vector<PortraitIn>, std::string> read_value(const app::json& value,
                                                                             std::vector<PortraitIn>*) {
  std::vector<PortraitIn> portraits;
  if (auto failed = app::field("portraits", portraits).read(value)) return std::unexpected(std::move(*failed));
  return portraits;
}

namespace {

using app::AppState;
using app::json;
using app::Result;

// Files this save named, taken away again when it fails after naming them.
void withdraw(PreparedFamilyPhoto& photo, std::span<StagedPortrait> portraits) {
  if (photo.copy && photo.copy->copy) photo.copy->copy->withdraw();
  for (StagedPortrait& portrait : portraits) {
    portrait.kept.withdraw();
    portrait.picture.withdraw();
  }
}

// The whole act as one undo step: the photo with its tags and, when asked,
// the portraits cut from it (the `_FROM` of each naming the photo). One
// portrait that cannot be made refuses the act. The answer is the photo's
// FamilyPhotoInfo, with "portraits" (what `save_portrait` answers, one per
// portrait asked for) when `portraits` was given.
Result save_family_photo(AppState& state, std::filesystem::path source, std::optional<std::string> existing,
                         std::vector<TagIn> tags, std::string date, std::optional<std::vector<PortraitIn>> portraits) {
  if (auto checked = app::require_single_line("date", date); !checked)
    return std::unexpected(std::move(checked.error()));
  const std::vector<PortraitIn> cuts = portraits.value_or(std::vector<PortraitIn>{});
  const auto model = modnet_model_path(state.resource_dir);
  auto reading = app::read_snapshot(state);
  if (!reading) return std::unexpected(std::move(reading.error()));
  const store::Project& tree = (*reading)->tree;
  for (const PortraitIn& cut : cuts) {
    if (auto stem = person_file_stem(tree.doc, cut.xref); !stem) return std::unexpected(std::move(stem.error()));
  }
  auto prepared = prepare_family_photo(tree, source, existing);
  if (!prepared) return std::unexpected(std::move(prepared.error()));
  std::vector<StagedPortrait> staged;
  for (const PortraitIn& cut : cuts) {
    auto picture = cut_portrait(prepared->picture, cut.rect, cut.remove_bg, kPortraitSize, model);
    if (!picture) return std::unexpected(std::move(picture.error()));
    auto files = stage_portrait(tree, cut.xref, cut.kind, *picture);
    if (!files) return std::unexpected(std::move(files.error()));
    staged.push_back(std::move(*files));
  }

  std::string photo;
  std::vector<SavedPortrait> saved;
  store::Project after;
  {
    auto project = app::lock_project_again(state, app::tree_mark(tree));
    if (!project) return std::unexpected(std::move(project.error()));
    {
      app::EditStep step(**project);
      auto stored = store_family_photo(**project, *prepared, tags, date);
      if (!stored) return std::unexpected(std::move(stored.error()));
      photo = std::move(*stored);
      for (std::size_t i = 0; i < cuts.size(); ++i) {
        auto one = add_portrait(**project, cuts[i].xref, cuts[i].kind, staged[i], {.from = photo, .phase = {}});
        if (!one) {
          withdraw(*prepared, staged);
          return std::unexpected(std::move(one.error()));
        }
        saved.push_back(std::move(*one));
      }
      step.commit_if_changed();
    }
    after = app::copy_of_tree(**project);
  }
  // The photo's information, its quality checks included, from the tree as
  // the save left it, without the lock.
  const gedcom::RecordIndex records(after.doc);
  const gedcom::Node* record = records.find(photo);
  auto info = record != nullptr ? family_photo_info(after, records, *record) : std::nullopt;
  if (!info) return std::unexpected(std::string(kFamilyPhotoNotFound));
  json answer = json(*info);
  if (portraits) answer["portraits"] = json(saved);
  return answer;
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
  auto reading = app::read_snapshot(state);
  if (!reading) return std::unexpected(std::move(reading.error()));
  const app::ReadSnapshot& tree = **reading;
  const YearEstimate estimate = year_estimate(tree.tree.doc, xrefs);
  const std::vector<app::PersonRow> missing = missing_family_members(tree.tree, tree.records, xrefs, estimate);
  return json::array({json(estimate), json(missing)});
}

Result family_photos_of(AppState& state, std::string xref) {
  auto reading = app::read_snapshot(state);
  if (!reading) return std::unexpected(std::move(reading.error()));
  return json(family_photos_of_person((*reading)->tree, xref));
}

Result list_family_photos(AppState& state) {
  auto reading = app::read_snapshot(state);
  if (!reading) return std::unexpected(std::move(reading.error()));
  return json(all_family_photos((*reading)->tree));
}

}  // namespace

std::vector<app::Command> family_photo_commands() {
  using app::task_command;
  // clang-format off
  return {
      task_command("family_hints", {"xrefs"}, family_hints),
      task_command("delete_family_photo", {"obje"}, delete_family_photo_command),
      task_command("save_family_photo", {"source", "existing", "tags", "date", "portraits"}, save_family_photo),
      task_command("family_photos_of", {"xref"}, family_photos_of),
      task_command("list_family_photos", {}, list_family_photos),
  };
  // clang-format on
}

}  // namespace virelda::media
