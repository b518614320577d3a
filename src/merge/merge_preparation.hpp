#pragma once
// Preparing a merge: every person of the other file matched with mine (or
// new, or left to the user), what taking each over would change, the
// families, photos and citations that differ, the records the editor does
// not take over, place spellings my tree does not know, and the counters.
// Neither tree is changed.

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "gedcom/document.hpp"
#include "merge/merge_session.hpp"
#include "merge/person_matching.hpp"
#include "store/project.hpp"

namespace virelda::merge {

// The row of `dropped` for `count` top-level records with `tag`, with its
// Dutch description.
[[nodiscard]] DroppedTag dropped_tag_row(std::string_view tag, std::uint64_t count);

// The candidates (as written, in byte order) whose canonical place name none
// of `my_canonical_names` matches: equal, or the same name where either of the
// two has no country part.
[[nodiscard]] std::vector<std::string> new_place_spellings(const std::set<std::string>& candidates,
                                                           const std::vector<std::string>& my_canonical_names);

// Reports its progress as one job, "Samenvoegen voorbereiden…". `warnings`
// are those found while reading the other file; the run adds its own.
[[nodiscard]] MergeSession prepare_merge(const store::Project& mine, std::filesystem::path path,
                                         gedcom::Document incoming, std::vector<store::LoadFinding> warnings,
                                         const MatchChoices& choices);

}  // namespace virelda::merge
