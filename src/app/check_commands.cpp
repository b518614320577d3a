// The commands of the checks view: the validation of the whole tree and the
// repairs it offers (ages left in names, unused records, duplicate families).

#include <cstdint>
#include <string>
#include <vector>

#include "app/command_families.hpp"
#include "app/family_merges.hpp"
#include "app/read_snapshot.hpp"
#include "app/validation_rows.hpp"
#include "gedcom/cleanup.hpp"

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

// A task: on a large tree the checks take a while. They read the kept reading
// of the tree, file look-ups included, so edits and the status need not wait.
Result validate(AppState& state) {
  auto reading = read_snapshot(state);
  if (!reading) return std::unexpected(reading.error());
  return json(validation_rows((*reading)->tree, (*reading)->records));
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

}  // namespace

std::vector<Command> check_commands() {
  // clang-format off
  return {
      task_command("validate", {}, validate),
      main_command("strip_ages", {}, strip_ages),
      main_command("remove_unused", {"xrefs"}, remove_unused),
      main_command("merge_duplicate_family", {"keep", "gone"}, merge_duplicate_family),
      main_command("merge_duplicate_families", {"pairs"}, merge_duplicate_families),
  };
  // clang-format on
}

}  // namespace virelda::app
