/*
 * Merges duplicate families, but only pairs that a fresh search of the tree still reports, because
 * the page's list may be older than the last edit. Both functions work on a project locked by the
 * caller and commit at most one EditStep per call.
 */
#include "app/family_merges.hpp"

#include <algorithm>
#include <optional>
#include <vector>

#include "app/app_state.hpp"
#include "gedcom/duplicate_families.hpp"

namespace virelda::app {
namespace {

// The order within a pair counts: when (F1, F2) is reported, a request to keep F2 and drop F1 does
// not match.
bool is_reported(const std::vector<FamilyPair>& reported, std::string_view keep, std::string_view gone) {
  return std::ranges::any_of(reported,
                             [&](const FamilyPair& pair) { return pair.first == keep && pair.second == gone; });
}

}  // namespace

std::expected<void, std::string> merge_family_pair(store::Project& project, std::string_view keep,
                                                   std::string_view gone) {
  if (!is_reported(gedcom::find_duplicate_families(project.doc), keep, gone)) {
    return std::unexpected(std::string(kNoLongerDuplicate));
  }
  EditStep step(project);
  if (!gedcom::merge_family_into(project.doc, keep, gone)) return std::unexpected(std::string(kCannotMergeFamilies));
  step.commit_if_changed();
  return {};
}

std::size_t merge_family_pairs(store::Project& project, std::span<const FamilyPair> pairs) {
  EditStep step(project);
  std::size_t merged = 0;
  // The duplicates are searched again only after a merge: a skipped or failed
  // pair leaves the tree, and so the search's answer, as it was.
  std::optional<std::vector<FamilyPair>> reported;
  for (const auto& [keep, gone] : pairs) {
    // With three pairs of which the first merges and the second is skipped, the search runs twice:
    // for the first pair, and for the second, whose answer the third reuses.
    if (!reported) reported = gedcom::find_duplicate_families(project.doc);
    if (!is_reported(*reported, keep, gone)) continue;
    if (gedcom::merge_family_into(project.doc, keep, gone)) {
      ++merged;
      reported.reset();
    }
  }
  if (merged > 0) step.commit_if_changed();
  return merged;
}

}  // namespace virelda::app
