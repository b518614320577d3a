#pragma once
// Preparing a merge: every person of the other file matched with mine (or
// new, or left to the user), what taking each over would change, the
// families, photos and citations that differ, the records the editor does
// not take over, place spellings my tree does not know, and the counters.
// Neither tree is changed.

#include <filesystem>
#include <string>
#include <vector>

#include "gedcom/document.hpp"
#include "merge/merge_session.hpp"
#include "merge/person_matching.hpp"
#include "store/project.hpp"

namespace virelda::merge {

// Reports its progress as one job, "Samenvoegen voorbereiden…". `warnings`
// are those found while reading the other file; the run adds its own.
[[nodiscard]] MergeSession prepare_merge(const store::Project& mine, std::filesystem::path path,
                                         gedcom::Document incoming, std::vector<std::string> warnings,
                                         const MatchChoices& choices);

}  // namespace virelda::merge
