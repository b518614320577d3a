#pragma once
// The counters of one merge preparation, shown in the preview. Every run
// starts them at zero; the comparisons add to them as they propose changes.

#include <cstdint>

#include "app/json_args.hpp"

namespace virelda::merge {

using app::json;

struct MergeStats {
  std::uint64_t persons = 0;           // INDI records of the other file
  std::uint64_t families = 0;          // FAM records of the other file
  std::uint64_t media = 0;             // OBJE records of the other file
  std::uint64_t matched = 0;           // incoming persons with a person of mine, of any match kind
  std::uint64_t unchanged = 0;         // matched persons without any change
  std::uint64_t changed = 0;           // matched persons with at least one change
  std::uint64_t new_persons = 0;       // incoming persons that will be added
  std::uint64_t ambiguous = 0;         // incoming persons neither matched nor new
  std::uint64_t additions = 0;         // changes of kind add
  std::uint64_t conflicts = 0;         // changes of kind conflict
  std::uint64_t refinements = 0;       // changes of kind refine
  std::uint64_t families_changed = 0;  // families that differ between the trees
  std::uint64_t families_new = 0;      // families the merge would add
  std::uint64_t media_new = 0;         // photos the merge would add
  std::uint64_t media_duplicates = 0;  // photos of the other file my tree already has
  std::uint64_t media_missing = 0;     // photos of the other file whose file is not found

  friend bool operator==(const MergeStats&, const MergeStats&) = default;
};

// The sixteen counters as numbers, keyed by their names in field order.
void to_json(json& j, const MergeStats& stats);

}  // namespace virelda::merge
