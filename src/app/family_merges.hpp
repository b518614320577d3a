#pragma once
// Folding duplicate families together, as the checks view offers it: each
// pair only while the checks still report it, all of a call as one undo step.

#include <cstddef>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "store/project.hpp"

namespace virelda::app {

inline constexpr std::string_view kNoLongerDuplicate = "Deze gezinnen zijn intussen niet meer dubbel.";
inline constexpr std::string_view kCannotMergeFamilies = "Deze gezinnen konden niet samengevoegd worden.";

using FamilyPair = std::pair<std::string, std::string>;  // kept family, duplicate

// Merges `gone` into `keep` when the pair is still reported as a duplicate.
[[nodiscard]] std::expected<void, std::string> merge_family_pair(store::Project& project, std::string_view keep,
                                                                 std::string_view gone);

// Merges, in order, each pair that is still a duplicate when its turn comes
// (an earlier merge may have changed that); the others are skipped. All of it
// is one undo step. Answers how many were merged.
[[nodiscard]] std::size_t merge_family_pairs(store::Project& project, std::span<const FamilyPair> pairs);

}  // namespace virelda::app
