#pragma once
// A photo's life phase and the primary photo of a person or family, as the
// editor changes them: one undo step when the tree changed, none for a
// refusal or an edit that found nothing to do.

#include <expected>
#include <string>
#include <string_view>

#include "store/project.hpp"

namespace virelda::app {

inline constexpr std::string_view kMediaNotFound = "media niet gevonden";
inline constexpr std::string_view kUnknownPhase = "onbekende levensfase: {fase}";

// Sets the _PHASE of an OBJE record: "Birth", "Youth", "Adult" or "Senior"
// (blanks around it are ignored), or the empty text to remove it.
// "media niet gevonden" when `obje` is no OBJE record; "onbekende levensfase:
// {fase}" with the phase as received for any other phase.
[[nodiscard]] std::expected<void, std::string> change_media_phase(store::Project& project, std::string_view obje,
                                                                  std::string_view phase);

// Makes the owner's links to `obje` its only primary ones. Quietly does
// nothing when the owner does not exist.
void choose_primary_media(store::Project& project, std::string_view owner, std::string_view obje);

}  // namespace virelda::app
