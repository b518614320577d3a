// Short commands the views call in passing: notes, single person rows, a
// photo's life phase and the primary photo, duplicate families, dropping a
// prepared merge, and whether the models are there.

#include <string>
#include <vector>

#include "app/command_families.hpp"
#include "app/inline_edits.hpp"
#include "app/model_files.hpp"
#include "app/person_row.hpp"
#include "gedcom/person.hpp"

namespace virelda::app {
namespace {

// The `pairs` argument: a list of [kept, duplicate] family xrefs. Read whole
// before anything runs, so one bad pair refuses the call without any merge.
struct FamilyPairs {
  std::vector<FamilyPair> pairs;
};

bool from_json(const json& value, FamilyPairs& out, std::string& error) {
  constexpr std::string_view kPair = "a tuple of size 2";
  if (!value.is_array()) {
    error = invalid_type(value, "a sequence");
    return false;
  }
  out.pairs.clear();
  out.pairs.reserve(value.size());
  for (const json& element : value) {
    if (!element.is_array()) {
      error = invalid_type(element, kPair);
      return false;
    }
    std::string items[2];
    for (std::size_t i = 0; i < 2; ++i) {
      if (i == element.size()) {
        error = "invalid length " + std::to_string(i) + ", expected " + std::string(kPair);
        return false;
      }
      if (!element[i].is_string()) {
        error = invalid_type(element[i], "a string");
        return false;
      }
      items[i] = element[i].get<std::string>();
    }
    if (element.size() > 2) {
      error = "invalid length " + std::to_string(element.size()) + ", expected fewer elements in array";
      return false;
    }
    out.pairs.emplace_back(std::move(items[0]), std::move(items[1]));
  }
  return true;
}

Result set_note(AppState& state, std::string owner, std::uint64_t index, std::string text) {
  auto project = lock_project(state);
  if (!project) return std::unexpected(project.error());
  set_note_text(**project, owner, static_cast<std::size_t>(index), text);
  return nullptr;
}

Result get_person_row(AppState& state, std::string xref) {
  auto project = lock_project(state);
  if (!project) return std::unexpected(project.error());
  const gedcom::Record* person = gedcom::find_person((*project)->doc, xref);
  if (person == nullptr) return std::unexpected(xref + " niet gevonden");
  return json(person_row(**project, person->get()));
}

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

Result merge_duplicate_family(AppState& state, std::string keep, std::string gone) {
  auto project = lock_project(state);
  if (!project) return std::unexpected(project.error());
  if (auto merged = merge_family_pair(**project, keep, gone); !merged) return std::unexpected(merged.error());
  return store::serialize_status(store::build_status(**project));
}

Result merge_duplicate_families(AppState& state, FamilyPairs pairs) {
  auto project = lock_project(state);
  if (!project) return std::unexpected(project.error());
  const std::size_t merged = merge_family_pairs(**project, pairs.pairs);
  return json::array({merged, store::serialize_status(store::build_status(**project))});
}

Result merge_cancel(AppState& state) {
  std::optional<MergeSession> dropped;
  {
    std::lock_guard lock(state.pending_merge_mutex);
    dropped = std::move(state.pending_merge);
    state.pending_merge.reset();
  }
  return nullptr;  // the session is freed here, after the lock is released
}

// The resource folder is set before the first command and never changes, so
// reading it takes no lock.
Result bg_model_available(AppState& state) { return modnet_model_path(state.resource_dir).has_value(); }

Result face_models_available(AppState& state) { return face_model_paths(state.resource_dir).has_value(); }

}  // namespace

std::vector<Command> inline_commands() {
  // clang-format off
  return {
      main_command("set_note", {"owner", "index", "text"}, set_note),
      main_command("get_person_row", {"xref"}, get_person_row),
      main_command("set_media_phase", {"obje", "phase"}, set_media_phase),
      main_command("set_primary_media", {"owner", "obje"}, set_primary_media),
      main_command("merge_duplicate_family", {"keep", "gone"}, merge_duplicate_family),
      main_command("merge_duplicate_families", {"pairs"}, merge_duplicate_families),
      main_command("merge_cancel", {}, merge_cancel),
      main_command("bg_model_available", {}, bg_model_available),
      main_command("face_models_available", {}, face_models_available),
  };
  // clang-format on
}

}  // namespace virelda::app
