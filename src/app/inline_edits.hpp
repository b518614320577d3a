#pragma once
// Small edits the page makes in passing: a note, a photo's life phase, the
// primary photo, and folding duplicate families together. Each works on the
// locked open tree as one undo step that is recorded only when the tree
// changed; a refusal or an edit that found nothing to do leaves the tree, the
// undo and redo stacks and the changed flag as they were.

#include <cstddef>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "store/project.hpp"

namespace virelda::app {

inline constexpr std::string_view kMediaNotFound = "media niet gevonden";
inline constexpr std::string_view kUnknownPhase = "onbekende levensfase: ";
inline constexpr std::string_view kNoLongerDuplicate = "Deze gezinnen zijn intussen niet meer dubbel.";
inline constexpr std::string_view kCannotMergeFamilies = "Deze gezinnen konden niet samengevoegd worden.";

// Sets, clears or adds note `index` of the record `owner`. Nothing happens
// when no record carries `owner`: a new shared note would have nobody to
// belong to.
void set_note_text(store::Project& project, std::string_view owner, std::size_t index, std::string_view text);

// Sets the _PHASE of an OBJE record: "Birth", "Youth", "Adult" or "Senior"
// (blanks around it are ignored), or the empty text to remove it.
// "media niet gevonden" when `obje` is no OBJE record; "onbekende levensfase: "
// and the phase as received for any other phase.
[[nodiscard]] std::expected<void, std::string> change_media_phase(store::Project& project, std::string_view obje,
                                                                  std::string_view phase);

// Makes the owner's links to `obje` its only primary ones. Quietly does
// nothing when the owner does not exist.
void choose_primary_media(store::Project& project, std::string_view owner, std::string_view obje);

using FamilyPair = std::pair<std::string, std::string>;  // kept family, duplicate

// Merges `gone` into `keep` when the pair is still reported as a duplicate.
[[nodiscard]] std::expected<void, std::string> merge_family_pair(store::Project& project, std::string_view keep,
                                                                 std::string_view gone);

// Merges, in order, each pair that is still a duplicate when its turn comes
// (an earlier merge may have changed that); the others are skipped. All of it
// is one undo step. Answers how many were merged.
[[nodiscard]] std::size_t merge_family_pairs(store::Project& project, std::span<const FamilyPair> pairs);

}  // namespace virelda::app
