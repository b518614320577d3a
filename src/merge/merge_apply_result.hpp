#pragma once
// What carrying out a merge did: the counters, the safety copy and the merge
// report written beside the tree, and the log of every step in order.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/json_args.hpp"

namespace virelda::merge {

using app::json;

// The change ids the user ticked, or those retained for applying.
using ChangeIds = std::set<std::string, std::less<>>;

struct MergeApplyResult {
  std::uint64_t applied = 0;
  std::uint64_t new_persons = 0;
  std::uint64_t new_families = 0;
  std::uint64_t media_copied = 0;
  std::uint64_t skipped_dependency = 0;
  std::optional<std::string> snapshot;  // the copy made before the merge
  std::optional<std::string> report;    // the merge report
  std::vector<std::string> lines;

  friend bool operator==(const MergeApplyResult&, const MergeApplyResult&) = default;
};

// Keys applied, new_persons, new_families, media_copied, skipped_dependency,
// snapshot, report (null when absent), lines.
void to_json(json& j, const MergeApplyResult& result);

}  // namespace virelda::merge
